// The recurrence engine: patterns to rule text and back, the pattern checks, the French
// descriptions, and the occurrences of rules in the user's zone (daylight saving changes,
// short months, COUNT, UNTIL, range bounds, limits).
#include "recurrence/recurrence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "quill/common/time.h"

namespace quill {
namespace {

// Parses an ISO text to epoch microseconds; a text that does not parse fails the current test with
// the text shown and yields 0, so the case runs on and fails at its comparison instead of reading
// an empty result.
int64_t at(const std::string& iso) {
  auto parsed = common::parseTimestamp(iso);
  EXPECT_TRUE(parsed) << iso;
  return parsed ? parsed->epochMicros : 0;
}

// Formats with three fractional digits and a Z suffix, the same form as every expected string in
// the tables. Comparing text instead of integers makes a failing case show readable instants.
std::string iso(int64_t micros) { return common::formatTimestamp(micros, 3, "Z"); }

// Keeps the order of the instants, so comparisons of these lists check time order as well as the
// set of occurrences.
std::vector<std::string> isoList(const std::vector<int64_t>& instants) {
  std::vector<std::string> texts;
  for (int64_t instant : instants) texts.push_back(iso(instant));
  return texts;
}

// Each zone is built once per name and kept in a function-static std::map; references into a
// std::map stay valid when later names are inserted, so callers may hold the returned reference.
// The map has no lock, and the thread test below calls TimeZone::named directly instead of using
// this helper.
const TimeZone& zone(const std::string& name) {
  static std::map<std::string, TimeZone> zones;
  auto found = zones.find(name);
  if (found == zones.end()) found = zones.emplace(name, TimeZone::named(name).value()).first;
  return found->second;
}

// Paris is the zone for most cases because it changes offset twice a year (UTC+1 in winter, UTC+2
// in summer), which exercises local-time repetition.
const TimeZone& paris() { return zone("Europe/Paris"); }

// Test patterns go through patternFromJson, so they get the same sorting and checks as real input.
// The streamed message is only evaluated when the check fails, so read.error() is only asked of a
// failed read; on failure an empty pattern is returned so the case still completes.
RecurrencePattern pattern(const json& given) {
  auto read = patternFromJson(given);
  EXPECT_TRUE(read) << given.dump() << ": " << read.error().message;
  return read ? *read : RecurrencePattern{};
}

// Each case gives a pattern in JSON form, a start instant, a zone name and the exact rule text
// expected, including the order of the parts.
TEST(RecurrenceTest, PatternsBecomeRuleText) {
  struct Case {
    json pattern;
    const char* start;
    const char* zone;
    const char* text;
  };
  // Worked UNTIL values: 2026-12-31T00:00Z is 01:00 on 31 December in Paris (UTC+1), whose last
  // second 23:59:59 is 22:59:59Z. 14 July 10:00Z falls in summer (UTC+2), so the end is 21:59:59Z.
  // 31 December 23:30Z is already 00:30 on 1 January 2027 in Paris, so UNTIL moves to
  // 20270101T225959Z. In UTC the last second is simply 23:59:59Z.
  const Case cases[] = {
      {{{"frequency", "weekly"}, {"interval", 2}, {"weekdays", {1, 3}}, {"count", 10}},
       "2026-03-09T10:15:00.000Z",
       "Europe/Paris",
       "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10"},
      // INTERVAL=1 is written; seconds are kept, milliseconds dropped.
      {{{"frequency", "daily"}},
       "2026-03-09T10:15:42.999Z",
       "UTC",
       "DTSTART:20260309T101542Z\nRRULE:FREQ=DAILY;INTERVAL=1"},
      // COUNT wins over UNTIL.
      {{{"frequency", "daily"}, {"count", 3}, {"until", "2026-12-31T00:00:00.000Z"}},
       "2026-03-09T10:15:00Z",
       "UTC",
       "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;INTERVAL=1;COUNT=3"},
      // Days go Sunday first, whatever order they were given in.
      {{{"frequency", "weekly"}, {"weekdays", {6, 0, 6}}},
       "2026-03-09T10:15:00Z",
       "UTC",
       "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=SU,SA"},
      // UNTIL is the last second of the end's local day: winter and summer offsets, and an
      // end whose local day is the next UTC day.
      {{{"frequency", "monthly"},
        {"interval", 2},
        {"monthday", 1},
        {"until", "2026-12-31T00:00:00.000Z"}},
       "2026-01-01T08:00:00Z",
       "Europe/Paris",
       "DTSTART:20260101T080000Z\nRRULE:FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=1;UNTIL="
       "20261231T225959Z"},
      {{{"frequency", "yearly"}, {"until", "2026-07-14T10:00:00.000Z"}},
       "2026-01-01T08:00:00Z",
       "Europe/Paris",
       "DTSTART:20260101T080000Z\nRRULE:FREQ=YEARLY;INTERVAL=1;UNTIL=20260714T215959Z"},
      {{{"frequency", "daily"}, {"until", "2026-12-31T23:30:00.000Z"}},
       "2026-01-01T08:00:00Z",
       "Europe/Paris",
       "DTSTART:20260101T080000Z\nRRULE:FREQ=DAILY;INTERVAL=1;UNTIL=20270101T225959Z"},
      {{{"frequency", "daily"}, {"until", "2026-12-31T00:00:00.000Z"}},
       "2026-01-01T08:00:00Z",
       "UTC",
       "DTSTART:20260101T080000Z\nRRULE:FREQ=DAILY;INTERVAL=1;UNTIL=20261231T235959Z"},
      // Before 1970 too (Paris kept UTC+1 all year then).
      {{{"frequency", "daily"}, {"until", "1965-06-30T12:00:00Z"}},
       "1965-03-01T08:00:00Z",
       "Europe/Paris",
       "DTSTART:19650301T080000Z\nRRULE:FREQ=DAILY;INTERVAL=1;UNTIL=19650630T225959Z"},
  };
  // ASSERT_TRUE stops the test at the first case that yields no text, since the next line
  // dereferences the result.
  for (const auto& c : cases) {
    auto text = patternToRRule(pattern(c.pattern), at(c.start), zone(c.zone));
    ASSERT_TRUE(text) << c.pattern.dump();
    EXPECT_EQ(*text, c.text) << c.pattern.dump();
  }
  // This pattern skips patternFromJson, so the expected error shows that patternToRRule runs the
  // pattern checks itself. The start of 0 plays no part because the check fails first.
  RecurrencePattern unchecked;
  unchecked.frequency = "hourly";
  EXPECT_EQ(patternToRRule(unchecked, 0, paris()).error().message,
            "Recurrence frequency must be daily, weekly, monthly or yearly");
}

// Results are compared through patternToJson, so a mismatch prints as JSON and unset optional
// fields must stay absent.
TEST(RecurrenceTest, RuleTextBecomesPatterns) {
  struct Case {
    const char* text;
    const char* zone;
    json pattern;
  };
  // Worked defaults: 8 March 2026 23:30Z is Monday 9 March 00:30 in Paris (UTC+1), so weekdays is
  // {1}; in UTC it is still Sunday, {0}. In 1965 Paris was UTC+1, so 1 March 23:30Z is Tuesday 2
  // March, {2}. 31 January 23:00Z is 1 February 00:00 in Paris, so monthday is 1, while in UTC the
  // yearly rule keeps 31. The date-only UNTIL becomes 22:59:59Z, the last second of 31 December in
  // Paris.
  const Case cases[] = {
      {"DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10",
       "UTC",
       {{"frequency", "weekly"}, {"interval", 2}, {"weekdays", {1, 3}}, {"count", 10}}},
      {"DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;BYDAY=WE,MO,MO",
       "UTC",
       {{"frequency", "weekly"}, {"interval", 1}, {"weekdays", {1, 3}}}},
      {"DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;INTERVAL=3;UNTIL=20261231T225959Z",
       "UTC",
       {{"frequency", "daily"}, {"interval", 3}, {"until", "2026-12-31T22:59:59.000Z"}}},
      // An end given as a date is its whole local day.
      {"DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;UNTIL=20261231",
       "Europe/Paris",
       {{"frequency", "daily"}, {"interval", 1}, {"until", "2026-12-31T22:59:59.000Z"}}},
      // Defaults come from DTSTART's local day: Sunday 23:30 UTC is Monday 00:30 in Paris, and
      // 31 January 23:00 UTC is 1 February.
      {"DTSTART:20260308T233000Z\nRRULE:FREQ=WEEKLY",
       "Europe/Paris",
       {{"frequency", "weekly"}, {"interval", 1}, {"weekdays", {1}}}},
      {"DTSTART:20260308T233000Z\nRRULE:FREQ=WEEKLY",
       "UTC",
       {{"frequency", "weekly"}, {"interval", 1}, {"weekdays", {0}}}},
      {"DTSTART:19650301T233000Z\nRRULE:FREQ=WEEKLY",
       "Europe/Paris",
       {{"frequency", "weekly"}, {"interval", 1}, {"weekdays", {2}}}},
      {"DTSTART:20260131T230000Z\nRRULE:FREQ=MONTHLY",
       "Europe/Paris",
       {{"frequency", "monthly"}, {"interval", 1}, {"monthday", 1}}},
      {"DTSTART:20260131T230000Z\nRRULE:FREQ=YEARLY;INTERVAL=2",
       "UTC",
       {{"frequency", "yearly"}, {"interval", 2}, {"monthday", 31}}},
      // A monthly rule on weekdays or on counted-back days gets no default month day.
      {"DTSTART:20260131T230000Z\nRRULE:FREQ=MONTHLY;BYDAY=MO",
       "UTC",
       {{"frequency", "monthly"}, {"interval", 1}, {"weekdays", {1}}}},
      {"DTSTART:20260131T230000Z\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1",
       "UTC",
       {{"frequency", "monthly"}, {"interval", 1}}},
      {"DTSTART:20260131T230000Z\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1,15,3",
       "UTC",
       {{"frequency", "monthly"}, {"interval", 1}, {"monthday", 15}}},
  };
  // ASSERT_TRUE guards the dereference of the read pattern below.
  for (const auto& c : cases) {
    auto read = rRuleToPattern(c.text, zone(c.zone));
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(patternToJson(*read), c.pattern) << c.text;
  }
}

// Writing then reading must give back the same JSON. The patterns are written in the form reading
// produces: interval always present, and each until already the last second of a local day in
// Paris. Other until instants are written as the end of their local day, so they would not come
// back equal.
TEST(RecurrenceTest, WrittenRulesReadBackAsTheirPattern) {
  // 2026-12-31T22:59:59Z is 23:59:59 in Paris winter time; 28 March 2027 falls after the spring
  // change, so its local end is 21:59:59Z.
  const json patterns[] = {
      {{"frequency", "weekly"}, {"interval", 2}, {"weekdays", {0, 1, 3}}, {"count", 10}},
      {{"frequency", "monthly"}, {"interval", 999}, {"monthday", 31}},
      {{"frequency", "yearly"},
       {"interval", 1},
       {"monthday", 1},
       {"until", "2027-03-28T21:59:59.000Z"}},  // the end of 28 March 2027 in Paris (summer)
      {{"frequency", "daily"}, {"interval", 1}, {"until", "2026-12-31T22:59:59.000Z"}},
  };
  for (const json& given : patterns) {
    // Every pattern uses the same start and zone. The weekly pattern lists its days explicitly, so
    // the default weekday taken from DTSTART plays no part.
    auto text = patternToRRule(pattern(given), at("2026-03-09T10:15:00Z"), paris());
    ASSERT_TRUE(text);
    auto read = rRuleToPattern(*text, paris());
    ASSERT_TRUE(read) << *text;
    EXPECT_EQ(patternToJson(*read), given) << *text;
  }
}

// Each message appears in several cases, so it is kept in one constant and compared in full.
TEST(RecurrenceTest, PatternJsonIsChecked) {
  const std::string interval = "Recurrence interval must be a whole number from 1 to 999";
  const std::string weekdays =
      "Recurrence weekdays must be a list of whole numbers from 0 (Sunday) to 6 (Saturday)";
  const std::string monthday = "Recurrence month day must be a whole number from 1 to 31";
  const std::string frequency = "Recurrence frequency must be daily, weekly, monthly or yearly";
  const std::string count = "Recurrence count must be a whole number of at least 1";
  const std::string until = "Recurrence end must be a date-time such as 2026-12-31T23:00:00.000Z";
  struct Case {
    json given;
    std::string message;
  };
  // Case sensitivity ("Weekly"), non-integer intervals (1.5 or the string "2") and a count above
  // the range of int (5000000000) must all fail with the field's own message rather than being
  // converted.
  const Case cases[] = {
      {json::array(), "Recurrence pattern must be an object"},
      {json::object(), frequency},
      {{{"frequency", "hourly"}}, frequency},
      {{{"frequency", "Weekly"}}, frequency},
      {{{"frequency", "daily"}, {"interval", 0}}, interval},
      {{{"frequency", "daily"}, {"interval", 1000}}, interval},
      {{{"frequency", "daily"}, {"interval", 1.5}}, interval},
      {{{"frequency", "daily"}, {"interval", "2"}}, interval},
      {{{"frequency", "weekly"}, {"weekdays", {1, 7}}}, weekdays},
      {{{"frequency", "weekly"}, {"weekdays", {-1}}}, weekdays},
      {{{"frequency", "weekly"}, {"weekdays", 1}}, weekdays},
      {{{"frequency", "monthly"}, {"monthday", 0}}, monthday},
      {{{"frequency", "monthly"}, {"monthday", 32}}, monthday},
      {{{"frequency", "daily"}, {"count", 0}}, count},
      {{{"frequency", "daily"}, {"count", 5000000000}}, count},
      {{{"frequency", "daily"}, {"until", "demain"}}, until},
      // The written end (the last second of its local day) must keep a four-digit year.
      {{{"frequency", "daily"}, {"until", "0000-06-01T00:00:00.000Z"}}, until},
      {{{"frequency", "daily"}, {"until", "9999-12-31T12:00:00.000Z"}}, until},
  };
  // Every rejected case must carry kInvalidArgs, not just any failure.
  for (const auto& c : cases) {
    auto read = patternFromJson(c.given);
    ASSERT_FALSE(read) << c.given.dump();
    EXPECT_EQ(read.error().code, ErrorCode::kInvalidArgs);
    EXPECT_EQ(read.error().message, c.message) << c.given.dump();
  }
  // Nulls are absent fields; weekdays come back sorted once each.
  json given = {{"frequency", "weekly"}, {"interval", nullptr}, {"weekdays", {3, 1, 3}},
                {"monthday", nullptr},   {"count", nullptr},    {"until", nullptr}};
  // After nulls are dropped, interval defaults to 1, and {3, 1, 3} comes back as {1, 3}.
  EXPECT_EQ(patternToJson(pattern(given)),
            json({{"frequency", "weekly"}, {"interval", 1}, {"weekdays", {1, 3}}}));
}

// All descriptions use Paris. Interval 1 gives the adjective form (Quotidien, Hebdomadaire,
// Mensuel, Annuel); a larger interval gives "Tous les n ...". Month day 1 is written "1er" and
// other days as bare numbers. The yearly case with monthday 5 shows no day. The case with both
// count and until shows only "3 fois", and it also requires patternFromJson to accept the
// date-only end "2030-01-01".
TEST(RecurrenceTest, DescriptionsInFrench) {
  struct Case {
    json pattern;
    const char* description;
  };
  const Case cases[] = {
      {{{"frequency", "weekly"}, {"weekdays", {1, 3}}, {"count", 10}},
       "Hebdomadaire le Lun, Mer, 10 fois"},
      {{{"frequency", "monthly"},
        {"interval", 2},
        {"monthday", 1},
        {"until", "2026-12-31T00:00:00.000Z"}},
       "Tous les 2 mois le 1er, jusqu'au 31/12/2026"},
      {{{"frequency", "monthly"}, {"monthday", 1}}, "Mensuel le 1er"},
      {{{"frequency", "monthly"}, {"monthday", 2}}, "Mensuel le 2"},
      {{{"frequency", "daily"}}, "Quotidien"},
      {{{"frequency", "daily"}, {"interval", 3}}, "Tous les 3 jours"},
      {{{"frequency", "weekly"}, {"interval", 2}, {"weekdays", {6, 0}}},
       "Tous les 2 semaines le Dim, Sam"},
      {{{"frequency", "weekly"}}, "Hebdomadaire"},
      {{{"frequency", "yearly"}, {"monthday", 5}}, "Annuel"},
      {{{"frequency", "yearly"}, {"interval", 5}, {"count", 3}, {"until", "2030-01-01"}},
       "Tous les 5 ans, 3 fois"},
      // The end shows as its local day: 23:30 UTC on 31 December is 1 January in Paris.
      {{{"frequency", "daily"}, {"until", "2026-12-31T23:30:00.000Z"}},
       "Quotidien, jusqu'au 01/01/2027"},
      {{{"frequency", "daily"}, {"until", "1965-06-30T12:00:00Z"}},
       "Quotidien, jusqu'au 30/06/1965"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describeRecurrence(pattern(c.pattern), paris()), c.description) << c.pattern.dump();

  // The rule-text overload reads the text in the given zone and then describes the pattern, so it
  // matches the pattern overload for the same rule.
  EXPECT_EQ(describeRecurrence(
                "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10",
                paris()),
            "Tous les 2 semaines le Lun, Mer, 10 fois");
  // Weekday 9 bypasses patternFromJson, so this shows that describeRecurrence checks the pattern
  // itself before it names any day.
  RecurrencePattern unchecked;
  unchecked.frequency = "weekly";
  unchecked.weekdays = {9};
  EXPECT_EQ(describeRecurrence(unchecked, paris()), "Récurrence invalide");
}

// Each text must be refused the same way by all three entry points: no pattern, the invalid
// description and no occurrences. The cases cover a missing or misplaced line, a trailing newline,
// CRLF, a DTSTART without Z, with a TZID or with dashes, an impossible date (30 February), an
// empty or FREQ-less RRULE, hourly rules, unknown parts, bad days, an out-of-range interval or
// count, COUNT together with UNTIL, and malformed ends.
TEST(RecurrenceTest, TextThatIsNotARuleGivesNothing) {
  const char* texts[] = {
      "",
      "bonjour",
      "RRULE:FREQ=DAILY",
      "DTSTART:20260309T101500Z",
      "DTSTART:20260309T101500Z\n",
      "RRULE:FREQ=DAILY\nDTSTART:20260309T101500Z",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY\n",
      "DTSTART:20260309T101500Z\r\nRRULE:FREQ=DAILY",
      "DTSTART:20260309T101500\nRRULE:FREQ=DAILY",
      "DTSTART:20260230T101500Z\nRRULE:FREQ=DAILY",
      "DTSTART:2026-03-09T10:15:00Z\nRRULE:FREQ=DAILY",
      "DTSTART;TZID=Europe/Paris:20260309T101500\nRRULE:FREQ=DAILY",
      "DTSTART:20260309T101500Z\nRRULE:",
      "DTSTART:20260309T101500Z\nRRULE:INTERVAL=2",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=HOURLY",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;FOO=BAR",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;BYDAY=XX",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;INTERVAL=0",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;INTERVAL=1000",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;COUNT=0",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;COUNT=3;UNTIL=20261231T225959Z",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;UNTIL=demain",
      "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY;UNTIL=-0271231T225958Z",
  };
  // Each text is a C string here, so none of these cases contains an embedded NUL; that case
  // follows separately.
  for (const char* text : texts) {
    EXPECT_FALSE(rRuleToPattern(text, paris())) << text;
    EXPECT_EQ(describeRecurrence(std::string_view(text), paris()), "Récurrence invalide") << text;
    EXPECT_TRUE(generateRecurrenceInstances(text, at("2026-01-01T00:00:00Z"),
                                            at("2027-01-01T00:00:00Z"), paris())
                    .empty())
        << text;
  }
  // A std::string_view carries its length, so the part after the NUL byte belongs to the text. Cut
  // at the NUL, the text would be a valid daily rule; the test requires the whole text, with its
  // bad BYDAY, to be refused.
  std::string withNul = "DTSTART:20260309T101500Z\nRRULE:FREQ=DAILY";
  withNul += '\0';
  withNul += ";BYDAY=XX";
  EXPECT_FALSE(rRuleToPattern(withNul, paris()));
}

// Each case names what it shows, and that name is printed when its expected list does not match.
TEST(RecurrenceTest, OccurrencesInTheUsersZone) {
  struct Case {
    const char* what;
    const char* text;
    const char* zone;
    const char* from;
    const char* to;
    std::vector<std::string> expected;
  };
  // Worked DST cases: 22 March 23:30Z is Monday 00:30 CET (UTC+1); after the change on 29 March,
  // Monday 00:30 CEST is 22:30Z the day before. On 29 March, 02:30 local does not exist and takes
  // the winter offset (01:30Z); on 30 March it is 00:30Z. On 25 October, 02:30 happens twice, and
  // the first one, in summer time, is 00:30Z; on 26 October it is 01:30Z.
  const Case cases[] = {
      {"Monday 00:30 in Paris stays on Monday 00:30 across the March change",
       "DTSTART:20260322T233000Z\nRRULE:FREQ=WEEKLY;BYDAY=MO",
       "Europe/Paris",
       "2026-03-16T00:00:00Z",
       "2026-04-07T00:00:00Z",
       {"2026-03-22T23:30:00.000Z", "2026-03-29T22:30:00.000Z", "2026-04-05T22:30:00.000Z"}},
      {"and across the October change, without BYDAY too",
       "DTSTART:20261018T223000Z\nRRULE:FREQ=WEEKLY",
       "Europe/Paris",
       "2026-10-01T00:00:00Z",
       "2026-11-03T00:00:00Z",
       {"2026-10-18T22:30:00.000Z", "2026-10-25T23:30:00.000Z", "2026-11-01T23:30:00.000Z"}},
      {"the same rule in UTC keeps its UTC time",
       "DTSTART:20260322T233000Z\nRRULE:FREQ=WEEKLY",
       "UTC",
       "2026-03-16T00:00:00Z",
       "2026-04-07T00:00:00Z",
       {"2026-03-22T23:30:00.000Z", "2026-03-29T23:30:00.000Z", "2026-04-05T23:30:00.000Z"}},
      {"a local time the March change skips is read with the winter offset",
       "DTSTART:20260327T013000Z\nRRULE:FREQ=DAILY",
       "Europe/Paris",
       "2026-03-27T00:00:00Z",
       "2026-03-30T12:00:00Z",
       {"2026-03-27T01:30:00.000Z", "2026-03-28T01:30:00.000Z", "2026-03-29T01:30:00.000Z",
        "2026-03-30T00:30:00.000Z"}},
      {"a local time the October change repeats is its first occurrence",
       "DTSTART:20261024T003000Z\nRRULE:FREQ=DAILY",
       "Europe/Paris",
       "2026-10-24T00:00:00Z",
       "2026-10-26T12:00:00Z",
       {"2026-10-24T00:30:00.000Z", "2026-10-25T00:30:00.000Z", "2026-10-26T01:30:00.000Z"}},
      {"BYMONTHDAY=31 skips the short months",
       "DTSTART:20260131T080000Z\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31;COUNT=4",
       "UTC",
       "2026-01-01T00:00:00Z",
       "2027-01-01T00:00:00Z",
       {"2026-01-31T08:00:00.000Z", "2026-03-31T08:00:00.000Z", "2026-05-31T08:00:00.000Z",
        "2026-07-31T08:00:00.000Z"}},
      {"the 29th of February only in leap years",
       "DTSTART:20240229T080000Z\nRRULE:FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2",
       "UTC",
       "2024-01-01T00:00:00Z",
       "2033-01-01T00:00:00Z",
       {"2024-02-29T08:00:00.000Z", "2028-02-29T08:00:00.000Z", "2032-02-29T08:00:00.000Z"}},
      {"the 30th every month that has one",
       "DTSTART:20260130T080000Z\nRRULE:FREQ=MONTHLY;BYMONTHDAY=30",
       "UTC",
       "2026-01-01T00:00:00Z",
       "2026-04-01T00:00:00Z",
       {"2026-01-30T08:00:00.000Z", "2026-03-30T08:00:00.000Z"}},
      {"COUNT counts from DTSTART, not from the range",
       "DTSTART:20260301T080000Z\nRRULE:FREQ=DAILY;COUNT=5",
       "UTC",
       "2026-03-04T00:00:00Z",
       "2026-03-31T00:00:00Z",
       {"2026-03-04T08:00:00.000Z", "2026-03-05T08:00:00.000Z"}},
      {"both bounds are included",
       "DTSTART:20260301T100000Z\nRRULE:FREQ=DAILY",
       "UTC",
       "2026-03-02T10:00:00Z",
       "2026-03-04T10:00:00Z",
       {"2026-03-02T10:00:00.000Z", "2026-03-03T10:00:00.000Z", "2026-03-04T10:00:00.000Z"}},
      {"a millisecond past an occurrence leaves it out",
       "DTSTART:20260301T100000Z\nRRULE:FREQ=DAILY",
       "UTC",
       "2026-03-02T10:00:00.001Z",
       "2026-03-04T09:59:59.999Z",
       {"2026-03-03T10:00:00.000Z"}},
      {"UNTIL includes its own instant",
       "DTSTART:20260301T100000Z\nRRULE:FREQ=DAILY;UNTIL=20260303T100000Z",
       "UTC",
       "2026-03-01T00:00:00Z",
       "2026-03-31T00:00:00Z",
       {"2026-03-01T10:00:00.000Z", "2026-03-02T10:00:00.000Z", "2026-03-03T10:00:00.000Z"}},
      {"a start off the rule's days is not an occurrence",
       "DTSTART:20260306T133000Z\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=3",
       "Europe/Paris",
       "2026-03-01T00:00:00Z",
       "2026-03-31T00:00:00Z",
       {"2026-03-09T13:30:00.000Z", "2026-03-11T13:30:00.000Z", "2026-03-16T13:30:00.000Z"}},
      {"every second week",
       "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE",
       "UTC",
       "2026-03-01T00:00:00Z",
       "2026-04-01T00:00:00Z",
       {"2026-03-09T10:15:00.000Z", "2026-03-11T10:15:00.000Z", "2026-03-23T10:15:00.000Z",
        "2026-03-25T10:15:00.000Z"}},
      {"a series before 1970",
       "DTSTART:19650301T080000Z\nRRULE:FREQ=WEEKLY;COUNT=2",
       "Europe/Paris",
       "1965-01-01T00:00:00Z",
       "1966-01-01T00:00:00Z",
       {"1965-03-01T08:00:00.000Z", "1965-03-08T08:00:00.000Z"}},
      {"a range that ends before it starts",
       "DTSTART:20260301T100000Z\nRRULE:FREQ=DAILY",
       "UTC",
       "2026-03-05T00:00:00Z",
       "2026-03-04T00:00:00Z",
       {}},
      {"a range before the series",
       "DTSTART:20260301T100000Z\nRRULE:FREQ=DAILY",
       "UTC",
       "2026-01-01T00:00:00Z",
       "2026-02-01T00:00:00Z",
       {}},
  };
  // Other worked cases: COUNT=5 from 1 March gives 1 to 5 March, and only the 4th and 5th fall in
  // the range. 6 March 2026 is a Friday, so the start is skipped and COUNT=3 counts 9, 11 and 16
  // March. BYMONTHDAY=31 with COUNT=4 skips February, April and June.
  for (const auto& c : cases) {
    auto found = generateRecurrenceInstances(c.text, at(c.from), at(c.to), zone(c.zone));
    EXPECT_EQ(isoList(found), c.expected) << c.what;
  }
}

// 8 March 22:30Z is 23:30 in Paris. The end of 10 March 00:00Z is local 10 March, written as UNTIL
// 10 March 22:59:59Z. So 10 March 22:30Z is included and 11 March 22:30Z is not.
TEST(RecurrenceTest, AnEndDateIncludesItsWholeLocalDay) {
  // Daily at 23:30 in Paris, ending on 10 March: the occurrence late on the 10th is the last,
  // though in UTC it is before the end's UTC midnight only by half an hour.
  auto text = patternToRRule(pattern({{"frequency", "daily"}, {"until", "2026-03-10T00:00:00Z"}}),
                             at("2026-03-08T22:30:00Z"), paris());
  ASSERT_TRUE(text);
  auto found = generateRecurrenceInstances(*text, at("2026-03-01T00:00:00Z"),
                                           at("2026-04-01T00:00:00Z"), paris());
  EXPECT_EQ(isoList(found),
            (std::vector<std::string>{"2026-03-08T22:30:00.000Z", "2026-03-09T22:30:00.000Z",
                                      "2026-03-10T22:30:00.000Z"}));
}

// The expected lists allow no second copy of a date, and COUNT must reach three distinct
// Wednesdays and two distinct days.
TEST(RecurrenceTest, EachOccurrenceComesOnceAndCountsOnce) {
  // Repeated rule parts from elsewhere (a day or an hour twice) give no second copy, and COUNT
  // counts distinct occurrences.
  auto from = at("2026-03-01T00:00:00Z");
  auto to = at("2026-04-30T00:00:00Z");
  EXPECT_EQ(isoList(generateRecurrenceInstances(
                "DTSTART:20260304T101500Z\nRRULE:FREQ=WEEKLY;BYDAY=WE,WE;COUNT=3", from, to,
                zone("UTC"))),
            (std::vector<std::string>{"2026-03-04T10:15:00.000Z", "2026-03-11T10:15:00.000Z",
                                      "2026-03-18T10:15:00.000Z"}));
  EXPECT_EQ(isoList(generateRecurrenceInstances(
                "DTSTART:20260304T101500Z\nRRULE:FREQ=DAILY;BYHOUR=10,10;COUNT=2", from, to,
                zone("UTC"))),
            (std::vector<std::string>{"2026-03-04T10:15:00.000Z", "2026-03-05T10:15:00.000Z"}));
}

// No limit argument means at most 100. From 1 January, 31 + 28 + 31 days reach 1 April, so the
// 100th occurrence is 10 April. 09:00Z is 10:00 in Paris winter time, and it is kept at 10:00
// local (08:00Z) after 29 March.
TEST(RecurrenceTest, LimitKeepsTheFirstOccurrences) {
  const char* daily = "DTSTART:20260101T090000Z\nRRULE:FREQ=DAILY";
  auto from = at("2026-01-01T00:00:00Z");
  // 1 January to 27 October covers 300 days, and the occurrence of 28 October is after this end,
  // so exactly 300 are in range.
  auto to = at("2026-10-28T00:00:00Z");  // 300 days
  auto hundred = generateRecurrenceInstances(daily, from, to, paris());
  ASSERT_EQ(hundred.size(), 100u);
  EXPECT_EQ(iso(hundred.front()), "2026-01-01T09:00:00.000Z");
  EXPECT_EQ(iso(hundred.back()), "2026-04-10T08:00:00.000Z");  // summer time by then
  EXPECT_EQ(generateRecurrenceInstances(daily, from, to, paris(), 300).size(), 300u);
  EXPECT_EQ(isoList(generateRecurrenceInstances(daily, from, to, paris(), 2)),
            (std::vector<std::string>{"2026-01-01T09:00:00.000Z", "2026-01-02T09:00:00.000Z"}));
  // A limit of 0 gives nothing, not a default.
  EXPECT_TRUE(generateRecurrenceInstances(daily, from, to, paris(), 0).empty());
}

// The walk from 2020 with limit 10000 covers every occurrence up to mid-2028; even the densest
// rule, every third day, gives about 3000.
TEST(RecurrenceTest, ARangeYearsAfterTheStartGivesWhatTheWalkFromTheStartGives) {
  // Ranges far from DTSTART let the iterator jump ahead; what it finds must be what walking
  // every occurrence from DTSTART finds.
  const char* rules[] = {
      "DTSTART:20200103T083000Z\nRRULE:FREQ=DAILY;INTERVAL=3",
      "DTSTART:20200102T223000Z\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH",
      "DTSTART:20200131T080000Z\nRRULE:FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=31",
      "DTSTART:20200130T080000Z\nRRULE:FREQ=MONTHLY",
      "DTSTART:20200229T080000Z\nRRULE:FREQ=YEARLY;INTERVAL=2",
      "DTSTART:20200105T233000Z\nRRULE:FREQ=WEEKLY;INTERVAL=3;UNTIL=20300101T000000Z",
  };
  auto walkFrom = at("2020-01-01T00:00:00Z");
  auto from = at("2026-02-20T12:00:00Z");
  auto to = at("2028-06-01T00:00:00Z");
  for (const char* rule : rules) {
    std::vector<int64_t> walked;
    for (int64_t instant : generateRecurrenceInstances(rule, walkFrom, to, paris(), 10000))
      if (instant >= from) walked.push_back(instant);
    // A rule with nothing in the range would make the comparison pass without testing anything, so
    // an empty walk fails.
    ASSERT_FALSE(walked.empty()) << rule;
    EXPECT_EQ(isoList(generateRecurrenceInstances(rule, from, to, paris(), 10000)), isoList(walked))
        << rule;
  }
}

// TimeZone::named("") must report the same name that systemTimeZoneName derives from TZ, for a
// bare name, a leading colon and a zoneinfo path.
TEST(RecurrenceTest, TimeZonesAreNamedOrTheSystems) {
  auto unknown = TimeZone::named("Europe/Atlantis");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().code, ErrorCode::kInvalidArgs);
  EXPECT_EQ(unknown.error().message, "Unknown time zone: Europe/Atlantis");
  EXPECT_TRUE(TimeZone::named("UTC"));

  // TZ is saved here and restored at the end so later tests see the environment unchanged.
  const char* saved = std::getenv("TZ");
  std::string savedValue = saved ? saved : "";
  struct Case {
    const char* tz;
    const char* name;
  };
  for (const Case& c : {Case{"Europe/Paris", "Europe/Paris"}, Case{":Asia/Tokyo", "Asia/Tokyo"},
                        Case{"/usr/share/zoneinfo/America/New_York", "America/New_York"}}) {
    setenv("TZ", c.tz, 1);
    EXPECT_EQ(systemTimeZoneName(), c.name) << c.tz;
    auto system = TimeZone::named("");
    ASSERT_TRUE(system) << c.tz;
    EXPECT_EQ(system->name(), c.name);
  }
  // An unknown TZ value still becomes the system name, and named("") fails, naming it.
  setenv("TZ", "Mars/Olympus", 1);
  EXPECT_EQ(TimeZone::named("").error().message, "Unknown time zone: Mars/Olympus");
  if (saved) setenv("TZ", savedValue.c_str(), 1);
  else unsetenv("TZ");
}

// Each thread builds its own zone with TimeZone::named rather than the zone() helper, whose static
// map has no lock.
TEST(RecurrenceTest, ThreadsExpandTogether) {
  // Zones first used here load while other threads expand: libical's zone cache is shared.
  const char* zones[] = {"Australia/Sydney", "America/Sao_Paulo", "Asia/Tehran",
                         "Pacific/Auckland"};
  const char* rule = "DTSTART:20260105T070000Z\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH";
  auto from = at("2026-01-01T00:00:00Z");
  auto to = at("2026-12-31T00:00:00Z");
  std::vector<std::vector<int64_t>> results(std::size(zones));
  std::vector<std::thread> threads;
  for (size_t i = 0; i < std::size(zones); ++i) {
    threads.emplace_back([&, i] {
      // Building the zone inside the thread makes the zone loads overlap with other threads'
      // expansions, and 20 rounds widen that overlap.
      auto zone = TimeZone::named(zones[i]).value();
      for (int round = 0; round < 20; ++round)
        results[i] = generateRecurrenceInstances(rule, from, to, zone, 1000);
    });
  }
  for (auto& thread : threads) thread.join();
  // Results made under concurrency must equal a fresh single-threaded expansion; more than 100
  // occurrences requires nearly a full year of Mondays and Thursdays, so an empty or cut-short
  // list fails.
  for (size_t i = 0; i < std::size(zones); ++i) {
    auto zone = TimeZone::named(zones[i]).value();
    EXPECT_EQ(results[i], generateRecurrenceInstances(rule, from, to, zone, 1000)) << zones[i];
    EXPECT_GT(results[i].size(), 100u) << zones[i];
  }
}

}  // namespace
}  // namespace quill
