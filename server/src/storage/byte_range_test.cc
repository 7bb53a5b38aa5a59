// The Range header against an object's size: first, middle, suffix and open slices, clipping,
// unsatisfiable ranges and headers that are ignored (whole object).
#include "storage/byte_range.h"

#include <gtest/gtest.h>

#include <string>

namespace quill::server {
namespace {

// Each row gives a header, an object size and the expected result. The rows cover slices,
// clipping, unsatisfiable ranges and headers that fall back to the whole object, including a
// number too large for uint64_t.
TEST(ByteRangeTest, ReadsOneRangeAgainstTheSize) {
  using Kind = ByteRange::Kind;
  const struct {
    std::string header;
    uint64_t size;
    Kind kind;
    uint64_t first, last;
  } cases[] = {
      {"bytes=0-3", 10, Kind::Slice, 0, 3},
      {"bytes=2-5", 10, Kind::Slice, 2, 5},
      {"bytes=-3", 10, Kind::Slice, 7, 9},
      {"bytes=4-", 10, Kind::Slice, 4, 9},
      {"bytes=8-20", 10, Kind::Slice, 8, 9},
      {"bytes=-20", 10, Kind::Slice, 0, 9},
      {" bytes=9-9 ", 10, Kind::Slice, 9, 9},
      {"bytes=10-", 10, Kind::Unsatisfiable, 0, 0},
      {"bytes=10-12", 10, Kind::Unsatisfiable, 0, 0},
      {"bytes=-0", 10, Kind::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
      {"bytes=-5", 0, Kind::Unsatisfiable, 0, 0},
      {"bytes=5-2", 10, Kind::Whole, 0, 0},
      {"bytes=a-b", 10, Kind::Whole, 0, 0},
      {"bytes=-", 10, Kind::Whole, 0, 0},
      {"bytes=+1-2", 10, Kind::Whole, 0, 0},
      {"bytes=0-1,4-5", 10, Kind::Whole, 0, 0},
      {"items=0-3", 10, Kind::Whole, 0, 0},
      {"bytes=3", 10, Kind::Whole, 0, 0},
      {"", 10, Kind::Whole, 0, 0},
      {"bytes=99999999999999999999-", 10, Kind::Whole, 0, 0},
  };
  for (const auto& c : cases) {
    const ByteRange range = parseByteRange(c.header, c.size);
    EXPECT_EQ(range.kind, c.kind) << c.header;
    // first and last are compared only for slices; other kinds leave them unused.
    if (c.kind == Kind::Slice) {
      EXPECT_EQ(range.first, c.first) << c.header;
      EXPECT_EQ(range.last, c.last) << c.header;
    }
  }
}

}  // namespace
}  // namespace quill::server
