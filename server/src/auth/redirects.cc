// Redirect allow-list (see redirects.h).
#include "auth/redirects.h"

#include <optional>

namespace quill::server {
namespace {

struct Origin {
  std::string scheme;
  std::string host;
  std::string port;
};

std::optional<Origin> originOf(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  Origin o{std::string(url.substr(0, sep)), "", ""};
  if (o.scheme != "http" && o.scheme != "https") return std::nullopt;
  const std::string_view rest = url.substr(sep + 3);
  // The authority ends at the first /, ? or #. An authority containing @, a backslash or a space
  // yields no origin, so the request falls back to the site URL.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find_first_of("@\\ ") != std::string_view::npos) {
    return std::nullopt;
  }
  // The last colon splits off the port unless it lies inside an IPv6 literal. "[::1]:3000" gives
  // host "[::1]" and port "3000", while "[::1]" alone stays whole as the host.
  const size_t colon = authority.rfind(':');
  const bool bracketed = authority.front() == '[';
  if (colon != std::string_view::npos && (!bracketed || authority[colon - 1] == ']')) {
    o.host = std::string(authority.substr(0, colon));
    o.port = std::string(authority.substr(colon + 1));
  } else {
    o.host = std::string(authority);
  }
  return o;
}

bool isLoopback(const std::string& host) {
  return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

}  // namespace

std::string allowedRedirect(std::string_view requested, std::string_view siteUrl) {
  const auto target = originOf(requested);
  // A request that does not parse as an http(s) origin falls back to the site URL.
  if (!target) return std::string(siteUrl);
  // Loopback hosts are accepted on any port, before the site URL is even parsed.
  if (isLoopback(target->host)) return std::string(requested);
  const auto site = originOf(siteUrl);
  // Scheme, host and port must all match as text. An unparsable siteUrl matches nothing.
  if (site && site->scheme == target->scheme && site->host == target->host &&
      site->port == target->port) {
    return std::string(requested);
  }
  return std::string(siteUrl);
}

}  // namespace quill::server
