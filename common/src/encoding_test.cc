// Hex and percent encoding: every byte value, the kept marks and spaces under each option, and
// what a malformed escape does under each decoding.
#include "quill/common/encoding.h"

#include <gtest/gtest.h>

namespace quill::common {
namespace {

TEST(HexEncodeTest, WritesTwoLowerCaseDigitsPerByte) {
  EXPECT_EQ(hexEncode(""), "");
  // The explicit length keeps the leading NUL byte, where the view would otherwise stop.
  EXPECT_EQ(hexEncode(std::string_view("\x00\x01\x7f\x80\xab\xff", 6)), "00017f80abff");
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::string hex = hexEncode(every);
  ASSERT_EQ(hex.size(), 512u);
  // Parses each pair back as base 16, so each of the 256 bytes is checked at its own position.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(std::stoi(hex.substr(b * 2, 2), nullptr, 16), b);
}

TEST(PercentEncodeTest, KeepsLettersDigitsAndTheChosenMarks) {
  struct Case {
    std::string_view text;
    PercentEncoding encoding;
    std::string_view expected;
  };
  // Form encoding keeps "*" but not "~", so the third case shows "~" escaped as %7E and each byte
  // above 0x7F escaped on its own.
  const PercentEncoding form{.unreserved = "*-._", .spaceAsPlus = true};
  const Case cases[] = {
      {"aZ09-._~", {}, "aZ09-._~"},
      {"a b*'!", {}, "a%20b%2A%27%21"},
      {"a b*-._~'!\xC3\xA9", form, "a+b*-._%7E%27%21%C3%A9"},
      {"https://x.test/a?b=c&d", {}, "https%3A%2F%2Fx.test%2Fa%3Fb%3Dc%26d"},
      {std::string_view("\0\x7f\xff", 3), {}, "%00%7F%FF"},
      {"", form, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(percentEncode(c.text, c.encoding), c.expected) << c.text;
}

TEST(PercentDecodeTest, DecodesEscapesAndTreatsMalformedOnesAsAsked) {
  struct Case {
    std::string_view text;
    PercentDecoding decoding;
    std::optional<std::string> expected;
  };
  const PercentDecoding query{.plusIsSpace = true};
  const PercentDecoding lenient{.keepMalformedEscapes = true};
  const Case cases[] = {
      {"a%20b%2fc%2F", {}, "a b/c/"},
      {"a+b%2B", {}, "a+b+"},
      {"a+b%2B", query, "a b+"},
      {"%C3%A9%00", {}, std::string("\xC3\xA9\0", 3)},
      {"100%", {}, std::nullopt},
      {"%4", {}, std::nullopt},
      {"%zz", {}, std::nullopt},
      {"%%41", {}, std::nullopt},
      {"100%", lenient, "100%"},
      {"%4", lenient, "%4"},
      {"%zz%41", lenient, "%zzA"},
      {"%%41", lenient, "%A"},
      {"", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(percentDecode(c.text, c.decoding), c.expected) << c.text;
}

// Whatever percentEncode writes, percentDecode reads back, under both space conventions.
TEST(PercentDecodeTest, ReadsBackWhatPercentEncodeWrites) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  // Each byte survives the round trip. Under form encoding a real "+" is written as %2B, so
  // reading "+" as a space cannot collide with it.
  EXPECT_EQ(percentDecode(percentEncode(every)), every);
  EXPECT_EQ(percentDecode(percentEncode(every, {.unreserved = "*-._", .spaceAsPlus = true}),
                          {.plusIsSpace = true}),
            every);
}

}  // namespace
}  // namespace quill::common
