// ISO 8601 parsing and UTC rendering: the forms accepted under each syntax, the ones refused,
// instants before 1970 and across century leap rules, and the fraction cut to the digits asked.
#include "quill/common/time.h"

#include <gtest/gtest.h>

namespace quill::common {
namespace {

// Microseconds in one day (86,400 seconds × 1,000,000), the unit of epochMicros; the case tables
// write instants as whole days times this.
constexpr int64_t kDay = 86'400'000'000;

TEST(TimestampTest, ParsesIsoFormsIntoOneInstant) {
  struct Case {
    const char* text;
    int64_t micros;
    bool hasTime, hasZone;
  };
  // Forms covered: lowercase t and z, a space separator, offsets written +hh:mm, +hhmm and -hh, a
  // missing zone taken as UTC, and a seven-digit fraction truncated to 123456 microseconds, not
  // rounded. For example, 12:11:12+02:00 subtracts the offset and lands on 10:11:12Z, the same
  // instant as the Z row above it.
  const Case cases[] = {
      {"1970-01-01", 0, false, false},
      {"1970-01-01T00:00Z", 0, true, true},
      {"2000-03-01", 11'017 * kDay, false, false},
      {"1969-12-31T23:59:59.999999Z", -1, true, true},
      {"1969-12-31T23:59:59.5", -500'000, true, false},
      {"2026-01-02T10:11:12.1234567Z", 1'767'348'672'123'456, true, true},
      {"2026-01-02t12:11:12+02:00", 1'767'348'672'000'000, true, true},
      {"2026-01-02 05:41+0530", 1'767'312'660'000'000, true, true},
      {"2026-01-02T09:11:12-01", 1'767'348'672'000'000, true, true},
      {"2026-01-02T10:11:12.9z", 1'767'348'672'900'000, true, true},
      {"2000-02-29T00:00:00Z", 11'016 * kDay, true, true},
      {"0001-01-01", -719'162 * kDay, false, false},
  };
  for (const Case& c : cases) {
    const auto parsed = parseTimestamp(c.text);
    // ASSERT ends this test at the first text that fails to parse, so the dereferences below never
    // read an empty result.
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->epochMicros, c.micros) << c.text;
    EXPECT_EQ(parsed->hasTime, c.hasTime) << c.text;
    EXPECT_EQ(parsed->hasZone, c.hasZone) << c.text;
  }
}

TEST(TimestampTest, RefusesWhatIsNotATimestamp) {
  // Refused: single-digit months, two-digit years, out-of-range fields, February 29 in 2023 and in
  // 1900 (a century year not divisible by 400), an empty fraction, one-digit or out-of-range
  // offsets, a zone after a bare date, trailing text, and second 60 under the default syntax.
  for (const char* text : {"",
                           "yesterday",
                           "2026-1-02",
                           "26-01-02",
                           "2026-13-01",
                           "2026-00-10",
                           "2026-01-00",
                           "2023-02-29",
                           "1900-02-29",
                           "2026-04-31",
                           "2026-01-02T",
                           "2026-01-02T25:00",
                           "2026-01-02T10:60",
                           "2026-01-02T10",
                           "2026-01-02T10:11:12.Z",
                           "2026-01-02T10:11:12+2",
                           "2026-01-02T10:11:12+24:00",
                           "2026-01-02T10:11:12+05:60",
                           "2026-01-02T10:11:12+05:",
                           "2026-01-02x",
                           "2026-01-02Z",
                           "2026-01-02T10:11:12Zjunk",
                           "2026-01-02T10:11:60Z",
                           "31/01/2025"}) {
    EXPECT_FALSE(parseTimestamp(text)) << text;
  }
}

TEST(TimestampTest, SyntaxDecidesLeapSecondsAndTheDecimalComma) {
  // Under this syntax, second 60 is accepted and lands on the next second, here midnight of
  // 2017-01-01, while 61 is still refused. The decimal comma, which the default syntax accepts, is
  // refused here.
  const TimestampSyntax postgres{.leapSecond = true, .decimalComma = false};
  EXPECT_FALSE(parseTimestamp("2016-12-31T23:59:60Z"));
  EXPECT_EQ(parseTimestamp("2016-12-31T23:59:60Z", postgres)->epochMicros,
            parseTimestamp("2017-01-01T00:00:00Z")->epochMicros);
  EXPECT_FALSE(parseTimestamp("2016-12-31T23:59:61Z", postgres));
  EXPECT_EQ(parseTimestamp("2026-01-02T10:11:12,25Z")->epochMicros,
            parseTimestamp("2026-01-02T10:11:12.25Z")->epochMicros);
  EXPECT_FALSE(parseTimestamp("2026-01-02T10:11:12,25Z", postgres));
}

TEST(TimestampTest, FormatsUtcTextWithTheFractionCut) {
  struct Case {
    int64_t micros;
    int digits;
    const char* zone;
    const char* text;
  };
  // The zone text is appended verbatim to a UTC rendering. The fraction is cut, not rounded:
  // .999999 at one digit gives .9. Minus one microsecond gives 23:59:59.999 on the previous day,
  // so negative values floor to the earlier instant.
  const Case cases[] = {
      {0, 3, "Z", "1970-01-01T00:00:00.000Z"},
      {1'767'348'672'123'456, 3, "Z", "2026-01-02T10:11:12.123Z"},
      {1'767'348'672'123'456, 6, "+00:00", "2026-01-02T10:11:12.123456+00:00"},
      {1'767'348'672'999'999, 1, "Z", "2026-01-02T10:11:12.9Z"},
      {-1, 3, "Z", "1969-12-31T23:59:59.999Z"},
      {-kDay, 6, "Z", "1969-12-31T00:00:00.000000Z"},
      {11'016 * kDay + kDay - 1, 6, "Z", "2000-02-29T23:59:59.999999Z"},
      {-719'162 * kDay, 3, "Z", "0001-01-01T00:00:00.000Z"},
      {2'932'897 * kDay - 1, 3, "Z", "9999-12-31T23:59:59.999Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatTimestamp(c.micros, c.digits, c.zone), c.text);
}

// Every day over four centuries renders as the date that parses back to it, and consecutive
// days are consecutive dates (the month and year carries are where the arithmetic breaks).
TEST(TimestampTest, DaysAndCivilDatesRoundTripOverFourCenturies) {
  // 146,097 days make one Gregorian 400-year cycle, so the loop spans one cycle on each side of
  // 1970 and crosses the 1600, 1900, 2000 and 2100 leap rules. previous starts one day before the
  // first iteration, so the first comparison has a predecessor.
  std::string previous = formatTimestamp(-146'097 * kDay - kDay, 6, "Z");
  for (int64_t day = -146'097; day <= 146'097; ++day) {
    const std::string text = formatTimestamp(day * kDay, 6, "Z");
    const auto parsed = parseTimestamp(text);
    ASSERT_TRUE(parsed) << text;
    ASSERT_EQ(parsed->epochMicros, day * kDay) << text;
    // Plain string order matches time order because every year in range has four digits and every
    // field is zero-padded. A carry that repeats or skips a date fails this check.
    ASSERT_LT(previous, text);
    previous = text;
  }
}

}  // namespace
}  // namespace quill::common
