// AuthClient: the /auth/v1 calls, session keeping and session events (see auth_client.h).
// Event loop only; refreshes are serialised so one refresh token is never spent twice.
#include "backend/auth_client.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <iostream>

#include "backend/backend_client.h"
#include "backend/pkce.h"
#include "backend/url_encoding.h"

namespace quill {
namespace asio = boost::asio;
namespace {

AuthResult failedAuth(BackendError error) {
  AuthResult result;
  result.error = std::move(error);
  return result;
}

// Only the transport message is kept. The status stays 0, since no HTTP answer came back.
BackendError unreachable(const Error& error) { return BackendError{error.message, "", "", "", 0}; }

// A refusal that proves the refresh token is no good (not a network or server hiccup).
bool refreshTokenRefused(const BackendError& error) {
  // Any 4xx counts as a refusal. A 5xx or a transport failure (status 0) keeps the session, so a
  // later refresh can try again.
  return error.status >= 400 && error.status < 500;
}

// `challenge` merges the code challenge fields into the body. When it is empty because the
// verifier could not be stored, the sign-up goes out without PKCE.
json signUpBody(const std::string& email, const std::string& password, const json& challenge) {
  json body = {{"email", email},
               {"password", password},
               {"data", json::object()},
               {"gotrue_meta_security", json::object()}};
  body.update(challenge);
  return body;
}

json codeExchangeBody(const std::string& authCode, const std::string& verifier) {
  return json{{"auth_code", authCode}, {"code_verifier", verifier}};
}

// Storage failures are only logged: the in-memory session stays in effect either way.
void logFailure(const Result<void>& outcome) {
  if (!outcome) std::cerr << "[Auth] " << outcome.error().message << "\n";
}

}  // namespace

// With status 400, {"msg":"Invalid login","error_code":"invalid_credentials"} gives the message
// "Invalid login" and the code "invalid_credentials". A body that is not an object, such as the
// null of an unparsable answer, leaves the raw text as the message.
BackendError authErrorFromBody(int status, const json& body, const std::string& rawBody) {
  BackendError error;
  error.status = status;
  if (!body.is_object()) {
    error.message = rawBody;
    return error;
  }
  for (const char* key : {"msg", "message", "error_description", "error"}) {
    if (body.contains(key) && body[key].is_string()) {
      error.message = body[key];
      break;
    }
  }
  if (body.contains("code") && body["code"].is_string()) {
    error.code = body["code"];
  } else if (body.contains("error_code") && body["error_code"].is_string()) {
    error.code = body["error_code"];
  }
  return error;
}

AuthClient::AuthClient(BackendClient& client, SessionStore& sessionStore)
    : client_(client), sessionStore_(sessionStore) {}

bool AuthClient::restoreSession() {
  // Only the store is read. An expired session is kept as it is and refreshed by the first
  // accessToken() or tick.
  session_ = sessionStore_.load();
  return session_.has_value();
}

std::string AuthClient::currentUserId() const { return session_ ? session_->userId() : ""; }

void AuthClient::onAuthStateChange(AuthListener listener) {
  listeners_.push_back(std::move(listener));
}

void AuthClient::emit(const std::string& event) {
  // Each listener gets the session as it stands after the change, which is empty for SIGNED_OUT.
  for (const auto& listener : listeners_) listener(event, session_);
}

// Memory is set first, then the store, then listeners are told, so a listener calling getSession()
// sees the new session.
void AuthClient::adoptSession(Session session, const std::string& event) {
  session_ = std::move(session);
  logFailure(sessionStore_.save(*session_));
  emit(event);
}

// SIGNED_OUT is announced only when a session existed, so repeated sign-outs announce once. The
// stored copy is removed in every case.
void AuthClient::dropSession() {
  bool had = session_.has_value();
  session_.reset();
  logFailure(sessionStore_.remove());
  if (had) emit("SIGNED_OUT");
}

// The verifier is stored before its challenge is sent, so the later code exchange, even after a
// restart, can load it.
json AuthClient::newCodeChallenge() {
  std::string verifier = newCodeVerifier();
  if (auto kept = sessionStore_.saveCodeVerifier(verifier); !kept) {
    // Without the verifier no code could be exchanged: the link then only confirms the address.
    logFailure(kept);
    return json::object();
  }
  return json{{"code_challenge", codeChallengeOf(verifier)}, {"code_challenge_method", "s256"}};
}

void AuthClient::forgetCodeVerifier() { logFailure(sessionStore_.removeCodeVerifier()); }

bool AuthClient::nearExpiry() const {
  // With a margin of 90, a session expiring at 1000 counts as near from clock time 910 onward. An
  // already expired one counts too.
  return session_ && session_->expiresAt - client_.clock().unixSeconds() <= kRefreshMarginSeconds;
}

// Every call carries the API version header, and a body only when it is not null. A send failure
// returns an empty body with an error. An HTTP status of 400 or more becomes a BackendError. An
// unparsable success body comes back as null.
asio::awaitable<AuthClient::Reply> AuthClient::call(std::string method, std::string path, json body,
                                                    std::string bearer) {
  HttpRequest request{std::move(method), client_.authRoot() + path, {}, ""};
  if (!body.is_null()) {
    request.body = body.dump();
    request.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
  }
  request.headers.emplace_back("X-Supabase-Api-Version", "2024-01-01");
  auto response = co_await client_.send(std::move(request), std::move(bearer));
  if (!response) co_return Reply{json(), unreachable(response.error())};
  json parsed = json::parse(response->body, nullptr, false);
  if (parsed.is_discarded()) parsed = json();
  if (response->status >= 400) {
    co_return Reply{json(), authErrorFromBody(response->status, parsed, response->body)};
  }
  co_return Reply{std::move(parsed), std::nullopt};
}

asio::awaitable<AuthResult> AuthClient::signUp(std::string email, std::string password,
                                               std::string emailRedirectTo) {
  std::string path = "/signup";
  if (!emailRedirectTo.empty()) path += "?redirect_to=" + formUrlEncode(emailRedirectTo);
  Reply reply = co_await call("POST", path, signUpBody(email, password, newCodeChallenge()));
  // A failed sign-up leaves no stored verifier behind.
  if (reply.error) {
    forgetCodeVerifier();
    co_return failedAuth(*reply.error);
  }
  AuthResult result;
  if (auto session = sessionFromBody(reply.body, client_.clock().unixSeconds())) {
    forgetCodeVerifier();  // confirmed at once: no code will come back
    adoptSession(*session, "SIGNED_IN");
    result.session = session;
    result.user = session->user;
  } else {
    result.user = reply.body.is_object() ? reply.body : json();
  }
  co_return result;
}

asio::awaitable<AuthResult> AuthClient::signInWithPassword(std::string email,
                                                           std::string password) {
  json body = {{"email", email}, {"password", password}, {"gotrue_meta_security", json::object()}};
  Reply reply = co_await call("POST", "/token?grant_type=password", std::move(body));
  if (reply.error) co_return failedAuth(*reply.error);
  auto session = sessionFromBody(reply.body, client_.clock().unixSeconds());
  // Status 200 marks an answer that arrived but held no usable session.
  if (!session) co_return failedAuth(BackendError{"Invalid session returned", "", "", "", 200});
  adoptSession(*session, "SIGNED_IN");
  co_return AuthResult{session->user, session, std::nullopt};
}

asio::awaitable<AuthResult> AuthClient::exchangeCodeForSession(std::string authCode) {
  std::optional<std::string> verifier = sessionStore_.loadCodeVerifier();
  if (!verifier) {
    co_return failedAuth(BackendError{"PKCE code verifier not found in storage",
                                      "pkce_code_verifier_not_found", "", "", 400});
  }
  Reply reply =
      co_await call("POST", "/token?grant_type=pkce", codeExchangeBody(authCode, *verifier));
  // The verifier is single use. It is dropped after any backend answer, success or refusal, but
  // kept when the backend was unreachable, so the same link can be tried again.
  if (!reply.error || !reply.error->unreachable()) forgetCodeVerifier();
  if (reply.error) co_return failedAuth(*reply.error);
  auto session = sessionFromBody(reply.body, client_.clock().unixSeconds());
  if (!session) co_return failedAuth(BackendError{"Invalid session returned", "", "", "", 200});
  adoptSession(*session, "SIGNED_IN");
  co_return AuthResult{session->user, session, std::nullopt};
}

// Concurrent refreshes are coalesced. The first caller creates a timer that never fires on its
// own, runs refreshOnce, stores the result and cancels the timer. Callers arriving meanwhile wait
// on that timer, ignore the cancellation error and return the stored result instead of sending the
// same refresh token again.
asio::awaitable<AuthResult> AuthClient::refreshSession() {
  if (refreshDone_) {
    // The local shared_ptr copy keeps the timer alive after the running refresh resets the member.
    auto done = refreshDone_;
    boost::system::error_code ignored;
    co_await done->async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    if (lastRefresh_) co_return *lastRefresh_;
  }
  auto executor = co_await asio::this_coro::executor;
  refreshDone_ =
      std::make_shared<asio::steady_timer>(executor, asio::steady_timer::time_point::max());
  AuthResult result = co_await refreshOnce();
  // The result is stored before the cancel, so every waiter finds it when it resumes.
  lastRefresh_ = result;
  auto done = std::move(refreshDone_);
  // The member is cleared before cancelling, so a caller arriving afterwards starts a new refresh
  // instead of waiting on a finished timer.
  refreshDone_.reset();
  done->cancel();
  co_return result;
}

asio::awaitable<AuthResult> AuthClient::refreshOnce() {
  // Without a session there is no refresh token: this fails with 400 and sends nothing.
  if (!session_) co_return failedAuth(BackendError{"Auth session missing!", "", "", "", 400});
  json body = {{"refresh_token", session_->refreshToken}};
  Reply reply = co_await call("POST", "/token?grant_type=refresh_token", std::move(body));
  if (reply.error) {
    // Only a 4xx refusal ends the session. A transport or server failure leaves it for a later
    // try.
    if (refreshTokenRefused(*reply.error)) dropSession();
    co_return failedAuth(*reply.error);
  }
  auto session = sessionFromBody(reply.body, client_.clock().unixSeconds());
  if (!session) co_return failedAuth(BackendError{"Invalid session returned", "", "", "", 200});
  adoptSession(*session, "TOKEN_REFRESHED");
  co_return AuthResult{session->user, session, std::nullopt};
}

asio::awaitable<std::optional<BackendError>> AuthClient::signOut() {
  std::optional<BackendError> error;
  if (session_) {
    // The global scope asks the backend to end the session. Its error, if any, is returned after
    // the local session is dropped regardless.
    Reply reply = co_await call("POST", "/logout?scope=global", json(), session_->accessToken);
    error = reply.error;
  }
  dropSession();
  co_return error;
}

asio::awaitable<UserResult> AuthClient::getUser() { co_return co_await userCall("GET", json()); }

asio::awaitable<UserResult> AuthClient::updateUser(json attributes) {
  co_return co_await userCall("PUT", std::move(attributes));
}

asio::awaitable<UserResult> AuthClient::userCall(std::string method, json body) {
  // accessToken() may refresh first. It returns "" when there is no session or a refusal during
  // that refresh ended it.
  std::string token = co_await accessToken();
  if (token.empty()) {
    co_return UserResult{json(), BackendError{"Auth session missing!", "", "", "", 400}};
  }
  Reply reply = co_await call(std::move(method), "/user", std::move(body), token);
  if (reply.error) co_return UserResult{json(), reply.error};
  // Only a different user object replaces the stored one, so an unchanged answer fires no
  // USER_UPDATED.
  if (session_ && reply.body.is_object() && reply.body != session_->user) {
    Session updated = *session_;
    updated.user = reply.body;
    adoptSession(std::move(updated), "USER_UPDATED");
  }
  co_return UserResult{reply.body, std::nullopt};
}

asio::awaitable<std::optional<BackendError>> AuthClient::resend(std::string type,
                                                                std::string email) {
  json body = {{"type", type}, {"email", email}, {"gotrue_meta_security", json::object()}};
  Reply reply = co_await call("POST", "/resend", std::move(body));
  co_return reply.error;
}

asio::awaitable<std::string> AuthClient::accessToken() {
  // A failed refresh is not reported here. The old token is still returned if the session survived
  // a network failure, and "" if a refusal dropped it.
  if (!session_) co_return std::string();
  if (nearExpiry()) co_await refreshSession();
  co_return session_ ? session_->accessToken : std::string();
}

asio::awaitable<void> AuthClient::autoRefreshTick() {
  // Does nothing unless the session is within the margin, so a frequent tick sends no requests
  // until then.
  if (nearExpiry()) co_await refreshSession();
}

}  // namespace quill
