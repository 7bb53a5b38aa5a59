// BatchedLog (see batched_log.h).
#include "util/batched_log.h"

namespace quill::server {

// writer_ is declared last, so the thread starts running run() only after the mutex, the queue and
// the settings exist.
BatchedLog::BatchedLog(Write write, std::chrono::milliseconds interval, size_t limit)
    : write_(std::move(write)), interval_(interval), limit_(limit), writer_([this] { run(); }) {}

BatchedLog::~BatchedLog() {
  {
    std::lock_guard lock(mutex_);
    // stopping_ is set under the lock so the wait predicate in run() cannot miss it. join() then
    // blocks until the final batch has been written.
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
}

void BatchedLog::add(std::string_view line) {
  bool full = false;
  {
    std::lock_guard lock(mutex_);
    queued_.append(line);
    queued_ += '\n';
    full = queued_.size() >= limit_;
  }
  // `full` is computed under the lock, but the notify happens after unlocking, so the woken writer
  // does not immediately block on the mutex.
  if (full) wake_.notify_one();
}

void BatchedLog::run() {
  std::string batch;
  std::unique_lock lock(mutex_);
  while (true) {
    // This wakes at each interval, or earlier on stop or when the queue reaches the limit. On a
    // quiet timeout the batch is empty and write_ is skipped.
    wake_.wait_for(lock, interval_, [this] { return stopping_ || queued_.size() >= limit_; });
    // The swap takes the whole queue in one step, and the write runs unlocked so add() never waits
    // on it.
    batch.swap(queued_);
    const bool last = stopping_;
    lock.unlock();
    if (!batch.empty()) write_(batch);
    batch.clear();
    lock.lock();
    // The loop ends only once stop has been seen and the queue is empty, so lines added during the
    // last write get one more pass.
    if (last && queued_.empty()) return;
  }
}

}  // namespace quill::server
