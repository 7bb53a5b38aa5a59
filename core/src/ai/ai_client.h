// AiClient speaks to the AI service of the backend (/api/ai/*, /api/embeddings/*, /api/search/*)
// as the signed-in user:
// the request carries the access token (renewed once when the service refuses it), and the
// service's answer comes back whole as {status, body} so the pages can tell a spent credit
// balance (429) from a refused session (401) or a refused command (4xx with its French reason).
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "backend/backend_client.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class AiClient {
 public:
  explicit AiClient(BackendClient& backend) : backend_(backend) {}

  // POSTs `body` to the service's `path` ("/api/ai/note-command"): {status, body} (body null
  // when the answer is not JSON). Fails with kNotAuthenticated when nobody is signed in and
  // kOffline when the backend is known to be out of reach or does not answer.
  boost::asio::awaitable<Result<json>> post(std::string path, json body);
  // POSTs a body of another type (a multipart form), answered as post() does.
  boost::asio::awaitable<Result<json>> postForm(std::string path, std::string contentType,
                                                std::string body);
  // GETs the service's `path`, answered as post() does.
  boost::asio::awaitable<Result<json>> get(std::string path);

 private:
  boost::asio::awaitable<Result<json>> send(HttpRequest request);

  BackendClient& backend_;
};

}  // namespace quill
