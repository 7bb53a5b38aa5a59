// libFuzzer target for the ISO 8601 timestamp parser (both syntaxes its readers use) and the
// record transforms' normalizeTimestamp. A parsed instant written as UTC text parses again to
// the same instant, and canonical text normalises to itself, whenever the instant's UTC year
// still has four digits (an offset can move 0000-01-01 or 9999-12-31 past them).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "quill/common/time.h"
#include "quill/records.h"

namespace quill {
namespace {

using fuzz::require;

constexpr int64_t kFirstFourDigitYear = -62'167'219'200'000'000;     // 0000-01-01T00:00:00Z
constexpr int64_t kPastLastFourDigitYear = 253'402'300'800'000'000;  // 10000-01-01T00:00:00Z

bool fourDigitYear(int64_t epochMicros) {
  return epochMicros >= kFirstFourDigitYear && epochMicros < kPastLastFourDigitYear;
}

void checkParse(std::string_view text, common::TimestampSyntax syntax) {
  const auto parsed = common::parseTimestamp(text, syntax);
  if (!parsed) return;
  require(!parsed->hasZone || parsed->hasTime, "a zone comes with a time");
  if (!fourDigitYear(parsed->epochMicros)) return;
  for (int digits : {6, 3}) {
    const std::string written = common::formatTimestamp(parsed->epochMicros, digits, "Z");
    const auto again = common::parseTimestamp(written, syntax);
    require(again && again->hasTime && again->hasZone, "written UTC text parses");
    const int64_t cut = digits == 6 ? 1 : 1000;
    const int64_t expected = parsed->epochMicros - ((parsed->epochMicros % cut) + cut) % cut;
    require(again->epochMicros == expected, "written UTC text parses to the same instant");
  }
}

void checkNormalize(std::string_view text) {
  const auto canonical = normalizeTimestamp(text);
  if (!canonical) return;
  const auto parsed = common::parseTimestamp(*canonical);
  if (!parsed) {
    // Only an instant past the four-digit years has no canonical text that parses again.
    const auto original = common::parseTimestamp(text);
    require(original && !fourDigitYear(original->epochMicros), "canonical text parses");
    return;
  }
  require(canonical->size() == 24 && canonical->back() == 'Z', "canonical text has milliseconds");
  require(normalizeTimestamp(*canonical) == canonical, "canonical text normalises to itself");
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkParse(text, {});
  checkParse(text, {.leapSecond = true, .decimalComma = false});
  checkNormalize(text);
  return 0;
}
