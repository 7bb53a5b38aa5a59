// ChangeFeed (see change_feed.h): listeners and the publication turns.
#include "realtime/change_feed.h"

#include <algorithm>

namespace quill::server {
namespace {

// Hands the turn to the next place when a publication ends, however it ends.
class TurnPassing {
 public:
  TurnPassing(uint64_t& published, std::condition_variable& turn)
      : published_(published), turn_(turn) {}
  ~TurnPassing() {
    ++published_;
    turn_.notify_all();
  }
  TurnPassing(const TurnPassing&) = delete;
  TurnPassing& operator=(const TurnPassing&) = delete;

 private:
  uint64_t& published_;
  std::condition_variable& turn_;
};

}  // namespace

int ChangeFeed::subscribe(Listener listener) {
  std::lock_guard lock(mutex_);
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void ChangeFeed::unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

uint64_t ChangeFeed::reserve() { return reserved_.fetch_add(1); }

void ChangeFeed::publish(uint64_t place, const CommittedChanges& committed) {
  std::unique_lock lock(mutex_);
  turn_.wait(lock, [&] { return published_ == place; });
  TurnPassing passing(published_, turn_);
  if (committed.changes.empty()) return;
  for (const auto& [id, listener] : listeners_) listener(committed);
}

}  // namespace quill::server
