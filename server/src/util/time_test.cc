// Timestamp parsing and rendering: the ISO 8601 forms clients send and the two renderings.
#include "util/time.h"

#include <gtest/gtest.h>

namespace quill::server {
namespace {

TEST(TimeTest, ParsesClientFormsIntoOneInstant) {
  struct Case {
    const char* text;
    const char* table;
  };
  // "05:41+0530" shows an offset without a colon: 05:41 minus 5 h 30 is 00:11 UTC. ".1234567" is
  // cut to ".123456", not rounded. "1969…59.5" checks times before the epoch. ":60" rolls into
  // 2017-01-01.
  const Case cases[] = {
      {"2026-01-02T10:11:12.123Z", "2026-01-02T10:11:12.123000+00:00"},
      {"2026-01-02T10:11:12.1234567Z", "2026-01-02T10:11:12.123456+00:00"},
      {"2026-01-02T12:11:12+02:00", "2026-01-02T10:11:12.000000+00:00"},
      {"2026-01-02T05:41+0530", "2026-01-02T00:11:00.000000+00:00"},
      {"2026-01-02 10:11:12", "2026-01-02T10:11:12.000000+00:00"},
      {"2024-02-29", "2024-02-29T00:00:00.000000+00:00"},
      {"1969-12-31T23:59:59.5Z", "1969-12-31T23:59:59.500000+00:00"},
      {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00.000000+00:00"},
  };
  for (const auto& c : cases) {
    const auto micros = parseTimestamp(c.text);
    ASSERT_TRUE(micros) << c.text;
    EXPECT_EQ(formatTableTimestamp(*micros), c.table) << c.text;
  }
  EXPECT_EQ(formatAuthTimestamp(*parseTimestamp("2026-01-02T10:11:12Z")),
            "2026-01-02T10:11:12.000000Z");
}

TEST(TimeTest, RejectsWhatIsNotATimestamp) {
  for (const char* text :
       {"", "yesterday", "2026-13-01", "2023-02-29", "2026-01-02T25:00", "2026-01-02T10:11:12.Z",
        "2026-01-02T10:11:12+2", "2026-01-02x", "2026-01-02T10:11:12,5Z"}) {
    EXPECT_FALSE(parseTimestamp(text)) << text;
  }
}

}  // namespace
}  // namespace quill::server
