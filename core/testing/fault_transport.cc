// Fault injection on top of the real transport (see fault_transport.h). Pool threads.
#include "fault_transport.h"

namespace quill::testing {

FaultTransport::FaultTransport(HttpTransport& inner) : inner_(inner) {}

// A zero rate short-circuits before the generator is used. The seeded sequence therefore advances
// only for draws that can matter.
bool FaultTransport::drawn(double rate) {
  return rate > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

// Checks run in a fixed order under the lock. Offline, countdown, failWhen and a random drop all
// fail before the server is reached. A refusal then answers locally. A lost answer is decided next
// and still delivered. Only delivered requests are recorded.
Result<HttpResponse> FaultTransport::send(const HttpRequest& request) {
  bool loseAnswer = false;
  {
    std::lock_guard lock(mutex_);
    // failNth(1) sets the countdown to 1, and the next request decrements it to 0 and fails. After
    // that it stays 0. While offline, the countdown is not decremented, because `||`
    // short-circuits.
    bool failNow = offline_ || (countdown_ > 0 && --countdown_ == 0) ||
                   (failTest_ && failTest_(request));
    // The random drop is drawn only for requests not already failing, so randomlyDropped_ counts
    // only drops the lossy link caused.
    if (!failNow && drawn(dropRate_)) {
      failNow = true;
      ++randomlyDropped_;
    }
    if (failNow) return fail(ErrorCode::kOffline, "Couldn't connect to server (injected)");
    if (refuseTest_ && refuseTest_(request)) {
      return HttpResponse{
          refuseStatus_,
          {{"content-type", "application/json"}},
          R"json({"code":"P0001","message":"Refused (injected)","details":null,"hint":null})json"};
    }
    loseAnswer = loseTest_ && loseTest_(request);
    if (!loseAnswer && drawn(loseRate_)) {
      loseAnswer = true;
      ++randomlyLost_;
    }
    delivered_.push_back(request.method + " " + request.url);
  }
  // Sent outside the lock, so pool threads can reach the server concurrently. With loseAnswer set,
  // the server still processes the request and only its response is discarded.
  auto response = inner_.send(request);
  if (loseAnswer) return fail(ErrorCode::kOffline, "Connection reset after sending (injected)");
  return response;
}

void FaultTransport::refuseWhen(std::function<bool(const HttpRequest&)> test, int status) {
  std::lock_guard lock(mutex_);
  refuseTest_ = std::move(test);
  refuseStatus_ = status;
}

void FaultTransport::loseAnswerWhen(std::function<bool(const HttpRequest&)> test) {
  std::lock_guard lock(mutex_);
  loseTest_ = std::move(test);
}

void FaultTransport::setOffline(bool offline) {
  std::lock_guard lock(mutex_);
  offline_ = offline;
}

void FaultTransport::failNth(int n) {
  std::lock_guard lock(mutex_);
  countdown_ = n;
}

void FaultTransport::failWhen(std::function<bool(const HttpRequest&)> test) {
  std::lock_guard lock(mutex_);
  failTest_ = std::move(test);
}

void FaultTransport::loseAtRandom(uint32_t seed, double dropRate, double loseRate) {
  std::lock_guard lock(mutex_);
  random_.seed(seed);
  dropRate_ = dropRate;
  loseRate_ = loseRate;
}

int FaultTransport::randomlyDropped() const {
  std::lock_guard lock(mutex_);
  return randomlyDropped_;
}

int FaultTransport::randomlyLost() const {
  std::lock_guard lock(mutex_);
  return randomlyLost_;
}

std::vector<std::string> FaultTransport::delivered() const {
  std::lock_guard lock(mutex_);
  return delivered_;
}

}  // namespace quill::testing
