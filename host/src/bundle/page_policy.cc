// Page policy: inline-script digests and the policy headers (see page_policy.h). Pure.
#include "bundle/page_policy.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace quill::host {
namespace {

// The avatar services whose pictures the pages show (profile, repository link previews).
constexpr const char* kAvatarSources =
    "https://www.gravatar.com https://secure.gravatar.com https://avatars.githubusercontent.com "
    "https://gitlab.com";

// Byte-wise ASCII folding keeps the length, so offsets found in the folded copy index the original
// html too.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

std::string sha256Source(std::string_view content) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(content.data()),
                     content.size());
  // The encoded-length macro includes the terminating NUL that sodium_bin2base64 writes.
  char text[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(text, sizeof text, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  // Wraps the base64 digest in the quoted 'sha256-...' source form the policy takes.
  return std::string("'sha256-") + text + "'";
}

}  // namespace

std::vector<std::string> inlineScriptDigests(std::string_view html) {
  std::vector<std::string> digests;
  // Tags are searched case-insensitively in the folded copy, but each digest is taken from the
  // original text, since the browser hashes the script as written.
  const std::string folded = lower(html);
  for (size_t at = 0; (at = folded.find("<script", at)) != std::string::npos;) {
    const size_t tagEnd = folded.find('>', at);
    // An opening tag or a script with no end stops the scan; scripts found so far are kept.
    if (tagEnd == std::string::npos) break;
    const size_t close = folded.find("</script", tagEnd);
    if (close == std::string::npos) break;
    const std::string_view tag = std::string_view(folded).substr(at, tagEnd - at);
    // A script counts as external when src= follows a space, tab or newline inside its opening
    // tag.
    const bool external = tag.find(" src=") != std::string_view::npos ||
                          tag.find("\tsrc=") != std::string_view::npos ||
                          tag.find("\nsrc=") != std::string_view::npos;
    if (!external) digests.push_back(sha256Source(html.substr(tagEnd + 1, close - tagEnd - 1)));
    // Scanning resumes at the closing tag, so a "<script" inside a script's body is not taken for
    // a new tag.
    at = close;
  }
  return digests;
}

std::string contentSecurityPolicy(const std::vector<std::string>& scriptDigests,
                                  std::string_view self) {
  std::string own = "'self'";
  if (!self.empty()) own += " " + std::string(self);
  std::string scripts = own;
  // Inline scripts are admitted only by their digests, appended after the own sources.
  for (const std::string& digest : scriptDigests) scripts += " " + digest;
  return "default-src " + own + "; script-src " + scripts + "; style-src " + own +
         " 'unsafe-inline'; img-src " + own + " data: blob: " + kAvatarSources + "; media-src " +
         own + " blob:; font-src " + own + " data:; connect-src " + own + " blob:; worker-src " +
         own + "; manifest-src " + own +
         "; frame-src 'none'; object-src 'none'; base-uri 'self'; form-action 'self'; "
         "frame-ancestors 'none'";
}

// The policy text is passed through unchanged; the other three headers are fixed.
std::vector<std::pair<std::string, std::string>> pageSecurityHeaders(const std::string& policy) {
  return {{"Content-Security-Policy", policy},
          {"X-Content-Type-Options", "nosniff"},
          {"X-Frame-Options", "DENY"},
          {"Referrer-Policy", "no-referrer"}};
}

}  // namespace quill::host
