// AccountPresence: whether the account behind an access token still exists, for the check every
// signed-in request makes. A lookup's "yes" is trusted for a short while, so a busy client does
// not pay a database read per request; an account removed through this server is known gone at
// once. A server sharing a PostgreSQL database with others sees their removals within
// `trustFor`. Any thread.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quill::server {

class AccountPresence {
 public:
  // Reads the account store; called without any lock held, never inside a storage transaction.
  using Lookup = std::function<bool(const std::string& userId)>;

  AccountPresence(Lookup lookup, std::chrono::milliseconds trustFor, size_t capacity = 100000);

  bool exists(const std::string& userId);
  // The account was removed here: its tokens fail from now on.
  void forget(const std::string& userId);

 private:
  using Clock = std::chrono::steady_clock;

  Lookup lookup_;
  Clock::duration trustFor_;
  size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, Clock::time_point> confirmedAt_;
  std::unordered_set<std::string> removed_;
};

}  // namespace quill::server
