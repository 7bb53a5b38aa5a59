// Times the server's own password functions (Argon2id, the parameters sign-up and sign-in use)
// so the benchmark can tell how much of a sign-in is the hash and how much is the rest.
// Usage: server_bench_hash [ROUNDS]  (default 20). Prints median and minimum in ms for
// hashPassword and verifyPassword, one "name median_ms min_ms" line each. Main thread only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "auth/passwords.h"

namespace {

struct Timing {
  double medianMs;
  double minMs;
};

Timing timeRounds(int rounds, const std::function<void()>& work) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    ms.push_back(spent.count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front()};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quill::server;
  const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 20);
  const std::string password = "correct horse battery staple";
  const std::string encoded = hashPassword(password);
  const Timing hash = timeRounds(rounds, [&] { hashPassword(password); });
  const Timing verify = timeRounds(rounds, [&] {
    if (!verifyPassword(password, encoded)) std::abort();
  });
  std::printf("hashPassword %.2f %.2f\n", hash.medianMs, hash.minMs);
  std::printf("verifyPassword %.2f %.2f\n", verify.medianMs, verify.minMs);
  return 0;
}
