// Channel token checks (see channel_auth.h).
#include "realtime/channel_auth.h"

#include <nlohmann/json.hpp>

#include "auth/jwt.h"

namespace quill::server {
namespace {

// The claims of a token whose signature verifyJwt has already checked.
nlohmann::json claimsOf(const std::string& token) {
  // The payload is the text between the first two dots. If either dot is missing, the payload
  // cannot be decoded, or the JSON is not an object, the claims are an empty object.
  const size_t first = token.find('.');
  const size_t second = token.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos) return nlohmann::json::object();
  auto payload = base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1));
  if (!payload) return nlohmann::json::object();
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  return claims.is_object() ? claims : nlohmann::json::object();
}

// Returns 0 when exp is absent or not a number.
int64_t expiryOf(const std::string& token) {
  const auto claims = claimsOf(token);
  auto exp = claims.find("exp");
  return exp != claims.end() && exp->is_number() ? exp->get<int64_t>() : 0;
}

}  // namespace

tl::expected<ChannelIdentity, std::string> checkAccessToken(const std::string& token,
                                                            const Keys& keys, int64_t nowSeconds) {
  // A synthetic REST request with the anon key as apikey lets resolveCaller apply the REST bearer
  // rules. An empty token adds no authorization header and so stays anonymous.
  Request request;
  request.headers.emplace_back("apikey", keys.anonKey);
  if (!token.empty()) request.headers.emplace_back("authorization", "Bearer " + token);
  const auto caller = resolveCaller(request, keys, nowSeconds);
  if (!caller) {
    if (caller.error().tokenFailure == JwtFailure::Expired) {
      // Example: expiry 988 at nowSeconds 1000 gives "Token has expired 12 seconds ago". An
      // expired token without a numeric exp gets the missing-fields reason instead.
      const int64_t expiry = expiryOf(token);
      if (expiry == 0)
        return tl::unexpected(
            std::string("InvalidJWTToken: Fields `role` and `exp` are required in JWT"));
      const int64_t ago = nowSeconds - expiry;
      return tl::unexpected("InvalidJWTToken: Token has expired " + std::to_string(ago) +
                            " seconds ago");
    }
    return tl::unexpected("InvalidJWTToken: " + caller.error().reason);
  }
  if (!caller->authenticated) return ChannelIdentity{};
  return ChannelIdentity{caller->userId, expiryOf(token)};
}

bool identityValid(const ChannelIdentity& identity, int64_t nowSeconds) {
  // A user identity stops being valid at the exp second itself: with exp 1000 it is valid at 999
  // but not at 1000.
  return identity.expiresAt == 0 || nowSeconds < identity.expiresAt;
}

}  // namespace quill::server
