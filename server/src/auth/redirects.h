// Which redirect targets the auth service follows after an e-mail link: the configured site's
// origin, or a loopback origin (any port); anything else falls back to the site URL, so a
// link can never send a user (and their tokens) to a foreign host. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quill::server {

// Returns `requested` when allowed, else `siteUrl` (possibly empty).
std::string allowedRedirect(std::string_view requested, std::string_view siteUrl);

}  // namespace quill::server
