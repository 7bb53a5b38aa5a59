// Cookie parsing and building, and the random tokens behind the two cookies.
#include "web/cookies.h"

#include <sys/random.h>

#include <stdexcept>

#include "quill/common/encoding.h"

namespace quill::host {
namespace {

// Max-Age 31536000 is 365 × 24 × 3600 seconds, one year. The cookie covers every path and is sent
// only on same-site requests.
constexpr std::string_view kCookieAttributes = "; Path=/; Max-Age=31536000; SameSite=Strict";

// Only spaces and tabs are trimmed.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Splits at ';' and trims each pair. The name is compared exactly, case included, and the first
// match wins. Pairs without '=' are skipped. Example: "a=1; b = 2" with name "b" gives "2".
std::optional<std::string> cookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    auto end = header.find(';');
    std::string_view pair = trim(header.substr(0, end));
    header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
    auto eq = pair.find('=');
    if (eq != std::string_view::npos && trim(pair.substr(0, eq)) == name) {
      return std::string(trim(pair.substr(eq + 1)));
    }
  }
  return std::nullopt;
}

std::string randomToken() {
  unsigned char bytes[32];
  size_t filled = 0;
  // getrandom may return fewer bytes than asked, so it loops until all 32 are filled. A failure
  // throws rather than returning partly filled bytes.
  while (filled < sizeof bytes) {
    ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) throw std::runtime_error("no random source");
    filled += size_t(n);
  }
  // 32 bytes give 64 hex digits, the exact length isValidToken accepts.
  return common::hexEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Uppercase hex and any other length are refused.
bool isValidToken(std::string_view token) {
  if (token.size() != 64) return false;
  for (char c : token) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// HttpOnly keeps the workspace id from page scripts. The CSRF cookie lacks it, so the page can
// read it and copy it into the X-Quill-CSRF header.
std::string workspaceCookie(std::string_view id) {
  return std::string(kWorkspaceCookie) + "=" + std::string(id) + std::string(kCookieAttributes) +
         "; HttpOnly";
}

std::string csrfCookie(std::string_view token) {
  return std::string(kCsrfCookie) + "=" + std::string(token) + std::string(kCookieAttributes);
}

// Differences are ORed over every byte with no early exit, so the time does not depend on where
// the tokens differ. Only the length check returns early.
bool tokensMatch(std::string_view a, std::string_view b) {
  if (a.empty() || a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace quill::host
