// FaultTransport wraps the real HTTP transport and makes requests fail on purpose: the whole
// backend unreachable ("offline"), the Nth request from now, every request a test picks, or a
// random share of requests drawn from a seeded generator (a lossy link); it can also refuse
// requests with an HTTP error or lose the answer after the server committed. Failures look
// exactly like the real transport's (Error "offline"). Called on pool threads (thread-safe).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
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
  // A lossy link: from now on each request is dropped before it reaches the server with
  // probability `dropRate`, or else has its answer lost after the server committed with
  // probability `loseRate`, drawn from a generator seeded with `seed`. Rates of 0 turn it off.
  void loseAtRandom(uint32_t seed, double dropRate, double loseRate);
  // How many requests the lossy link dropped and how many answers it lost so far.
  int randomlyDropped() const;
  int randomlyLost() const;
  // "METHOD url" of every request that reached the real transport, in order.
  std::vector<std::string> delivered() const;

 private:
  bool drawn(double rate);  // under mutex_
  HttpTransport& inner_;
  mutable std::mutex mutex_;
  bool offline_ = false;
  int countdown_ = 0;
  std::function<bool(const HttpRequest&)> failTest_;
  std::function<bool(const HttpRequest&)> refuseTest_;
  int refuseStatus_ = 400;
  std::function<bool(const HttpRequest&)> loseTest_;
  std::mt19937 random_;
  double dropRate_ = 0;
  double loseRate_ = 0;
  int randomlyDropped_ = 0;
  int randomlyLost_ = 0;
  std::vector<std::string> delivered_;
};

}  // namespace quill::testing
