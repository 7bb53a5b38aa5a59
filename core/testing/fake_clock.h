// A clock that stands still until a test moves it: token expiry without waiting an hour.
// Read on the event loop; moved by the test between steps.
#pragma once

#include <atomic>

#include "env/clock.h"

namespace quill::testing {

class FakeClock : public Clock {
 public:
  FakeClock() : now_(std::chrono::system_clock::now().time_since_epoch().count()) {}
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(now_.load()));
  }
  void advance(std::chrono::seconds by) {
    now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by).count();
  }

 private:
  std::atomic<std::chrono::system_clock::rep> now_;
};

}  // namespace quill::testing
