// Requests to the AI service (see ai_client.h). Event loop only.
#include "ai/ai_client.h"

#include "backend/auth_client.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;

// Serialises `body` as compact JSON and hands the request to send(), which does the session and
// connectivity checks. The path is appended as given to the configured backend URL.
asio::awaitable<Result<json>> AiClient::post(std::string path, json body) {
  HttpRequest request{"POST",
                      backend_.config().url + path,
                      {{"Content-Type", "application/json"}},
                      body.dump()};
  co_return co_await send(std::move(request));
}

// Works like post(), but the body goes out unchanged under the caller's content type, so a
// multipart form keeps its boundary.
asio::awaitable<Result<json>> AiClient::postForm(std::string path, std::string contentType,
                                                 std::string body) {
  HttpRequest request{"POST",
                      backend_.config().url + path,
                      {{"Content-Type", contentType}},
                      std::move(body)};
  co_return co_await send(std::move(request));
}

asio::awaitable<Result<json>> AiClient::get(std::string path) {
  HttpRequest request{"GET", backend_.config().url + path, {}, ""};
  co_return co_await send(std::move(request));
}

asio::awaitable<Result<json>> AiClient::send(HttpRequest request) {
  // The signed-in check comes first, so a signed-out user gets kNotAuthenticated even while
  // offline.
  if (backend_.auth().currentUserId().empty()) co_return tl::unexpected(notAuthenticated());
  // Known to be out of reach: answer at once rather than hold a worker until the time-out.
  if (!backend_.isOnline()) {
    co_return fail(ErrorCode::kOffline, "Service IA injoignable : vous êtes hors ligne.");
  }
  auto response = co_await backend_.sendAsUser(std::move(request));
  if (!response) {
    // A refused session is passed through as it came, so the pages can tell it apart. Every other
    // send failure is reported as kOffline with its message.
    if (response.error().code == ErrorCode::kNotAuthenticated)
      co_return tl::unexpected(response.error());
    co_return fail(ErrorCode::kOffline, response.error().message);
  }
  // Parsing without exceptions turns a non-JSON body, such as an HTML error page, into a discarded
  // value, which becomes null. The HTTP status is still returned.
  json answer = json::parse(response->body, nullptr, false);
  co_return json{{"status", response->status},
                 {"body", answer.is_discarded() ? json() : std::move(answer)}};
}

}  // namespace quill
