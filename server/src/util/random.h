// Random identifiers and digests for the server: UUID v4 text, opaque tokens, SHA-256 hex.
// Backed by libsodium (initialised on first use); any thread.
#pragma once

#include <string>
#include <string_view>

namespace quill::server {

// Calls sodium_init once; throws std::runtime_error when libsodium cannot start.
void ensureSodium();
std::string randomUuid();
// `bytes` random bytes rendered as lowercase hex (2 * bytes characters).
std::string randomHexToken(size_t bytes);
std::string sha256Hex(std::string_view data);

}  // namespace quill::server
