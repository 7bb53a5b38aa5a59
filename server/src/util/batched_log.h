// BatchedLog: log lines written in batches by a background thread, so a request never waits on
// the log file: a line is queued, and the queue is written every `interval`, at once when it
// passes `limit` bytes, and on destruction. Lines stay whole and in order. Lines queued in the
// last interval are lost if the process crashes. add() from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quill::server {

class BatchedLog {
 public:
  using Write = std::function<void(std::string_view batch)>;  // one or more whole lines

  BatchedLog(Write write, std::chrono::milliseconds interval, size_t limit = 64 * 1024);
  ~BatchedLog();  // writes what is queued
  BatchedLog(const BatchedLog&) = delete;
  BatchedLog& operator=(const BatchedLog&) = delete;

  void add(std::string_view line);  // without the newline

 private:
  void run();

  Write write_;
  std::chrono::milliseconds interval_;
  size_t limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string queued_;
  bool stopping_ = false;
  std::thread writer_;  // last: starts once everything above exists
};

}  // namespace quill::server
