// AuthService answers /auth/v1: sign-up, password and refresh-token grants (with rotation and
// reuse detection, and a sign-in trail of every password attempt), the current user and its
// changes, sign-out, confirmation mail (SMTP or outbox) and its link.
// Errors use the GoTrue shapes. Stateless apart from storage; called on worker threads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "auth/caller.h"
#include "auth/rate_limiter.h"
#include "auth/sign_in_trail.h"
#include "db/storage.h"
#include "http/message.h"
#include "mail/mailer.h"
#include "quill/server/server.h"

namespace quill::server {

struct AuthOptions {
  bool autoConfirm = false;
  std::filesystem::path outboxDir;   // confirmation mails are written here as .eml
  std::string publicUrl;             // base of the links in mails ("http://127.0.0.1:54321")
  std::string siteUrl;               // where confirmation links land when no allowed redirect_to
  bool trustProxy = false;           // client address from X-Forwarded-For (see clientAddress)
  std::optional<SmtpSettings> smtp;  // relay for mails; none: outbox only
  LogLine log;                       // warnings (a mail the relay did not take); may be empty
};

// The auth settings of a server whose data folder is `dataDir` and whose mail links start
// with `publicUrl`; SMTP is on when config.smtpUrl is set.
AuthOptions authOptionsOf(const ServerConfig& config, const std::filesystem::path& dataDir,
                          std::string publicUrl, LogLine log);

// A GoTrue error: HTTP status, error_code, message, and extra body fields (weak_password).
struct AuthFailure {
  int status;
  std::string code;
  std::string message;
  nlohmann::json extra = nlohmann::json::object();
};

// Where a confirmation link leads and, for PKCE clients, the challenge of their verifier.
struct ConfirmationRequest {
  std::string redirectTo;
  std::string codeChallenge;  // empty: implicit flow (tokens in the redirect fragment)
  std::string challengeMethod;
};

class AuthService {
 public:
  AuthService(Storage& storage, Keys keys, AuthOptions options);

  // Handles a request whose path is /auth/v1 + `route` (e.g. "/signup"). The API key has not
  // been checked yet: open routes (health, verify) do not need it.
  Response handle(const Request& request, std::string_view route);

 private:
  using Outcome = tl::expected<Response, AuthFailure>;

  Outcome signup(const Request& request);
  Outcome token(const Request& request);
  // Checks the rate, then the password; every attempt leaves a row in the sign-in trail.
  Outcome passwordGrant(const Request& request, const nlohmann::json& body);
  // Signs the user in: session, last sign-in time and the trail row in one transaction.
  Outcome completeSignIn(const UserRecord& user, const SignInAttempt& attempt);
  void recordFailedSignIn(const SignInAttempt& attempt, SignInOutcome outcome);
  // Counts one attempt of the address and of the account; 429 past either limit, the same
  // answer whether the account exists or not.
  tl::expected<void, AuthFailure> checkRate(RateLimiter& byAddress, RateLimiter& byAccount,
                                            const Request& request, const std::string& email);
  Outcome refreshGrant(const nlohmann::json& body);
  Outcome currentUser(const Request& request);
  // Password (checked against `current_password` when the body names one), metadata, e-mail.
  Outcome updateUser(const Request& request);
  Outcome logout(const Request& request);
  Outcome resend(const Request& request);
  Response verify(const Request& request);
  Response settings() const;

  // Resolves the bearer access token of /user and /logout to its claims.
  tl::expected<nlohmann::json, AuthFailure> requireUserToken(const Request& request);
  // Puts a new confirmation token on the record (and, for a PKCE client, stores its flow) and
  // returns the mail carrying the link, sent once the record is committed.
  MailMessage prepareConfirmation(Transaction& tx, UserRecord& user,
                                  const ConfirmationRequest& confirmation) const;
  Outcome pkceGrant(const nlohmann::json& body);
  // Creates a session with its first refresh token inside the transaction.
  nlohmann::json startSession(Transaction& tx, const UserRecord& user);

  Storage& storage_;
  Keys keys_;
  AuthOptions options_;
  Mailer mailer_;
  RateLimiter signInByAddress_;
  RateLimiter signInByAccount_;
  RateLimiter signUpByAddress_;
  RateLimiter signUpByAccount_;
};

}  // namespace quill::server
