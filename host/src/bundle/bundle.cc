// Bundle lookup: one exact-match probe per candidate key, a Debug record for each fallback
// step and an Error record when nothing resolves; decompression happens per request.
#include "bundle/bundle.h"

#include <algorithm>

#include "bundle/page_policy.h"
#include "bundle/resolve.h"
#include "log/log.h"

namespace quill::host {
namespace {
// Enough bytes for content sniffing: the furthest signature in resolve.cc's table ends at byte 12.
constexpr size_t kSniffBytes = 16;
}

Bundle::Bundle(Entries entries) : entries_(std::move(entries)) {
  for (const auto& [key, entry] : entries_) {
    // Only pages carry inline scripts; each is decompressed once here, and a page whose stream
    // fails to inflate contributes no digests.
    if (!key.ends_with(".html")) continue;
    auto bytes = inflateEntry(entry);
    if (!bytes) continue;
    // Each digest is kept once, in the order first seen, so a script shared by several pages adds
    // one policy entry.
    for (std::string& digest : host::inlineScriptDigests(*bytes)) {
      if (std::find(scriptDigests_.begin(), scriptDigests_.end(), digest) == scriptDigests_.end())
        scriptDigests_.push_back(std::move(digest));
    }
  }
}

Result<Bundle> Bundle::load(std::string_view pack) {
  auto entries = readPack(pack);
  if (!entries) return tl::unexpected(entries.error());
  return Bundle(std::move(*entries));
}

Result<Bundle::Entries::const_iterator> Bundle::resolve(std::string_view requestPath) const {
  auto keys = candidateKeys(requestPath);
  // Example: "/login" misses the key "/login", logs a Debug record naming "/login.html" as the
  // next try, then matches it.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (auto it = entries_.find(keys[i]); it != entries_.end()) return it;
    if (i + 1 < keys.size()) logDebug("[Bundle] missing " + keys[i] + ", trying " + keys[i + 1]);
  }
  // Reached only when every candidate, including the root-page fallback, is absent.
  logError("[Bundle] not found: " + std::string(requestPath));
  return fail(ErrorCode::kNotFound, "not found");
}

Result<BundleFile> Bundle::get(std::string_view requestPath) const {
  auto it = resolve(requestPath);
  if (!it) return tl::unexpected(it.error());
  auto bytes = inflateEntry((*it)->second);
  if (!bytes) return tl::unexpected(bytes.error());
  std::string mime = mimeTypeFor((*it)->first, std::string_view(*bytes).substr(0, kSniffBytes));
  return BundleFile{(*it)->first, std::move(mime), std::move(*bytes), false};
}

Result<BundleFile> Bundle::getCompressed(std::string_view requestPath) const {
  auto it = resolve(requestPath);
  if (!it) return tl::unexpected(it.error());
  const PackEntry& entry = (*it)->second;
  // Only the leading bytes are decompressed to pick the MIME type; the stored stream is copied out
  // unchanged.
  std::string mime = mimeTypeFor((*it)->first, inflatePrefix(entry, kSniffBytes));
  return BundleFile{(*it)->first, std::move(mime), std::string(entry.compressed), true};
}

}  // namespace quill::host
