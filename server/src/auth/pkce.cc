// PKCE checks (see pkce.h).
#include "auth/pkce.h"

#include <sodium.h>

#include <array>

#include "auth/jwt.h"

namespace quill::server {
namespace {

// Accepts 43 to 128 characters drawn from letters, digits and . _ ~ -. A 42-character challenge,
// for example, is refused.
bool challengeCharacters(const std::string& text) {
  if (text.size() < 43 || text.size() > 128) return false;
  for (unsigned char ch : text) {
    if (!std::isalnum(ch) && ch != '.' && ch != '_' && ch != '~' && ch != '-') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> acceptedChallengeMethod(const std::string& challenge,
                                                   const std::string& method) {
  std::string lowered = method;
  // The method is compared case-insensitively, so "S256" and "s256" both return "s256".
  // verifierMatches compares against the lower-case form.
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if ((lowered != "s256" && lowered != "plain") || !challengeCharacters(challenge)) {
    return std::nullopt;
  }
  return lowered;
}

bool verifierMatches(const std::string& verifier, const std::string& challenge,
                     const std::string& method) {
  // For plain, the verifier must equal the challenge byte for byte. Bytes are compared over the
  // shorter length, and the lengths are checked separately.
  if (method == "plain")
    return sodium_memcmp(verifier.data(), challenge.data(),
                         std::min(verifier.size(), challenge.size())) == 0 &&
           verifier.size() == challenge.size();
  // Any method other than "plain" is treated as S256. The challenge must be the unpadded base64url
  // SHA-256 of the verifier, which is 43 characters for 32 bytes.
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(verifier.data()),
                     verifier.size());
  const std::string encoded = base64UrlEncode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  return encoded.size() == challenge.size() &&
         sodium_memcmp(encoded.data(), challenge.data(), encoded.size()) == 0;
}

}  // namespace quill::server
