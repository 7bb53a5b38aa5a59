// Byte ranges of a download: reads one `Range: bytes=…` header against an object's size and
// says whether to send the whole object, one slice (206) or refuse the range (416).
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace quill::server {

struct ByteRange {
  enum class Kind { Whole, Slice, Unsatisfiable };
  Kind kind = Kind::Whole;
  uint64_t first = 0;  // Slice only: first and last byte, both included
  uint64_t last = 0;
};

// `bytes=a-b`, `bytes=a-` and `bytes=-n` select one slice (b is clipped to the object's end).
// A first byte past the end, `bytes=-0` and any range of an empty object are Unsatisfiable.
// An absent, malformed or multi-range header (or another unit) means the whole object.
ByteRange parseByteRange(std::string_view header, uint64_t size);

}  // namespace quill::server
