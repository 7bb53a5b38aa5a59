// FaultTransport wraps the real HTTP transport and makes requests fail on purpose: the whole
// backend unreachable ("offline"), the Nth request from now, or every request a test picks;
// it can also refuse requests with an HTTP error or lose the answer after the server committed.
// Failures look exactly like the real transport's (Error "offline"). Called on pool threads.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "env/http_transport.h"

namespace quill::testing {

class FaultTransport : public HttpTransport {
 public:
  explicit FaultTransport(HttpTransport& inner);

  Result<HttpResponse> send(const HttpRequest& request) override;

  void setOffline(bool offline);
  // The `n`th request sent from now on (1 = the next one) fails.
  void failNth(int n);
  // Every request for which `test` is true fails (until cleared with an empty function).
  void failWhen(std::function<bool(const HttpRequest&)> test);
  // Every request for which `test` is true is answered with `status` and a PostgREST error
  // body {"code":"P0001","message":"Refused (injected)"} without reaching the server.
  void refuseWhen(std::function<bool(const HttpRequest&)> test, int status = 400);
  // Every request for which `test` is true reaches the server, but its answer is lost: the
  // caller sees the backend as unreachable after the server committed.
  void loseAnswerWhen(std::function<bool(const HttpRequest&)> test);
  // "METHOD url" of every request that reached the real transport, in order.
  std::vector<std::string> delivered() const;

 private:
  HttpTransport& inner_;
  mutable std::mutex mutex_;
  bool offline_ = false;
  int countdown_ = 0;
  std::function<bool(const HttpRequest&)> failTest_;
  std::function<bool(const HttpRequest&)> refuseTest_;
  int refuseStatus_ = 400;
  std::function<bool(const HttpRequest&)> loseTest_;
  std::vector<std::string> delivered_;
};

}  // namespace quill::testing
