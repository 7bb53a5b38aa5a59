// BatchedLog: every line arrives whole, in order, by the interval and at destruction.
#include "util/batched_log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace quill::server {
namespace {

using namespace std::chrono_literals;

// The sink runs on the writer thread while the test reads snapshot(), so both take this mutex.
struct Collected {
  std::mutex mutex;
  std::string text;
  BatchedLog::Write sink() {
    return [this](std::string_view batch) {
      std::lock_guard lock(mutex);
      text.append(batch);
    };
  }
  std::string snapshot() {
    std::lock_guard lock(mutex);
    return text;
  }
};

TEST(BatchedLogTest, LinesFromManyThreadsArriveWholeAndInOrderPerThread) {
  Collected out;
  {
    // Each line is about 6 to 8 bytes, so the 256-byte limit forces a flush roughly every 35 lines
    // instead of waiting for the interval.
    BatchedLog log(out.sink(), 5ms, 256);  // a small limit: many early batches
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 500; ++i) log.add("t" + std::to_string(t) + " " + std::to_string(i));
      });
    }
    for (auto& thread : threads) thread.join();
  }  // destruction writes the rest
  // next[t] is the index expected from thread t. Lines from different threads may interleave, but
  // each thread's lines must count up 0, 1, 2, and so on.
  std::vector<int> next(4, 0);
  size_t lines = 0;
  std::istringstream in(out.snapshot());
  for (std::string line; std::getline(in, line); ++lines) {
    ASSERT_EQ(line[0], 't') << line;
    // One digit is enough because t is 0 to 3. substr(3) skips the "tN " prefix.
    const int thread = line[1] - '0';
    ASSERT_EQ(line.substr(3), std::to_string(next[thread]++)) << "lines of one thread in order";
  }
  // The total is 4 threads times 500 lines, so no line was lost, split or repeated.
  EXPECT_EQ(lines, 2000u);
}

TEST(BatchedLogTest, AQueuedLineIsWrittenWithinTheIntervalWithoutMoreTraffic) {
  Collected out;
  BatchedLog log(out.sink(), 10ms);
  log.add("seul");
  // The loop polls for up to about 1 s (500 × 2 ms). One short line is far below the default 64
  // KiB limit, so only the interval timer can write it.
  for (int i = 0; i < 500 && out.snapshot().empty(); ++i) std::this_thread::sleep_for(2ms);
  EXPECT_EQ(out.snapshot(), "seul\n");
}

}  // namespace
}  // namespace quill::server
