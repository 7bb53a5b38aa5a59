// The server's own sign-in trail: one login_history row per password sign-in attempt (client
// address, user agent and device, outcome) and the failed-sign-in counter of the profile.
// Rows are written through the caller's transaction; worker threads of the auth service.
#pragma once

#include <cstdint>
#include <string>

#include "db/storage.h"
#include "http/message.h"

namespace quill::server {

// The address a request came from: the connection's peer, or, when the server sits behind a
// proxy it trusts, the last address that proxy appended to X-Forwarded-For (the earlier
// entries are whatever the client claimed). A malformed forwarded entry falls back to the peer.
std::string clientAddress(const Request& request, bool trustProxy);

struct SignInAttempt {
  std::string email;  // as typed, lower-cased and trimmed
  std::string ipAddress;
  std::string userAgent;  // empty when the header is absent
};

enum class SignInOutcome { Success, WrongPassword, EmailNotConfirmed, RateLimited };

// failure_reason of the outcome: "" for success, else "invalid_credentials",
// "email_not_confirmed" or "rate_limited".
std::string failureReasonOf(SignInOutcome outcome);

// Writes the attempt's row. The row belongs to the account the e-mail names, if any (so its
// owner sees failed attempts too); a wrong password raises that profile's failed_login_count
// and stamps last_failed_login_at, a success puts them back to 0 and null.
void recordSignInAttempt(Transaction& tx, const SignInAttempt& attempt, SignInOutcome outcome);

}  // namespace quill::server
