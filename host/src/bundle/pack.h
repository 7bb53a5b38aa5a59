// The pack: the UI bundle as one byte string, an index of (path, offset, sizes) followed by the
// brotli stream of every file, closed by a checksum of everything before it. The packer tool
// writes it at build time; the host reads it from the executable's read-only data at start.
// Pure functions, callable from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "quill/error.h"

namespace quill::host {

// One file as stored in the pack: its brotli stream and its uncompressed size.
struct PackEntry {
  std::string_view compressed;  // points into the pack bytes
  uint64_t rawSize = 0;
};

// Builds a pack from bundle paths ("/index.html") and their uncompressed bytes.
// `quality` is the brotli quality (0..11). Fails when a path does not begin with "/"
// or a file cannot be compressed.
Result<std::string> buildPack(const std::map<std::string, std::string>& files, int quality);

// Reads and checks a pack (magic, checksum, index bounds, unique paths). The entries point
// into `bytes`, which must outlive them. Fails with code "corrupt_pack" on any defect.
Result<std::map<std::string, PackEntry, std::less<>>> readPack(std::string_view bytes);

// Decompresses one entry; fails with "corrupt_pack" when the stream is broken or its size
// differs from the stored one.
Result<std::string> inflateEntry(const PackEntry& entry);

// Decompresses at most `limit` leading bytes of an entry (for content sniffing).
std::string inflatePrefix(const PackEntry& entry, size_t limit);

}  // namespace quill::host
