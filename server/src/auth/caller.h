// Who is calling: the gateway rules for the `apikey` header (or query parameter) and the
// bearer token. No key → NoApiKey; a key other than the anon key → InvalidApiKey; bearer absent
// or equal to the key → anonymous; any other bearer must be a valid HS256 access token of an
// account that still exists. Any thread.
#pragma once

#include <memory>
#include <string>

#include <tl/expected.hpp>

#include "auth/account_presence.h"
#include "auth/jwt.h"
#include "auth/verified_tokens.h"
#include "http/message.h"

namespace quill::server {

struct Keys {
  std::string jwtSecret;
  std::string anonKey;
  // When set, an access token whose account no longer exists is refused (a removed account's
  // unexpired token must not keep writing). Reads the account store; never called inside a
  // storage transaction.
  std::shared_ptr<AccountPresence> accounts;
  // When set, tokens already verified skip the signature check (expiry is still checked).
  std::shared_ptr<VerifiedTokens> verifiedTokens;
};

struct Caller {
  bool authenticated = false;  // false: role "anon"
  std::string userId;          // sub claim
  std::string sessionId;       // session_id claim
  std::string email;
};

struct CallerFailure {
  enum class Kind { NoApiKey, InvalidApiKey, BadToken };
  Kind kind;
  JwtFailure tokenFailure = JwtFailure::Malformed;  // for BadToken
  std::string reason;                               // human text for BadToken
};

tl::expected<Caller, CallerFailure> resolveCaller(const Request& request, const Keys& keys,
                                                  int64_t nowSeconds);

// The bearer token of the request ("" when absent).
std::string bearerToken(const Request& request);

// The gateway's 401 body for a missing or wrong key.
Response apiKeyFailureResponse(const CallerFailure& failure);

}  // namespace quill::server
