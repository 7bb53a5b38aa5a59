// The UI bundle table: every file of the UI, kept brotli-compressed as packed at build time and
// decompressed on demand when a request resolves to it. Built once at start, read-only after,
// so any thread may call it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/pack.h"
#include "quill/error.h"

namespace quill::host {

// A file ready to serve: uncompressed bytes (or the stored brotli stream) and its MIME type.
struct BundleFile {
  std::string key;  // the bundle path it resolved to ("/index.html")
  std::string mimeType;
  std::string bytes;
  bool brotli = false;  // true when `bytes` is still the brotli stream
};

class Bundle {
 public:
  // Reads the pack; fails with "corrupt_pack" when it is damaged. `pack` must outlive this.
  static Result<Bundle> load(std::string_view pack);

  // Resolves a request path (query removed) to a file, trying the fallbacks in order.
  // Fails with code "not_found", message "not found", when nothing matches.
  Result<BundleFile> get(std::string_view requestPath) const;
  // The same, but keeps the stored brotli stream instead of decompressing it.
  Result<BundleFile> getCompressed(std::string_view requestPath) const;

  size_t size() const { return entries_.size(); }
  // The digests of the inline scripts of every page ("'sha256-...'"), for the page policy.
  const std::vector<std::string>& inlineScriptDigests() const { return scriptDigests_; }

 private:
  using Entries = std::map<std::string, PackEntry, std::less<>>;
  explicit Bundle(Entries entries);
  Result<Entries::const_iterator> resolve(std::string_view requestPath) const;

  Entries entries_;
  std::vector<std::string> scriptDigests_;
};

// The pack embedded in this executable (empty when the executable carries none).
std::string_view embeddedPack();

}  // namespace quill::host
