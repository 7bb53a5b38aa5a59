// Fixed-window rate limiter (see rate_limiter.h).
#include "auth/rate_limiter.h"

namespace quill::server {

bool RateLimiter::allow(const std::string& key, int64_t nowMicros) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Past 10000 keys, windows that have ended are swept before inserting, so the map does not keep
  // stale keys.
  if (windows_.size() > 10000) dropExpired(nowMicros);
  Window& w = windows_.try_emplace(key, Window{nowMicros, 0}).first->second;
  // The end of a window is detected lazily here. With a window of 1000 started at 10, an attempt
  // at 1010 resets the count, while one at 1009 does not.
  if (nowMicros - w.start >= window_) w = Window{nowMicros, 0};
  // A refused attempt does not raise the count, so the key is free again once its window ends.
  if (w.count >= limit_) return false;
  ++w.count;
  return true;
}

void RateLimiter::dropExpired(int64_t nowMicros) {
  for (auto it = windows_.begin(); it != windows_.end();) {
    it = nowMicros - it->second.start >= window_ ? windows_.erase(it) : std::next(it);
  }
}

}  // namespace quill::server
