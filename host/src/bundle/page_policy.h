// The page policy of the application's pages, in both editions: a content security policy built
// from the bundle (scripts only from the application and the digests of the inline scripts its
// pages carry; connections only to the application itself, since the core makes every outside
// call; images from the application and the avatar services the pages show; no frames, no
// plugins), with nosniff, no referrer and no framing. Pure.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::host {

// "'sha256-<base64>'" for each inline <script> (one without a src attribute) of `html`.
std::vector<std::string> inlineScriptDigests(std::string_view html);

// The policy text. `self`: the application's own origin when 'self' may not cover it (the
// desktop's custom scheme), else empty.
std::string contentSecurityPolicy(const std::vector<std::string>& scriptDigests,
                                  std::string_view self = "");

// Every header a response of the application carries: the policy, nosniff, framing and
// referrer rules.
std::vector<std::pair<std::string, std::string>> pageSecurityHeaders(const std::string& policy);

}  // namespace quill::host
