// AuthClient speaks the backend's /auth/v1: sign-up (PKCE: the confirmation link hands back a
// code), the code exchange, password sign-in, token refresh (shortly before expiry, and when a
// request finds the token expired), sign-out, get and change user, resend. It owns the session,
// keeps it in the session store so a restart stays signed in, and announces "SIGNED_IN",
// "SIGNED_OUT", "TOKEN_REFRESHED", "USER_UPDATED" to its listeners. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend_result.h"
#include "backend/session.h"

namespace quill {

class BackendClient;

struct AuthResult {
  json user;                       // null when none came back
  std::optional<Session> session;  // set when the backend opened a session
  std::optional<BackendError> error;
};

struct UserResult {
  json user;  // null when nobody is signed in or the backend refused
  std::optional<BackendError> error;
};

using AuthListener = std::function<void(const std::string& event, const std::optional<Session>&)>;

class AuthClient {
 public:
  // A session this close to expiry is refreshed before it is used.
  static constexpr int64_t kRefreshMarginSeconds = 90;

  AuthClient(BackendClient& client, SessionStore& sessionStore);

  // Restores the session kept by an earlier run (no network); true when one was found.
  bool restoreSession();

  // Creates an account; the code verifier is kept until the confirmation link's code comes
  // back, unless the backend opens a session at once (SIGNED_IN).
  boost::asio::awaitable<AuthResult> signUp(std::string email, std::string password,
                                            std::string emailRedirectTo);
  // Trades the code of a confirmation link, with the verifier kept at sign-up, for a session
  // (SIGNED_IN). Fails without a kept verifier or when the backend refuses the pair; the
  // verifier is spent unless the backend could not be reached.
  boost::asio::awaitable<AuthResult> exchangeCodeForSession(std::string authCode);
  boost::asio::awaitable<AuthResult> signInWithPassword(std::string email, std::string password);
  // Exchanges the refresh token for a new session. A refusal other than a transport or server
  // failure ends the local session (SIGNED_OUT).
  boost::asio::awaitable<AuthResult> refreshSession();
  // Asks the backend to end the session, then removes it locally whatever the backend answered.
  boost::asio::awaitable<std::optional<BackendError>> signOut();
  // The current user as the backend knows it; error "Auth session missing!" without a session.
  boost::asio::awaitable<UserResult> getUser();
  boost::asio::awaitable<std::optional<BackendError>> resend(std::string type, std::string email);
  // Changes the signed-in user (PUT /user with `attributes`: password, current_password, data,
  // email); the session keeps the answered user (USER_UPDATED when it differs).
  boost::asio::awaitable<UserResult> updateUser(json attributes);
  // Removes the session here without asking the backend (its account is gone); SIGNED_OUT.
  void endLocalSession() { dropSession(); }

  // The local session (no network).
  const std::optional<Session>& getSession() const { return session_; }
  // The signed-in user's id, or "" when nobody is signed in (no network).
  std::string currentUserId() const;

  // A bearer for REST calls: the access token (refreshed first when close to expiry), or ""
  // when nobody is signed in.
  boost::asio::awaitable<std::string> accessToken();
  // Periodic tick: refreshes when the session is within the margin of its expiry.
  boost::asio::awaitable<void> autoRefreshTick();

  void onAuthStateChange(AuthListener listener);

 private:
  struct Reply {
    json body;
    std::optional<BackendError> error;
  };
  boost::asio::awaitable<Reply> call(std::string method, std::string path, json body,
                                     std::string bearer = "");
  boost::asio::awaitable<AuthResult> refreshOnce();
  // GET or PUT /user with the access token; the answered user replaces the session's.
  boost::asio::awaitable<UserResult> userCall(std::string method, json body);
  // The S256 challenge fields of a new kept verifier; none when it cannot be kept.
  json newCodeChallenge();
  void forgetCodeVerifier();
  void adoptSession(Session session, const std::string& event);
  void dropSession();
  void emit(const std::string& event);
  bool nearExpiry() const;

  BackendClient& client_;
  SessionStore& sessionStore_;
  std::optional<Session> session_;
  std::vector<AuthListener> listeners_;
  // Set while a refresh runs; later callers wait on it instead of spending the same token twice.
  std::shared_ptr<boost::asio::steady_timer> refreshDone_;
  std::optional<AuthResult> lastRefresh_;
};

// The error of a GoTrue answer: message = first of msg, message, error_description, error;
// code = code (when text) or error_code.
BackendError authErrorFromBody(int status, const json& body, const std::string& rawBody);

}  // namespace quill
