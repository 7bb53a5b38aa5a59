// Caller resolution (see caller.h).
#include "auth/caller.h"

namespace quill::server {
namespace {

std::string tokenReason(JwtFailure failure) {
  switch (failure) {
    case JwtFailure::Malformed: return "token is malformed";
    case JwtFailure::BadAlgorithm: return "signing method is not allowed";
    case JwtFailure::BadSignature: return "signature is invalid";
    case JwtFailure::Expired: return "token has expired";
  }
  return "token is invalid";
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

CallerFailure badToken(JwtFailure failure, std::string reason) {
  return CallerFailure{CallerFailure::Kind::BadToken, failure, std::move(reason)};
}

}  // namespace

std::string bearerToken(const Request& request) {
  const auto header = request.header("authorization");
  if (!header || header->size() < 7 || !equalsIgnoringCase(header->substr(0, 7), "bearer ")) {
    return {};
  }
  std::string token = header->substr(7);
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  return token;
}

tl::expected<Caller, CallerFailure> resolveCaller(const Request& request, const Keys& keys,
                                                  int64_t nowSeconds) {
  const auto apiKey = request.header("apikey") ? request.header("apikey") : request.param("apikey");
  if (!apiKey || apiKey->empty()) return tl::unexpected(CallerFailure{CallerFailure::Kind::NoApiKey, JwtFailure::Malformed, ""});
  if (*apiKey != keys.anonKey) {
    return tl::unexpected(CallerFailure{CallerFailure::Kind::InvalidApiKey, JwtFailure::Malformed, ""});
  }
  const std::string token = bearerToken(request);
  if (token.empty() || token == *apiKey) return Caller{};
  auto claims = verifyJwt(token, keys.jwtSecret, nowSeconds);
  if (!claims) return tl::unexpected(badToken(claims.error(), tokenReason(claims.error())));
  const std::string role = claims->value("role", "");
  if (role == "anon") return Caller{};
  const std::string sub = claims->value("sub", "");
  if (role != "authenticated" || sub.empty()) {
    return tl::unexpected(badToken(JwtFailure::Malformed, "token role or subject is not accepted"));
  }
  if (keys.accountExists && !keys.accountExists(sub)) {
    return tl::unexpected(badToken(JwtFailure::Malformed, "user from sub claim no longer exists"));
  }
  return Caller{true, sub, claims->value("session_id", ""), claims->value("email", "")};
}

Response apiKeyFailureResponse(const CallerFailure& failure) {
  if (failure.kind == CallerFailure::Kind::NoApiKey) {
    return Response::json(401, {{"message", "No API key found in request"},
                                {"hint", "No `apikey` request header or url param was found."}});
  }
  return Response::json(
      401, {{"message", "Invalid API key"},
            {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
}

}  // namespace quill::server
