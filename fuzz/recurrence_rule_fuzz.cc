// libFuzzer target for the recurrence rule text records carry ("DTSTART:...\nRRULE:..."), read
// with libical: the first byte picks the time zone and how far the listed range lies from
// DTSTART, the rest is the rule text. A rule that reads must describe itself, keep its pattern
// through the JSON form, be written again as rule text that reads back unchanged from then on
// (the end moves to the last second of its local day once, a monthly day comes from DTSTART),
// and list occurrences in time order inside the range: no more than asked or than COUNT
// allows, none after the end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "quill/common/time.h"
#include "recurrence/recurrence.h"

namespace quill {
namespace {

using fuzz::require;

constexpr int64_t kMicrosPerDay = 86'400'000'000;
constexpr int kLimit = 20;

// Zones with daylight saving on either side of UTC, a half-hour change and a 45-minute offset.
const std::vector<TimeZone>& zones() {
  static const std::vector<TimeZone> all = [] {
    std::vector<TimeZone> found;
    for (const char* name : {"UTC", "Europe/Paris", "America/New_York", "Australia/Lord_Howe",
                             "Pacific/Chatham", "Asia/Kolkata", "America/Santiago"}) {
      if (auto zone = TimeZone::named(name)) found.push_back(*zone);
    }
    require(!found.empty(), "libical knows the UTC zone");
    return found;
  }();
  return all;
}

// DTSTART of rule text as the engine reads it (the rule itself decides whether the text reads).
std::optional<int64_t> startOf(std::string_view text) {
  if (text.size() < 24 || !text.starts_with("DTSTART:")) return std::nullopt;
  const std::string_view stamp = text.substr(8, 16);
  const std::string iso = std::string(stamp.substr(0, 4)) + "-" + std::string(stamp.substr(4, 2)) +
                          "-" + std::string(stamp.substr(6, 2)) + "T" +
                          std::string(stamp.substr(9, 2)) + ":" + std::string(stamp.substr(11, 2)) +
                          ":" + std::string(stamp.substr(13, 2)) + "Z";
  const auto parsed = common::parseTimestamp(iso);
  return parsed ? std::optional(parsed->epochMicros) : std::nullopt;
}

// Rule text from elsewhere may hold parts a pattern does not keep (BYMONTH, a negative
// BYMONTHDAY...), and reading fills in what a pattern leaves to DTSTART (a monthly day): the text
// written from a pattern keeps its frequency, interval and count, and once read back, writing
// and reading change nothing more.
void checkRoundTrips(const RecurrencePattern& pattern, int64_t start, const TimeZone& zone) {
  const auto fromJson = patternFromJson(patternToJson(pattern));
  require(fromJson && *fromJson == pattern, "a pattern keeps itself through its JSON form");
  const auto written = patternToRRule(pattern, start, zone);
  require(written.has_value(), "a pattern that reads can be written");
  const auto reread = rRuleToPattern(*written, zone);
  require(reread.has_value(), "written rule text reads");
  require(reread->frequency == pattern.frequency && reread->interval == pattern.interval &&
              reread->count == pattern.count,
          "written rule text keeps the frequency, interval and count");
  require(reread->untilMicros.has_value() == (pattern.untilMicros && !pattern.count),
          "the end is written unless a count is");
  const auto writtenAgain = patternToRRule(*reread, start, zone);
  require(writtenAgain.has_value(), "a pattern read back can be written");
  const auto readAgain = rRuleToPattern(*writtenAgain, zone);
  require(readAgain == reread, "a pattern read back reads the same once written again");
  const auto writtenThird = patternToRRule(*readAgain, start, zone);
  require(writtenThird && *writtenThird == *writtenAgain,
          "a pattern read back writes the same text again");
}

void checkInstances(std::string_view text, const RecurrencePattern& pattern, int64_t from,
                    int64_t to, const TimeZone& zone) {
  const auto found = generateRecurrenceInstances(text, from, to, zone, kLimit);
  require(found.size() <= kLimit, "no more occurrences than asked");
  if (pattern.count) require(found.size() <= size_t(*pattern.count), "no more than COUNT");
  for (size_t i = 0; i < found.size(); ++i) {
    require(found[i] >= from && found[i] <= to, "occurrences lie inside the range");
    require(i == 0 || found[i - 1] < found[i], "occurrences are in time order");
    if (pattern.untilMicros) require(found[i] <= *pattern.untilMicros, "none after the end");
  }
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  if (size == 0) return 0;
  const auto& allZones = zones();
  const TimeZone& zone = allZones[data[0] % allZones.size()];
  const int64_t yearsAhead = (data[0] >> 4) * 3;  // 0 to 45 years after DTSTART
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto pattern = rRuleToPattern(text, zone);
  const bool described = describeRecurrence(text, zone) != "Récurrence invalide";
  require(described == pattern.has_value(), "a rule that reads is described");
  if (!pattern) return 0;
  const auto start = startOf(text);
  require(start.has_value(), "a rule that reads has a DTSTART");
  require(describeRecurrence(*pattern, zone) == describeRecurrence(text, zone),
          "a rule and its pattern have one description");
  checkRoundTrips(*pattern, *start, zone);
  const int64_t from = *start + yearsAhead * 365 * kMicrosPerDay;
  checkInstances(text, *pattern, from, from + 400 * kMicrosPerDay, zone);
  return 0;
}
