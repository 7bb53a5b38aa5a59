// HS256 JWT signing and verification with libsodium's HMAC-SHA256 (see jwt.h).
#include "auth/jwt.h"

#include <sodium.h>

#include <array>

#include "util/random.h"

namespace quill::server {
namespace {

// Computes HMAC-SHA256 of data keyed by the secret through libsodium's streaming init/update/final
// calls, so a secret of any length is accepted. The 32-byte tag is returned by value.
std::array<unsigned char, crypto_auth_hmacsha256_BYTES> hmac(std::string_view data,
                                                             std::string_view secret) {
  ensureSodium();
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()),
                              secret.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.data()),
                                data.size());
  crypto_auth_hmacsha256_final(&state, mac.data());
  return mac;
}

// Views the raw tag bytes as text so base64UrlEncode can take them. The view points into mac, so
// the array must outlive it. In signJwt this holds because the temporary from hmac lives until the
// full expression ends.
std::string_view asText(const std::array<unsigned char, crypto_auth_hmacsha256_BYTES>& mac) {
  return {reinterpret_cast<const char*>(mac.data()), mac.size()};
}

}  // namespace

std::string base64UrlEncode(std::string_view data) {
  ensureSodium();
  // The buffer is sized by libsodium's bound, which includes room for the terminating NUL.
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                  '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()),
                    data.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // sodium_bin2base64 writes a NUL after the text, and cutting at it drops the spare byte. For
  // example, 3 input bytes give 4 characters in a buffer of 5.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

tl::expected<std::string, std::string> base64UrlDecode(std::string_view text) {
  ensureSodium();
  // Decoded output is never longer than its text, so text.size() bytes suffice.
  std::string out(text.size(), '\0');
  size_t length = 0;
  // No ignore set and no end pointer are passed, so the whole text must decode. Any character
  // outside the URL-safe alphabet, or padding, fails it.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return tl::unexpected<std::string>("invalid base64url");
  }
  out.resize(length);
  return out;
}

std::string signJwt(const nlohmann::json& claims, std::string_view secret) {
  // The header is a fixed literal, so every token signed here names HS256. The signing input is
  // the base64url header and payload joined by a dot.
  const std::string signingInput =
      base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + base64UrlEncode(claims.dump());
  // The signature covers the encoded text, not the JSON, so verifyJwt hashes the token's first two
  // segments exactly as received.
  return signingInput + "." + base64UrlEncode(asText(hmac(signingInput, secret)));
}

tl::expected<nlohmann::json, JwtFailure> verifyJwt(std::string_view token, std::string_view secret,
                                                   int64_t nowSeconds) {
  // Exactly two dots are required. If the first is missing, second stays npos and the token is
  // Malformed. A third dot is Malformed too, as with "a.b" or "a.b.c.d".
  const size_t first = token.find('.');
  const size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return tl::unexpected(JwtFailure::Malformed);
  }
  auto header = base64UrlDecode(token.substr(0, first));
  auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
  auto signature = base64UrlDecode(token.substr(second + 1));
  if (!header || !payload || !signature) return tl::unexpected(JwtFailure::Malformed);
  // Parsing with exceptions off yields a discarded value instead of throwing, and is_object() then
  // rejects it.
  const auto headerJson = nlohmann::json::parse(*header, nullptr, false);
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!headerJson.is_object() || !claims.is_object()) return tl::unexpected(JwtFailure::Malformed);
  // The algorithm is checked before the signature, so a header naming none or HS512 is refused
  // even if the HMAC would match. A missing alg reads as empty and also fails.
  if (headerJson.value("alg", "") != "HS256") return tl::unexpected(JwtFailure::BadAlgorithm);
  const auto expected = hmac(token.substr(0, second), secret);
  // The size is compared first because crypto_verify_32 reads 32 bytes from both buffers. The
  // comparison itself runs in constant time.
  if (signature->size() != expected.size() ||
      crypto_verify_32(reinterpret_cast<const unsigned char*>(signature->data()),
                       expected.data()) != 0) {
    return tl::unexpected(JwtFailure::BadSignature);
  }
  // exp must be a number strictly greater than nowSeconds: exp 2000 verifies at 1999 and is
  // Expired at 2000. A missing or non-numeric exp is also Expired, and this check is reached only
  // after the signature passes.
  if (!claims.contains("exp") || !claims["exp"].is_number() ||
      claims["exp"].get<double>() <= static_cast<double>(nowSeconds)) {
    return tl::unexpected(JwtFailure::Expired);
  }
  return claims;
}

}  // namespace quill::server
