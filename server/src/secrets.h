// Secrets kept in the data folder: the JWT signing secret (generated once, file mode 0600) and
// the anonymous key derived from it (DATA_DIR/anon-key, 0600). Their values are never logged.
// Called by Server::start on the starting thread.
#pragma once

#include <filesystem>
#include <string>

namespace quill::server {

// Reads the secret file, or creates it with 32 random bytes (hex) when absent. Tightens the
// file to 0600 if it was readable by others. Throws std::runtime_error on I/O failure.
std::string loadOrCreateSecretFile(const std::filesystem::path& file);

// Returns the anon key stored in `file` if it is still valid for `secret`, else signs a new
// one (role "anon", ten years) and stores it (0600).
std::string loadOrCreateAnonKey(const std::filesystem::path& file, const std::string& secret);

}  // namespace quill::server
