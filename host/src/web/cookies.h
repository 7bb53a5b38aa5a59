// Cookies and ids of the web edition: reading the Cookie header, writing Set-Cookie values,
// and the random browser-workspace ids that name folders (checked strictly before any use).
// Pure functions apart from the system's random source; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::host {

inline constexpr std::string_view kWorkspaceCookie = "quill_ws";
inline constexpr std::string_view kCsrfCookie = "quill_csrf";
inline constexpr std::string_view kCsrfHeader = "X-Quill-CSRF";

// The value of cookie `name` in a Cookie header ("a=1; b=2"), if present.
std::optional<std::string> cookieValue(std::string_view header, std::string_view name);

// 256 random bits as 64 lowercase hex digits.
std::string randomToken();

// True only for exactly 64 lowercase hex digits: safe to use as a folder name.
bool isValidToken(std::string_view token);

// "quill_ws=...; Path=/; Max-Age=...; SameSite=Strict; HttpOnly" and the page-readable
// "quill_csrf=...; Path=/; Max-Age=...; SameSite=Strict".
std::string workspaceCookie(std::string_view id);
std::string csrfCookie(std::string_view token);

// Constant-time comparison of two tokens (false when either is empty).
bool tokensMatch(std::string_view a, std::string_view b);

}  // namespace quill::host
