// Host, Origin and workspace quota checks of the web edition (see request_guard.h).
#include "web/request_guard.h"

#include <algorithm>
#include <cctype>

namespace quill::host {
namespace {

// ASCII case-insensitive comparison. The chars are cast to unsigned char because tolower needs
// values representable as unsigned char.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::vector<std::string> servedHosts(const std::string& listenHost, uint16_t port) {
  // Loopback names are always answered, whatever address was given to listen on.
  std::vector<std::string> names = {"127.0.0.1", "localhost", "[::1]"};
  if (listenHost.find(':') != std::string::npos && listenHost.front() != '[') {
    names.push_back("[" + listenHost + "]");  // an IPv6 address
  } else if (listenHost != "0.0.0.0") {
    names.push_back(listenHost);
  }
  std::vector<std::string> hosts;
  for (const std::string& name : names) {
    hosts.push_back(name + ":" + std::to_string(port));
    // For port 80, Host headers may omit the port, so the bare name is accepted too.
    if (port == 80) hosts.push_back(name);
  }
  return hosts;
}

bool hostAllowed(std::string_view host, const std::vector<std::string>& served) {
  return std::any_of(served.begin(), served.end(),
                     [&](const std::string& name) { return sameText(host, name); });
}

bool originAllowed(std::string_view origin, const std::vector<std::string>& served) {
  // A request without an Origin header passes. Only present origins are checked.
  if (origin.empty()) return true;
  constexpr std::string_view kScheme = "http://";
  if (origin.size() <= kScheme.size() || !sameText(origin.substr(0, kScheme.size()), kScheme)) {
    return false;
  }
  return hostAllowed(origin.substr(kScheme.size()), served);
}

bool isLoopbackAddress(std::string_view address) {
  return address == "localhost" || address == "::1" || address == "[::1]" ||
         address.starts_with("127.");
}

// Sliding window: timestamps at least one window old are dropped, then the request is refused once
// the count reaches perAddress. With 3 per 10 minutes, a fourth request within 10 minutes fails
// until the oldest ages out. Emptied entries stay in the map.
bool WorkspaceQuota::take(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto& times = given_[address];
  while (!times.empty() && now - times.front() >= window_) times.pop_front();
  if (times.size() >= perAddress_) return false;
  times.push_back(now);
  return true;
}

}  // namespace quill::host
