// ChangeFeed (see change_feed.h).
#include "realtime/change_feed.h"

#include <algorithm>

namespace quill::server {

int ChangeFeed::subscribe(Listener listener) {
  std::lock_guard lock(mutex_);
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void ChangeFeed::unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ChangeFeed::publish(const CommittedChanges& committed) {
  if (committed.changes.empty()) return;
  std::lock_guard lock(mutex_);
  for (const auto& [id, listener] : listeners_) listener(committed);
}

}  // namespace quill::server
