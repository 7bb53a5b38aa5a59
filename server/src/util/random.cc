// Random identifiers and digests (see random.h).
#include "util/random.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

#include "quill/common/encoding.h"

namespace quill::server {
namespace {

// The hex string is two characters per byte, so 16 bytes give 32 characters.
std::string toHex(const unsigned char* data, size_t size) {
  return common::hexEncode(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace

void ensureSodium() {
  // The static local runs sodium_init once, even when several threads call this at once. A failed
  // status is cached, so every later call throws again.
  static const int status = sodium_init();
  if (status < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::string randomUuid() {
  ensureSodium();
  std::array<unsigned char, 16> b{};
  randombytes_buf(b.data(), b.size());
  // This sets the version nibble to 4, as in a UUID v4.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  // This sets the top two bits to 10, the RFC 4122 variant.
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  const std::string hex = toHex(b.data(), b.size());
  // The 32 hex digits are grouped as 8-4-4-4-12.
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

// With bytes = 0 the result is an empty string. For example, 16 bytes give 32 characters.
std::string randomHexToken(size_t bytes) {
  ensureSodium();
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return toHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string sha256Hex(std::string_view data) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size());
  return toHex(digest.data(), digest.size());
}

}  // namespace quill::server
