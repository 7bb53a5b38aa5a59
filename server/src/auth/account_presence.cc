// AccountPresence (see account_presence.h).
#include "auth/account_presence.h"

namespace quill::server {

AccountPresence::AccountPresence(Lookup lookup, std::chrono::milliseconds trustFor, size_t capacity)
    : lookup_(std::move(lookup)), trustFor_(trustFor), capacity_(capacity) {}

// A removed account stays false, since no method here erases from removed_. A confirmation younger
// than trustFor_ answers without a lookup.
bool AccountPresence::exists(const std::string& userId) {
  {
    std::lock_guard lock(mutex_);
    if (removed_.count(userId)) return false;
    const auto confirmed = confirmedAt_.find(userId);
    if (confirmed != confirmedAt_.end() && Clock::now() - confirmed->second < trustFor_) {
      return true;
    }
  }
  // The lookup runs outside the lock, so a slow read blocks no other caller; two callers may then
  // both look up the same user. A "no" is not cached.
  const bool found = lookup_(userId);
  std::lock_guard lock(mutex_);
  // A removal that happened during the lookup wins over what the lookup saw.
  if (!found || removed_.count(userId)) return false;
  // A full cache is cleared whole, so the next requests all pay a lookup.
  if (confirmedAt_.size() >= capacity_) confirmedAt_.clear();
  confirmedAt_[userId] = Clock::now();
  return true;
}

void AccountPresence::forget(const std::string& userId) {
  std::lock_guard lock(mutex_);
  confirmedAt_.erase(userId);
  removed_.insert(userId);
}

}  // namespace quill::server
