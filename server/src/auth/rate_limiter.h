// A fixed-window rate limiter keyed by text (an address or an e-mail): at most `limit`
// attempts per key in each window; a new window starts afresh, so nothing is locked for good.
// Thread-safe: worker threads of the auth service share one instance.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace quill::server {

class RateLimiter {
 public:
  RateLimiter(int64_t limit, int64_t windowMicros) : limit_(limit), window_(windowMicros) {}

  // Counts one attempt for `key` at `nowMicros`; false when the key is over its limit.
  bool allow(const std::string& key, int64_t nowMicros);

 private:
  struct Window {
    int64_t start = 0;
    int64_t count = 0;
  };
  void dropExpired(int64_t nowMicros);

  const int64_t limit_;
  const int64_t window_;
  std::mutex mutex_;
  std::map<std::string, Window> windows_;
};

}  // namespace quill::server
