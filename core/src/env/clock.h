// The time source of the core: wall-clock time for record timestamps and token expiry checks.
// Tests substitute a fake (core/testing/fake_clock.h) where timing matters.
// now() is called on the event loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quill {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
  // Seconds since the Unix epoch, the unit of a session's expires_at.
  int64_t unixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
  }
  // The current time as canonical UTC text "YYYY-MM-DDTHH:MM:SS.mmmZ", the form records hold.
  std::string isoNow() const;
};

class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::now();
  }
};

}  // namespace quill
