// AuthService flows (see auth_service.h). Password hashing and checks run before a storage
// transaction begins, so the slow part never holds the database lock.
#include "auth/auth_service.h"

#include "auth/auth_objects.h"
#include "auth/passwords.h"
#include "auth/pkce.h"
#include "auth/redirects.h"
#include "quill/common/encoding.h"
#include "rest/values.h"
#include "util/lower_case.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

// Compared against characterCount, not the byte length, so six accented letters pass even though
// they take more than six bytes.
constexpr size_t kMinPasswordLength = 6;
// A confirmation link is refused by verify once more than 24 hours (86,400,000,000 microseconds)
// have passed since confirmationSentAt.
constexpr int64_t kConfirmationLifetimeMicros = 24LL * 3600 * 1'000'000;
// A PKCE code must be exchanged within five minutes of the link handing it out.
constexpr int64_t kFlowLifetimeMicros = 300LL * 1'000'000;

// Wraps the failure in tl::unexpected so it can be returned from any expected whose error type is
// AuthFailure, whatever its value type. `extra` is merged into the error body by handle.
tl::unexpected<AuthFailure> failure(int status, std::string code, std::string message,
                                    json extra = json::object()) {
  return tl::unexpected(AuthFailure{status, std::move(code), std::move(message), std::move(extra)});
}

// An empty body counts as an empty object, so routes whose fields are all optional accept a bare
// POST.
tl::expected<json, AuthFailure> jsonBody(const Request& request) {
  if (request.body.empty()) return json::object();
  // With exceptions off, malformed input yields a discarded value, which fails the object test
  // below. Arrays and scalars fail it too.
  json body = json::parse(request.body, nullptr, false);
  if (!body.is_object()) {
    return failure(400, "bad_json", "Could not parse request body as JSON");
  }
  return body;
}

// A missing key and a non-string value both give an empty string, so callers test for emptiness
// rather than presence.
std::string stringField(const json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Checks shape only: exactly one '@', not first; a domain with a dot that is neither its first nor
// its last character; at most 255 bytes; no spaces, control bytes, < > " or commas. For example
// "a@b" fails because its domain "b" has no dot.
bool plausibleEmail(const std::string& email) {
  const size_t at = email.find('@');
  if (email.size() > 255 || at == 0 || at == std::string::npos) return false;
  if (email.find('@', at + 1) != std::string::npos) return false;
  const std::string domain = email.substr(at + 1);
  const size_t dot = domain.find('.');
  if (dot == 0 || dot == std::string::npos || domain.back() == '.') return false;
  for (unsigned char ch : email) {
    if (ch <= ' ' || ch == 0x7f || ch == '<' || ch == '>' || ch == '"' || ch == ',') return false;
  }
  return true;
}

// Counts UTF-8 characters by skipping continuation bytes (bit pattern 10xxxxxx). "é" is two bytes
// but counts once, and an empty string counts zero.
size_t characterCount(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char ch : utf8) count += (ch & 0xC0) != 0x80;
  return count;
}

// A 303 makes the browser follow the Location with a GET.
Response redirectTo(const std::string& location) {
  Response r = Response::empty(303);
  r.setHeader("Location", location);
  return r;
}

// Applies user_metadata changes: keys are merged, a null value removes its key.
std::string mergedMetadata(const std::string& current, const json& changes) {
  // Stored metadata that does not parse as an object is replaced by an empty one. Example: current
  // {"a":1,"b":2} with changes {"b":null,"c":3} gives {"a":1,"c":3}.
  json data = json::parse(current, nullptr, false);
  if (!data.is_object()) data = json::object();
  for (const auto& item : changes.items()) {
    if (item.value().is_null()) {
      data.erase(item.key());
    } else {
      data[item.key()] = item.value();
    }
  }
  return data.dump();
}

// The redirect and PKCE challenge of a sign-up or resend; a null challenge means none.
tl::expected<ConfirmationRequest, AuthFailure> confirmationOf(const Request& request,
                                                              const json& body) {
  // redirect_to comes from the query string, the challenge from the JSON body. Empty challenge
  // fields mean the implicit flow.
  ConfirmationRequest c{request.param("redirect_to").value_or(""), "", ""};
  const std::string challenge = stringField(body, "code_challenge");
  if (challenge.empty()) return c;
  const auto method =
      acceptedChallengeMethod(challenge, stringField(body, "code_challenge_method"));
  // A challenge that acceptedChallengeMethod rejects fails the whole request rather than falling
  // back to the implicit flow.
  if (!method) return failure(400, "validation_failed", "Invalid code challenge or method");
  c.codeChallenge = challenge;
  c.challengeMethod = *method;
  return c;
}

std::string withQuery(const std::string& url, const std::string& query) {
  const size_t hash = url.find('#');
  const std::string base = url.substr(0, hash);
  return base + (base.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace

// Sign-in and sign-up attempts allowed per window, per client address and per e-mail.
constexpr int64_t kMinute = 60'000'000;
// Worked numbers: the sign-in window is 15 × 60,000,000 = 900,000,000 microseconds, so one e-mail
// gets 10 attempts and one address 50 per quarter hour. Sign-ups allow 5 per e-mail and 20 per
// address per hour.
constexpr int64_t kSignInWindow = 15 * kMinute;
constexpr int64_t kSignInsPerAddress = 50;
constexpr int64_t kSignInsPerAccount = 10;
constexpr int64_t kSignUpWindow = 60 * kMinute;
constexpr int64_t kSignUpsPerAddress = 20;
constexpr int64_t kSignUpsPerAccount = 5;

// options.smtp is filled only when smtpUrl is non-empty; otherwise it stays empty and mail goes to
// the outbox folder alone.
AuthOptions authOptionsOf(const ServerConfig& config, const std::filesystem::path& dataDir,
                          std::string publicUrl, LogLine log) {
  AuthOptions options;
  options.autoConfirm = config.autoConfirm;
  options.outboxDir = dataDir / "outbox";
  options.publicUrl = std::move(publicUrl);
  options.siteUrl = config.siteUrl;
  options.trustProxy = config.trustProxy;
  if (!config.smtpUrl.empty()) {
    options.smtp =
        SmtpSettings{config.smtpUrl, config.smtpFrom, config.smtpUser, config.smtpPassword};
  }
  options.log = std::move(log);
  return options;
}

// Each RateLimiter takes its allowed count and its window. The sign-in pair is shared by password
// grants and by the current-password check in updateUser.
AuthService::AuthService(Storage& storage, Keys keys, AuthOptions options)
    : storage_(storage),
      keys_(std::move(keys)),
      options_(std::move(options)),
      mailer_(options_.outboxDir, options_.smtp, options_.log),
      signInByAddress_(kSignInsPerAddress, kSignInWindow),
      signInByAccount_(kSignInsPerAccount, kSignInWindow),
      signUpByAddress_(kSignUpsPerAddress, kSignUpWindow),
      signUpByAccount_(kSignUpsPerAccount, kSignUpWindow) {}

tl::expected<void, AuthFailure> AuthService::checkRate(RateLimiter& byAddress,
                                                       RateLimiter& byAccount,
                                                       const Request& request,
                                                       const std::string& email) {
  // Both limiters are asked before the results are combined, so one attempt counts against both
  // the address and the e-mail, even when the address is already over its limit. An empty e-mail
  // skips the per-account count.
  const int64_t now = nowMicros();
  const bool addressOk = byAddress.allow(clientAddress(request, options_.trustProxy), now);
  const bool accountOk = email.empty() || byAccount.allow(email, now);
  if (addressOk && accountOk) return {};
  return failure(429, "over_request_rate_limit", "Request rate limit reached");
}

Response AuthService::handle(const Request& request, std::string_view route) {
  // Health and verify are answered before any API key is resolved, so they work without one.
  if (route == "/health") return Response::json(200, {{"status", "ok"}});
  if (route == "/verify" && request.method == "GET") return verify(request);
  // A bad bearer token is tolerated here so the user routes can answer it themselves through
  // requireUserToken. Any other caller failure, such as a missing or wrong API key, ends the
  // request.
  auto caller = resolveCaller(request, keys_, nowSeconds());
  if (!caller && caller.error().kind != CallerFailure::Kind::BadToken) {
    return apiKeyFailureResponse(caller.error());
  }
  // Stays 404 when no route-and-method pair below matches.
  Outcome outcome = failure(404, "not_found", "Not found");
  if (route == "/settings" && request.method == "GET") {
    outcome = settings();
  } else if (route == "/signup" && request.method == "POST") {
    outcome = signup(request);
  } else if (route == "/token" && request.method == "POST") {
    outcome = token(request);
  } else if (route == "/user" && request.method == "GET") {
    outcome = currentUser(request);
  } else if (route == "/user" && request.method == "PUT") {
    outcome = updateUser(request);
  } else if (route == "/logout" && request.method == "POST") {
    outcome = logout(request);
  } else if (route == "/resend" && request.method == "POST") {
    outcome = resend(request);
  }
  if (outcome) return *outcome;
  const AuthFailure& f = outcome.error();
  // A version header that sorts at or after the fixed value selects the {code, message} shape and
  // is echoed back. Otherwise the older {code: status, error_code, msg} shape is used. The test is
  // a string comparison, which orders fixed-width dates correctly.
  const bool versioned = request.header("x-supabase-api-version").value_or("") >= "2024-01-01";
  json body = versioned ? json{{"code", f.code}, {"message", f.message}}
                        : json{{"code", f.status}, {"error_code", f.code}, {"msg", f.message}};
  // Adds extra fields such as weak_password.reasons beside the standard ones.
  body.update(f.extra);
  Response r = Response::json(f.status, body);
  r.setHeader("x-sb-error-code", f.code);
  if (versioned) r.setHeader("X-Supabase-Api-Version", "2024-01-01");
  return r;
}

AuthService::Outcome AuthService::signup(const Request& request) {
  auto body = jsonBody(request);
  if (!body) return tl::unexpected(body.error());
  const std::string email = lowerTrimmed(stringField(*body, "email"));
  const std::string password = stringField(*body, "password");
  if (!plausibleEmail(email)) {
    return failure(400, "validation_failed", "Unable to validate email address: invalid format");
  }
  if (password.empty())
    return failure(400, "validation_failed", "Signup requires a valid password");
  // The rate is checked after the cheap format checks, so malformed requests are not counted, but
  // before the weak-password check, so weak attempts are.
  if (auto rate = checkRate(signUpByAddress_, signUpByAccount_, request, email); !rate) {
    return tl::unexpected(rate.error());
  }
  if (characterCount(password) < kMinPasswordLength) {
    return failure(422, "weak_password", "Password should be at least 6 characters.",
                   {{"weak_password", {{"reasons", {"length"}}}}});
  }
  auto confirmation = confirmationOf(request, *body);
  if (!confirmation) return tl::unexpected(confirmation.error());
  const json metadata = body->contains("data") && (*body)["data"].is_object() ? (*body)["data"]
                                                                              : json::object();
  const std::string hash = hashPassword(password);  // slow: before any lock is taken

  const int64_t now = nowMicros();
  // The record is built outside the transaction so the slow hash stays unlocked. It is used only
  // when no account has the address yet.
  UserRecord user{randomUuid(), email,           hash, std::nullopt, std::nullopt, std::nullopt,
                  "",           metadata.dump(), now,  now};
  if (options_.autoConfirm) user.emailConfirmedAt = now;

  auto tx = storage_.begin();
  std::optional<MailMessage> mail;
  if (auto existing = tx->userByEmail(email)) {
    // With auto-confirm on, an existing address is reported openly.
    if (options_.autoConfirm) return failure(422, "user_already_exists", "User already registered");
    // A confirmed address gets a decoy with the same 200 status as a fresh sign-up, so the answer
    // does not show that the account exists.
    if (existing->emailConfirmedAt) return Response::json(200, decoyUserJson(email));
    // An unconfirmed address gets a fresh confirmation token on its existing record. The submitted
    // password and metadata are not applied.
    mail = prepareConfirmation(*tx, *existing, *confirmation);
    tx->updateUser(*existing);
    tx->commit();
    // The mail goes out only after the commit, so the token in its link is already stored when the
    // link is opened.
    mailer_.send(*mail);
    return Response::json(200, userJson(*existing));
  }
  if (!options_.autoConfirm) mail = prepareConfirmation(*tx, user, *confirmation);
  tx->insertUser(user);
  // Every new user gets a profiles row with the same id and e-mail in the same transaction as the
  // user record.
  const TableDef& profiles = *findTable("profiles");
  const std::string stamp = formatTableTimestamp(now);
  tx->insert(profiles, rowWithDefaults(profiles, {{"id", user.id},
                                                  {"email", email},
                                                  {"created_at", stamp},
                                                  {"updated_at", stamp}}));
  if (options_.autoConfirm) {
    // With auto-confirm on, sign-up returns a full session at once instead of a user object.
    json session = startSession(*tx, user);
    tx->commit();
    return Response::json(200, session);
  }
  tx->commit();
  mailer_.send(*mail);
  return Response::json(200, userJson(user));
}

AuthService::Outcome AuthService::token(const Request& request) {
  auto body = jsonBody(request);
  if (!body) return tl::unexpected(body.error());
  // grant_type is read from the query string, not from the body.
  const std::string grant = request.param("grant_type").value_or("");
  if (grant == "password") return passwordGrant(request, *body);
  if (grant == "refresh_token") return refreshGrant(*body);
  if (grant == "pkce") return pkceGrant(*body);
  return failure(400, "invalid_credentials", "unsupported_grant_type");
}

AuthService::Outcome AuthService::passwordGrant(const Request& request, const json& body) {
  const SignInAttempt attempt{lowerTrimmed(stringField(body, "email")),
                              clientAddress(request, options_.trustProxy),
                              request.header("user-agent").value_or("")};
  if (auto rate = checkRate(signInByAddress_, signInByAccount_, request, attempt.email); !rate) {
    recordFailedSignIn(attempt, SignInOutcome::RateLimited);
    return tl::unexpected(rate.error());
  }
  const std::string password = stringField(body, "password");
  std::optional<UserRecord> user;
  {
    // The user is read in its own short transaction that ends at the closing brace, so the
    // password check below runs without holding storage.
    auto tx = storage_.begin();
    user = tx->userByEmail(attempt.email);
  }
  // An unknown address costs the same hash check as a wrong password, and leaves a trail row
  // too, so neither the answer nor its timing tells them apart.
  const bool matches = user ? verifyPassword(password, user->passwordHash)
                            : (verifyAgainstDecoy(password), false);
  if (!matches) {
    recordFailedSignIn(attempt, SignInOutcome::WrongPassword);
    return failure(400, "invalid_credentials", "Invalid login credentials");
  }
  // The confirmation check comes only after a matching password, so email_not_confirmed is shown
  // only to someone who knows the password.
  if (!user->emailConfirmedAt) {
    recordFailedSignIn(attempt, SignInOutcome::EmailNotConfirmed);
    return failure(400, "email_not_confirmed", "Email not confirmed");
  }
  return completeSignIn(*user, attempt);
}

AuthService::Outcome AuthService::completeSignIn(const UserRecord& checked,
                                                 const SignInAttempt& attempt) {
  auto tx = storage_.begin();
  // The record is read again by id inside the write transaction, since it may have changed or gone
  // during the unlocked check. A vanished user gets the wrong-password answer.
  auto user = tx->userById(checked.id);
  if (!user) return failure(400, "invalid_credentials", "Invalid login credentials");
  user->lastSignInAt = nowMicros();
  tx->updateUser(*user);
  json session = startSession(*tx, *user);
  recordSignInAttempt(*tx, attempt, SignInOutcome::Success);
  tx->commit();
  return Response::json(200, session);
}

// A failed attempt is written in its own transaction because no other write happens on that path.
void AuthService::recordFailedSignIn(const SignInAttempt& attempt, SignInOutcome outcome) {
  auto tx = storage_.begin();
  recordSignInAttempt(*tx, attempt, outcome);
  tx->commit();
}

AuthService::Outcome AuthService::refreshGrant(const json& body) {
  const std::string presented = stringField(body, "refresh_token");
  // Tokens shorter than 12 characters are refused without touching storage.
  if (presented.size() < 12) return failure(400, "validation_failed", "Refresh token is not valid");
  auto tx = storage_.begin();
  // Only the SHA-256 hex of a refresh token is stored, so the presented token is hashed for the
  // lookup. A token whose session was deleted counts as not found.
  const auto record = tx->refreshToken(sha256Hex(presented));
  if (!record || !tx->sessionExists(record->sessionId)) {
    return failure(400, "refresh_token_not_found",
                   "Invalid Refresh Token: Refresh Token Not Found");
  }
  if (record->used) {
    // A rotated token came back: whoever holds the chain is not trusted any more.
    tx->deleteSession(record->sessionId);
    tx->commit();
    return failure(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
  }
  const auto user = tx->userById(record->userId);
  if (!user) {
    return failure(400, "refresh_token_not_found",
                   "Invalid Refresh Token: Refresh Token Not Found");
  }
  // Rotation: the old token is marked used and a new one joins the same session, so the session id
  // in the access token stays the same.
  tx->markRefreshTokenUsed(record->tokenHash);
  const IssuedSession issued{record->sessionId, randomHexToken(16)};
  tx->insertRefreshToken({sha256Hex(issued.refreshToken), issued.sessionId, user->id, false,
                          nowMicros()});
  tx->commit();
  return Response::json(200, sessionJson(*user, issued, keys_.jwtSecret, nowSeconds()));
}

tl::expected<json, AuthFailure> AuthService::requireUserToken(const Request& request) {
  const std::string token = bearerToken(request);
  // The anon key is a valid JWT but not a user token, so it gets the same 401 as no token at all.
  if (token.empty() || token == keys_.anonKey) {
    return failure(401, "no_authorization", "This endpoint requires a valid Bearer token");
  }
  auto claims = verifyJwt(token, keys_.jwtSecret, nowSeconds());
  // Only tokens with role "authenticated" reach user data. A verified token with another role
  // still gets 403.
  if (!claims || claims->value("role", "") != "authenticated") {
    return failure(403, "bad_jwt", "invalid JWT: unable to parse or verify signature");
  }
  auto tx = storage_.begin();
  // The session must still exist, so logout and refresh-token reuse end an access token before it
  // expires.
  if (!tx->sessionExists(claims->value("session_id", ""))) {
    return failure(403, "session_not_found", "Session from session_id claim in JWT does not exist");
  }
  if (!tx->userById(claims->value("sub", ""))) {
    return failure(403, "user_not_found", "User from sub claim in JWT does not exist");
  }
  return *claims;
}

AuthService::Outcome AuthService::currentUser(const Request& request) {
  auto claims = requireUserToken(request);
  if (!claims) return tl::unexpected(claims.error());
  auto tx = storage_.begin();
  // The user is read again because requireUserToken only tests existence and does not return the
  // record.
  const auto user = tx->userById(claims->value("sub", ""));
  if (!user) return failure(403, "user_not_found", "User from sub claim in JWT does not exist");
  return Response::json(200, userJson(*user));
}

AuthService::Outcome AuthService::updateUser(const Request& request) {
  auto claims = requireUserToken(request);
  if (!claims) return tl::unexpected(claims.error());
  auto body = jsonBody(request);
  if (!body) return tl::unexpected(body.error());
  const std::string password = stringField(*body, "password");
  // Presence decides a password change, so {"password": ""} is a change to an empty password and
  // fails the length check with 0 characters.
  const bool changesPassword = body->contains("password");
  if (changesPassword && characterCount(password) < kMinPasswordLength) {
    return failure(422, "weak_password", "Password should be at least 6 characters.",
                   {{"weak_password", {{"reasons", {"length"}}}}});
  }
  std::optional<UserRecord> user;
  {
    // Read in a short transaction so the password checks and the new hash below run without
    // holding storage.
    auto tx = storage_.begin();
    user = tx->userById(claims->value("sub", ""));
  }
  if (!user) return failure(403, "user_not_found", "User from sub claim in JWT does not exist");
  // A password change that names the current password is refused unless that one is right.
  // Each such check counts as a sign-in attempt, so the current password cannot be guessed here
  // faster than through signing in.
  if (changesPassword && body->contains("current_password")) {
    // Counted on the sign-in limiters under the account's e-mail, so guesses here and password
    // grants share one budget of 10 per window.
    if (auto rate = checkRate(signInByAddress_, signInByAccount_, request, user->email); !rate) {
      return tl::unexpected(rate.error());
    }
    if (!verifyPassword(stringField(*body, "current_password"), user->passwordHash)) {
      return failure(422, "current_password_mismatch", "Current password is incorrect");
    }
  }
  // Checked after the current-password test, so a wrong current password is reported before
  // same_password.
  if (changesPassword && verifyPassword(password, user->passwordHash)) {
    return failure(422, "same_password", "New password should be different from the old password.");
  }
  const std::string newHash = changesPassword ? hashPassword(password) : "";  // before the lock
  const std::string newEmail = lowerTrimmed(stringField(*body, "email"));
  if (!newEmail.empty() && newEmail != user->email) {
    if (!plausibleEmail(newEmail)) {
      return failure(400, "validation_failed", "Unable to validate email address: invalid format");
    }
    // Without auto-confirm, any real change of address is refused before anything is written.
    if (!options_.autoConfirm) {
      return failure(422, "email_change_unavailable",
                     "Changing the e-mail address needs a confirmation mail, which this server "
                     "does not send yet");
    }
  }
  auto tx = storage_.begin();
  // Read again inside the write transaction, since the unlocked reads above may be stale.
  user = tx->userById(user->id);
  if (!user) return failure(403, "user_not_found", "User from sub claim in JWT does not exist");
  if (!newEmail.empty() && newEmail != user->email) {
    // Uniqueness of the new address is checked inside the same transaction that writes it.
    if (tx->userByEmail(newEmail)) {
      return failure(422, "email_exists",
                     "A user with this email address has already been registered");
    }
    user->email = newEmail;
    const TableDef& profiles = *findTable("profiles");
    // Keeps the profiles row's e-mail in step with the user record.
    tx->update(profiles, Predicate::leaf(Condition{"id", CompareOp::Eq, {user->id}}),
               {{"email", newEmail}, {"updated_at", formatTableTimestamp(nowMicros())}});
  }
  if (body->contains("data") && (*body)["data"].is_object()) {
    user->userMetadata = mergedMetadata(user->userMetadata, (*body)["data"]);
  }
  if (changesPassword) {
    user->passwordHash = newHash;
    // A new password ends every other session of the user but keeps the one whose token made the
    // request.
    tx->deleteUserSessions(user->id, claims->value("session_id", ""));
  }
  user->updatedAt = nowMicros();
  tx->updateUser(*user);
  tx->commit();
  return Response::json(200, userJson(*user));
}

AuthService::Outcome AuthService::logout(const Request& request) {
  auto claims = requireUserToken(request);
  if (!claims) return tl::unexpected(claims.error());
  // No scope means global: every session of the user, including the caller's, ends.
  const std::string scope = request.param("scope").value_or("global");
  const std::string userId = claims->value("sub", "");
  const std::string sessionId = claims->value("session_id", "");
  auto tx = storage_.begin();
  if (scope == "local") {
    tx->deleteSession(sessionId);
  } else if (scope == "others") {
    tx->deleteUserSessions(userId, sessionId);
  } else if (scope == "global") {
    tx->deleteUserSessions(userId, std::nullopt);
  } else {
    return failure(400, "validation_failed", "Unsupported logout scope \"" + scope + "\"");
  }
  tx->commit();
  return Response::empty(204);
}

AuthService::Outcome AuthService::resend(const Request& request) {
  auto body = jsonBody(request);
  if (!body) return tl::unexpected(body.error());
  const std::string type = stringField(*body, "type");
  // Types other than signup get an empty 200, as do unknown and already confirmed addresses below,
  // so the answer reveals nothing about the account.
  if (type != "signup") return Response::json(200, json::object());
  auto confirmation = confirmationOf(request, *body);
  if (!confirmation) return tl::unexpected(confirmation.error());
  auto tx = storage_.begin();
  auto user = tx->userByEmail(lowerTrimmed(stringField(*body, "email")));
  if (!user || user->emailConfirmedAt) return Response::json(200, json::object());
  const MailMessage mail = prepareConfirmation(*tx, *user, *confirmation);
  tx->updateUser(*user);
  tx->commit();
  mailer_.send(mail);
  return Response::json(200, json::object());
}

Response AuthService::verify(const Request& request) {
  const std::string target =
      allowedRedirect(request.param("redirect_to").value_or(""), options_.siteUrl);
  const std::string token = request.param("token").value_or("");
  // The "pkce_" prefix is put on the token by prepareConfirmation when a challenge was given.
  const bool pkce = token.rfind("pkce_", 0) == 0;
  // Without an allowed target the failure is a 403 JSON body. With one, the error goes into the
  // fragment, and for PKCE links into the query as well.
  auto fail = [&] {
    const std::string error = "error=access_denied&error_code=otp_expired&"
                              "error_description=Email+link+is+invalid+or+has+expired";
    if (target.empty())
      return Response::json(403, {{"error", "Email link is invalid or has expired"}});
    return redirectTo((pkce ? withQuery(target, error) : target) + "#" + error + "&sb=");
  };
  // A missing type counts as signup; any other type fails.
  if (token.empty() || request.param("type").value_or("signup") != "signup") return fail();
  auto tx = storage_.begin();
  auto user = tx->userByConfirmationToken(sha256Hex(token));
  const int64_t now = nowMicros();
  if (!user || !user->confirmationSentAt ||
      now - *user->confirmationSentAt > kConfirmationLifetimeMicros) {
    return fail();
  }
  // PKCE links use the user's newest flow state, so a resend that creates a new flow replaces the
  // older one.
  const auto flow = pkce ? tx->latestFlowStateOfUser(user->id) : std::nullopt;
  if (pkce && !flow) return fail();
  user->emailConfirmedAt = now;
  // Clearing the stored hash makes the link work once; a second visit finds no user and fails.
  user->confirmationTokenHash.clear();
  user->updatedAt = now;
  if (flow) {
    // Marking the flow issued starts the five-minute window that pkceGrant enforces for the code
    // exchange.
    tx->markFlowStateIssued(flow->id, now);
    tx->updateUser(*user);
    tx->commit();
    if (target.empty()) return Response::json(200, {{"message", "Email confirmed"}});
    return redirectTo(withQuery(target, "code=" + flow->authCode));
  }
  // Implicit flow: the link itself signs the user in, and the tokens travel in the redirect
  // fragment.
  user->lastSignInAt = now;
  tx->updateUser(*user);
  const json session = startSession(*tx, *user);
  tx->commit();
  if (target.empty()) return Response::json(200, {{"message", "Email confirmed"}});
  return redirectTo(target + "#access_token=" + session["access_token"].get<std::string>() +
                    "&expires_at=" + std::to_string(session["expires_at"].get<int64_t>()) +
                    "&expires_in=" + std::to_string(kAccessTokenSeconds) +
                    "&refresh_token=" + session["refresh_token"].get<std::string>() +
                    "&sb=&token_type=bearer&type=signup");
}

AuthService::Outcome AuthService::pkceGrant(const json& body) {
  const std::string code = stringField(body, "auth_code");
  const std::string verifier = stringField(body, "code_verifier");
  if (code.empty() || verifier.empty()) {
    return failure(400, "validation_failed",
                   "invalid request: both auth code and code verifier should be non-empty");
  }
  auto tx = storage_.begin();
  const auto flow = tx->flowStateByAuthCode(code);
  // A flow with no issue time has not been through verify yet, so its code is answered like an
  // unknown one.
  if (!flow || !flow->issuedAt) {
    return failure(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
  }
  // An expired flow is deleted and committed before the error, so the same code cannot be tried
  // again.
  if (nowMicros() - *flow->issuedAt > kFlowLifetimeMicros) {
    tx->deleteFlowState(flow->id);
    tx->commit();
    return failure(422, "flow_state_expired", "invalid flow state, flow state has expired");
  }
  // A wrong verifier leaves the flow in place, so a later call with the right verifier still
  // succeeds within the window.
  if (!verifierMatches(verifier, flow->codeChallenge, flow->method)) {
    return failure(400, "bad_code_verifier",
                   "code challenge does not match previously saved code verifier");
  }
  auto user = tx->userById(flow->userId);
  if (!user)
    return failure(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
  // Deleting the flow makes each code single-use.
  tx->deleteFlowState(flow->id);
  user->lastSignInAt = nowMicros();
  tx->updateUser(*user);
  const json session = startSession(*tx, *user);
  tx->commit();
  return Response::json(200, session);
}

// Fixed values, except mailer_autoconfirm, which mirrors the server option.
Response AuthService::settings() const {
  return Response::json(200, {{"external",
                               {{"email", true}, {"phone", false}, {"anonymous_users", false}}},
                              {"disable_signup", false},
                              {"mailer_autoconfirm", options_.autoConfirm},
                              {"phone_autoconfirm", false},
                              {"sms_provider", ""},
                              {"saml_enabled", false}});
}

MailMessage AuthService::prepareConfirmation(Transaction& tx, UserRecord& user,
                                             const ConfirmationRequest& confirmation) const {
  const bool pkce = !confirmation.codeChallenge.empty();
  const std::string token = (pkce ? "pkce_" : "") + randomHexToken(24);
  // Only the hash is stored. The plain token exists only in the mail link, and verify hashes what
  // comes back.
  user.confirmationTokenHash = sha256Hex(token);
  user.confirmationSentAt = nowMicros();
  if (pkce) {
    // One flow row per PKCE confirmation, holding fresh uuids, the challenge and method, and the
    // send time. Its last field stays empty until verify marks it issued.
    tx.insertFlowState({randomUuid(), user.id, randomUuid(), confirmation.codeChallenge,
                        confirmation.challengeMethod, *user.confirmationSentAt, std::nullopt});
  }
  // redirect_to is percent-encoded so its own query and fragment survive as a single parameter of
  // the link.
  std::string link = options_.publicUrl + "/auth/v1/verify?token=" + token + "&type=signup";
  if (!confirmation.redirectTo.empty()) {
    link += "&redirect_to=" + common::percentEncode(confirmation.redirectTo);
  }
  return MailMessage{user.email, "Confirmez votre inscription",
                     "Bienvenue sur Quillmarke !\r\n\r\nConfirmez votre adresse en ouvrant ce "
                     "lien :\r\n" +
                         link + "\r\n"};
}

// The session id is a fresh uuid and the refresh token random hex. Only the token's hash is
// stored, and the plain token is returned to the caller just once.
json AuthService::startSession(Transaction& tx, const UserRecord& user) {
  const IssuedSession issued{randomUuid(), randomHexToken(16)};
  const int64_t now = nowMicros();
  tx.insertSession(issued.sessionId, user.id, now);
  tx.insertRefreshToken({sha256Hex(issued.refreshToken), issued.sessionId, user.id, false, now});
  return sessionJson(user, issued, keys_.jwtSecret, nowSeconds());
}

}  // namespace quill::server
