// Fault injection on top of the real transport (see fault_transport.h). Pool threads.
#include "fault_transport.h"

namespace quill::testing {

FaultTransport::FaultTransport(HttpTransport& inner) : inner_(inner) {}

Result<HttpResponse> FaultTransport::send(const HttpRequest& request) {
  {
    std::lock_guard lock(mutex_);
    bool failNow = offline_ || (countdown_ > 0 && --countdown_ == 0) ||
                   (failTest_ && failTest_(request));
    if (failNow) return fail("offline", "Couldn't connect to server (injected)");
    delivered_.push_back(request.method + " " + request.url);
  }
  return inner_.send(request);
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

std::vector<std::string> FaultTransport::delivered() const {
  std::lock_guard lock(mutex_);
  return delivered_;
}

}  // namespace quill::testing
