// Bridge methods auth.*: sign-up, sign-in, sign-out, get user, get session, resend.
// Tokens never leave the core: sessions are answered as {user, expires_at}. Event loop only.
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "bridge/bridge_methods.h"

namespace quill {
namespace asio = boost::asio;
namespace {

json publicSession(const std::optional<Session>& session) {
  return session ? session->publicView() : json();
}

Result<json> authReply(const AuthResult& result) {
  if (result.error) return tl::unexpected(bridgeError(*result.error));
  return json{{"user", result.user}, {"session", publicSession(result.session)}};
}

}  // namespace

Error bridgeError(const BackendError& error) {
  if (error.unreachable()) return Error{"offline", error.message};
  return Error{"backend", error.message.empty() ? "Unknown error" : error.message};
}

void registerAuthMethods(MethodTable& table, BackendClient& backend) {
  AuthClient& auth = backend.auth();
  table.add("auth.signUp", [&auth](json args) -> asio::awaitable<Result<json>> {
    auto email = stringArg(args, "email");
    auto password = stringArg(args, "password");
    auto redirect = optionalStringArg(args, "emailRedirectTo");
    if (!email) co_return tl::unexpected(email.error());
    if (!password) co_return tl::unexpected(password.error());
    if (!redirect) co_return tl::unexpected(redirect.error());
    co_return authReply(co_await auth.signUp(*email, *password, redirect->value_or("")));
  });
  table.add("auth.signInWithPassword", [&auth](json args) -> asio::awaitable<Result<json>> {
    auto email = stringArg(args, "email");
    auto password = stringArg(args, "password");
    if (!email) co_return tl::unexpected(email.error());
    if (!password) co_return tl::unexpected(password.error());
    co_return authReply(co_await auth.signInWithPassword(*email, *password));
  });
  table.add("auth.signOut", [&auth](json) -> asio::awaitable<Result<json>> {
    co_await auth.signOut();  // the local session is gone whatever the backend answered
    co_return json();
  });
  table.add("auth.getUser", [&auth](json) -> asio::awaitable<Result<json>> {
    if (!auth.getSession()) co_return json{{"user", nullptr}};
    UserResult result = co_await auth.getUser();
    if (result.error) co_return tl::unexpected(bridgeError(*result.error));
    co_return json{{"user", result.user}};
  });
  table.add("auth.getSession", [&auth](json) -> asio::awaitable<Result<json>> {
    co_return json{{"session", publicSession(auth.getSession())}};
  });
  table.add("auth.resend", [&auth](json args) -> asio::awaitable<Result<json>> {
    auto type = stringArg(args, "type");
    auto email = stringArg(args, "email");
    if (!type) co_return tl::unexpected(type.error());
    if (!email) co_return tl::unexpected(email.error());
    auto error = co_await auth.resend(*type, *email);
    if (error) co_return tl::unexpected(bridgeError(*error));
    co_return json();
  });
}

}  // namespace quill
