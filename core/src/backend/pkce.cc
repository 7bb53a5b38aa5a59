// PKCE verifier and challenge (see pkce.h), on libsodium.
#include "backend/pkce.h"

#include <sodium.h>

#include <array>
#include <cstring>

namespace quill {
namespace {

std::string base64Url(const unsigned char* data, size_t size) {
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // sodium_base64_encoded_len counts the terminating NUL as well, so 32 input bytes get a
  // 44-character buffer here.
  std::string text(sodium_base64_encoded_len(size, kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), data, size, kVariant);
  // Trims the string at that NUL. For example, 32 bytes end as 43 characters.
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

std::string newCodeVerifier() {
  // A function-local static runs sodium_init exactly once, thread-safely under C++11, before the
  // first random draw.
  static const int ready = sodium_init();
  (void)ready;
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return base64Url(bytes.data(), bytes.size());
}

std::string codeChallengeOf(const std::string& verifier) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(verifier.data()),
                     verifier.size());
  // SHA-256 gives 32 bytes, so a challenge is 43 characters long, the same as a verifier.
  return base64Url(digest.data(), digest.size());
}

}  // namespace quill
