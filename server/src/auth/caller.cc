// Caller resolution (see caller.h).
#include "auth/caller.h"

namespace quill::server {
namespace {

// Maps each JwtFailure to the text put in CallerFailure::reason; the return after the switch
// covers any value that matches none of the listed cases.
std::string tokenReason(JwtFailure failure) {
  switch (failure) {
    case JwtFailure::Malformed: return "token is malformed";
    case JwtFailure::BadAlgorithm: return "signing method is not allowed";
    case JwtFailure::BadSignature: return "signature is invalid";
    case JwtFailure::Expired: return "token has expired";
  }
  return "token is invalid";
}

// Compares byte by byte with std::tolower, so only single-byte case differences match. The cast to
// unsigned char is needed because std::tolower is undefined for negative char values.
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

// The claims of a valid token: from the verified tokens when they hold it, else checked here.
tl::expected<TokenClaims, CallerFailure> verifiedClaims(const std::string& token, const Keys& keys,
                                                        int64_t nowSeconds) {
  // The verified-token cache is keyed by the whole token string, so a token with a changed
  // signature misses it and goes through verifyJwt. A hit skips the signature check but still
  // checks expiry: with expiresAt 2000 the token passes at 1999 and is refused at 2000, because
  // the test is <=.
  if (auto known = keys.verifiedTokens ? keys.verifiedTokens->find(token) : std::nullopt) {
    if (known->expiresAt <= static_cast<double>(nowSeconds)) {
      return tl::unexpected(badToken(JwtFailure::Expired, tokenReason(JwtFailure::Expired)));
    }
    return *known;
  }
  const auto claims = verifyJwt(token, keys.jwtSecret, nowSeconds);
  if (!claims) return tl::unexpected(badToken(claims.error(), tokenReason(claims.error())));
  // Missing role, sub, session_id or email claims become empty strings. exp is read with at(), so
  // it gets no default.
  TokenClaims verified{claims->value("role", ""), claims->value("sub", ""),
                       claims->value("session_id", ""), claims->value("email", ""),
                       claims->at("exp").get<double>()};
  // Only tokens that pass verifyJwt are remembered, so a failed token is checked again on every
  // request.
  if (keys.verifiedTokens) keys.verifiedTokens->remember(token, verified);
  return verified;
}

}  // namespace

std::string bearerToken(const Request& request) {
  const auto header = request.header("authorization");
  // Seven is the length of "bearer "; the scheme is matched in any case. A missing header or any
  // other scheme gives "", which resolveCaller treats as anonymous.
  if (!header || header->size() < 7 || !equalsIgnoringCase(header->substr(0, 7), "bearer ")) {
    return {};
  }
  // Spaces left over after the prefix are trimmed at both ends, so "Bearer  abc " gives "abc".
  std::string token = header->substr(7);
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  return token;
}

tl::expected<Caller, CallerFailure> resolveCaller(const Request& request, const Keys& keys,
                                                  int64_t nowSeconds) {
  // The header wins over the query parameter. If the header is present but empty, the parameter is
  // not consulted, and the request fails as NoApiKey.
  const auto apiKey = request.header("apikey") ? request.header("apikey") : request.param("apikey");
  if (!apiKey || apiKey->empty())
    return tl::unexpected(CallerFailure{CallerFailure::Kind::NoApiKey, JwtFailure::Malformed, ""});
  if (*apiKey != keys.anonKey) {
    return tl::unexpected(CallerFailure{CallerFailure::Kind::InvalidApiKey, JwtFailure::Malformed,
                                        ""});
  }
  const std::string token = bearerToken(request);
  // A bearer equal to the apikey value is treated as no token, so a client sending the anon key as
  // its bearer stays anonymous.
  if (token.empty() || token == *apiKey) return Caller{};
  const auto claims = verifiedClaims(token, keys, nowSeconds);
  if (!claims) return tl::unexpected(claims.error());
  // An anon-role token gives an anonymous caller without a subject check or account lookup.
  if (claims->role == "anon") return Caller{};
  if (claims->role != "authenticated" || claims->subject.empty()) {
    return tl::unexpected(badToken(JwtFailure::Malformed, "token role or subject is not accepted"));
  }
  // The account lookup runs only after the token has been verified, so a subject that was never
  // signed never reaches the account store.
  if (keys.accounts && !keys.accounts->exists(claims->subject)) {
    return tl::unexpected(badToken(JwtFailure::Malformed, "user from sub claim no longer exists"));
  }
  return Caller{true, claims->subject, claims->sessionId, claims->email};
}

Response apiKeyFailureResponse(const CallerFailure& failure) {
  // Only NoApiKey gets its own body; every other kind, BadToken included, gets the invalid-key
  // body.
  if (failure.kind == CallerFailure::Kind::NoApiKey) {
    return Response::json(401, {{"message", "No API key found in request"},
                                {"hint", "No `apikey` request header or url param was found."}});
  }
  return Response::json(401,
                        {{"message", "Invalid API key"},
                         {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
}

}  // namespace quill::server
