// Password hashing with Argon2id (libsodium, interactive limits, ~200 ms). Slow on purpose:
// call it on a worker thread, never while holding the storage lock. Any worker thread.
#pragma once

#include <string>

namespace quill::server {

// Returns the encoded "$argon2id$v=19$..." string; throws std::runtime_error when out of memory.
std::string hashPassword(const std::string& password);
// True when the password matches the encoded hash.
bool verifyPassword(const std::string& password, const std::string& encodedHash);
// Spends the same time as a real check; used for unknown accounts so timing reveals nothing.
void verifyAgainstDecoy(const std::string& password);

}  // namespace quill::server
