// Bridge methods auth.*: sign-up, the confirmation code exchange, sign-in, sign-out, get user,
// get session, resend.
// Tokens never leave the core: sessions are answered as {user, expires_at}. Event loop only.
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "bridge/bridge_methods.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Yields the session's public view, or JSON null when there is no session, so replies always carry
// a "session" key, even when signed out.
json publicSession(const std::optional<Session>& session) {
  return session ? session->publicView() : json();
}

// A backend error turns the whole reply into a failure. Otherwise the reply is {user, session}.
// For example, a sign-up that the backend does not confirm at once has no session, so it answers
// {user, session: null}.
Result<json> authReply(const AuthResult& result) {
  if (result.error) return tl::unexpected(backendError(*result.error));
  return json{{"user", result.user}, {"session", publicSession(result.session)}};
}

}  // namespace

void registerAuthMethods(MethodTable& table, BackendClient& backend) {
  // Every handler captures this reference, so the backend's AuthClient must outlive the method
  // table.
  AuthClient& auth = backend.auth();
  table.bind("auth.signUp", "Creates an account (signed in when the backend confirms at once)",
             {arg("email", ArgType::kString), arg("password", ArgType::kString),
              optionalArg("emailRedirectTo", ArgType::kString, "")},
             [&auth](Args a) -> asio::awaitable<Result<json>> {
               // When emailRedirectTo is omitted, the empty-string fallback from its spec is
               // passed on unchanged.
               co_return authReply(co_await auth.signUp(a.text("email"), a.text("password"),
                                                        a.text("emailRedirectTo")));
             });
  table.bind("auth.exchangeCodeForSession",
             "Trades the code of a confirmation link for a session (signed in)",
             {arg("authCode", ArgType::kString)}, [&auth](Args a) -> asio::awaitable<Result<json>> {
               co_return authReply(co_await auth.exchangeCodeForSession(a.text("authCode")));
             });
  table.bind("auth.signInWithPassword", "Signs in with e-mail and password",
             {arg("email", ArgType::kString), arg("password", ArgType::kString)},
             [&auth](Args a) -> asio::awaitable<Result<json>> {
               co_return authReply(co_await auth.signInWithPassword(a.text("email"),
                                                                    a.text("password")));
             });
  table.bind("auth.signOut", "Ends the session here whatever the backend answers", {},
             [&auth](Args) -> asio::awaitable<Result<json>> {
               // The outcome of signOut is not inspected, so this method answers null whatever
               // happens.
               co_await auth.signOut();
               co_return json();
             });
  table.bind("auth.getUser", "The signed-in user as the backend knows it, or null", {},
             [&auth](Args) -> asio::awaitable<Result<json>> {
               // With no local session, the answer is {user: null} without asking the backend at
               // all.
               if (!auth.getSession()) co_return json{{"user", nullptr}};
               UserResult result = co_await auth.getUser();
               // When the backend refuses, the call fails instead of answering a null user.
               if (result.error) co_return tl::unexpected(backendError(*result.error));
               co_return json{{"user", result.user}};
             });
  table.bind("auth.getSession", "The local session {user, expires_at}, or null", {},
             [&auth](Args) -> asio::awaitable<Result<json>> {
               // Purely local: this reads the cached session and makes no backend call.
               co_return json{{"session", publicSession(auth.getSession())}};
             });
  table.bind("auth.resend", "Sends the confirmation mail again",
             {arg("type", ArgType::kString), arg("email", ArgType::kString)},
             [&auth](Args a) -> asio::awaitable<Result<json>> {
               // resend yields an optional error. An empty result means the mail was sent, and the
               // answer is then null.
               auto error = co_await auth.resend(a.text("type"), a.text("email"));
               if (error) co_return tl::unexpected(backendError(*error));
               co_return json();
             });
}

}  // namespace quill
