// The time source of the core: wall-clock time for timestamps and token expiry checks.
// Tests substitute a fake (core/testing/fake_clock.h) where timing matters.
// now() is called on the event loop.
#pragma once

#include <chrono>
#include <cstdint>

namespace quill {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
  // Seconds since the Unix epoch, the unit of a session's expires_at.
  int64_t unixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
  }
};

class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::now();
  }
};

}  // namespace quill
