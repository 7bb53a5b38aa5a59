// What the web edition answers: requests naming one of its own hosts (loopback names on its
// port, or the address given with --host) and, when they carry an Origin, coming from a page of
// one of those hosts; so a page of another site whose name was rebound to 127.0.0.1 gets 403.
// And the limit on new browser workspaces: a few per client address in a window of time and a
// total, old workspaces never used being removed first. Pure apart from the clock given.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quill::host {

// "127.0.0.1:<port>", "localhost:<port>", "[::1]:<port>" and "<listenHost>:<port>" (also
// without the port when it is 80).
std::vector<std::string> servedHosts(const std::string& listenHost, uint16_t port);

// The Host header names a served host (case-insensitive).
bool hostAllowed(std::string_view host, const std::vector<std::string>& served);
// No Origin, or "http://<served host>".
bool originAllowed(std::string_view origin, const std::vector<std::string>& served);

bool isLoopbackAddress(std::string_view address);

// Counts the workspaces handed out per client address over a sliding window. Thread-safe.
class WorkspaceQuota {
 public:
  using Clock = std::chrono::steady_clock;
  WorkspaceQuota(size_t perAddress, Clock::duration window)
      : perAddress_(perAddress), window_(window) {}
  // True (and counted) when `address` may have one more workspace now.
  bool take(const std::string& address, Clock::time_point now = Clock::now());

 private:
  size_t perAddress_;
  Clock::duration window_;
  std::mutex mutex_;
  std::map<std::string, std::deque<Clock::time_point>> given_;
};

}  // namespace quill::host
