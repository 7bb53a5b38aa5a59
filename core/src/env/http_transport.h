// The HTTP seam of the backend client: one blocking request/response call behind an interface,
// so tests can wrap the real transport with a fault-injecting layer (core/testing/).
// send() is called on the worker pool, never on the event loop; implementations are thread-safe.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quill/error.h"

namespace quill {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";  // GET, HEAD, POST, PATCH, DELETE, PUT
  std::string url;
  HttpHeaders headers;
  std::string body;
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;  // names lower-cased
  std::string body;
  // The first header with this (lower-case) name, or "".
  std::string header(std::string_view name) const;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends one request and waits for the answer. Any HTTP status is a success here; a failure to
  // reach the server (refused, timed out, DNS) is Error{ErrorCode::kOffline, <reason>}.
  virtual Result<HttpResponse> send(const HttpRequest& request) = 0;
};

// The real transport: libcurl, one easy handle per request.
std::unique_ptr<HttpTransport> makeCurlTransport(
    std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace quill
