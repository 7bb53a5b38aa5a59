// iCalendar export: TEXT escaping, folding at 75 octets without cutting a character, and the
// document: tasks first, whole days by local date with the end the next day, the RRULE value
// only, CRLF line ends.
#include "planning/icalendar.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <map>
#include <mutex>

#include "quill/common/time.h"
#include "recurrence/libical_lock.h"

namespace quill {
namespace {

// Covers comma, semicolon and backslash escapes, LF, CR LF and lone CR each becoming "\n", and a
// non-ASCII character passing unchanged.
TEST(ICalendar, TextIsEscapedAndCarriageReturnsBecomeLineFeeds) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  for (const Case& c : {Case{"a,b;c\\d", "a\\,b\\;c\\\\d"}, Case{"un\ndeux", "un\\ndeux"},
                        Case{"un\r\ndeux\rtrois", "un\\ndeux\\ntrois"}, Case{"é", "é"}}) {
    EXPECT_EQ(escapeICalendarText(c.text), c.escaped) << c.text;
  }
}

TEST(ICalendar, LinesFoldAtSeventyFiveOctetsOnCharacterBoundaries) {
  // Exactly 75 octets stay one line; 76 octets put the last octet on a continuation line after its
  // space.
  EXPECT_EQ(foldICalendarLine(std::string(75, 'a')), std::string(75, 'a') + "\r\n");
  EXPECT_EQ(foldICalendarLine(std::string(76, 'a')), std::string(75, 'a') + "\r\n a\r\n");
  // 150 octets fold as 75, then 74 (the space takes one octet), then 1.
  EXPECT_EQ(foldICalendarLine(std::string(75 + 74 + 1, 'b')),
            std::string(75, 'b') + "\r\n " + std::string(74, 'b') + "\r\n b\r\n");
  // "é" is two octets: one starting at octet 75 moves whole to the next line.
  std::string line = std::string(74, 'a') + "éz";
  EXPECT_EQ(foldICalendarLine(line), std::string(74, 'a') + "\r\n éz\r\n");
  // Text that is not UTF-8 (a run of continuation octets) is still cut, at the limit.
  const std::string notUtf8(80, '\x81');
  // Every octet is a continuation octet, so backing off finds no character start and the cut falls
  // at 75, leaving 5 octets for the second line.
  EXPECT_EQ(foldICalendarLine(notUtf8),
            std::string(75, '\x81') + "\r\n " + std::string(5, '\x81') + "\r\n");
}

TEST(ICalendar, TheDocumentHoldsTasksThenBlocksWithWholeDaysRulesAndTexts) {
  auto zone = TimeZone::named("Europe/Paris");
  ASSERT_TRUE(zone);
  // The fixed now makes every DTSTAMP "20260301T120000Z"; the Paris zone decides t1's local date
  // and the X-WR-TIMEZONE name.
  ICalendarOptions options{"quillmarke.app", &*zone,
                           common::parseTimestamp("2026-03-01T12:00:00Z")->epochMicros};
  // t1 is dated and whole-day; "undated" has no due_date and "gone" has deleted_at, so only t1
  // should become an event.
  std::vector<json> tasks = {{{"id", "t1"},
                              {"title", "Rendre, enfin; le rapport"},
                              {"description", "Ligne 1\r\nLigne 2"},
                              {"due_date", "2026-03-08T23:30:00.000Z"},  // 9 March in Paris
                              {"all_day", true},
                              {"status", "todo"},
                              {"priority", "high"},
                              {"tags", {"client,vip"}},
                              {"recurrence_rule",
                               "DTSTART:20260308T233000Z\nRRULE:FREQ=WEEKLY;INTERVAL=1"}},
                             {{"id", "undated"}, {"title", "Sans date"}, {"status", "todo"}},
                             {{"id", "gone"},
                              {"title", "Supprimée"},
                              {"due_date", "2026-03-09T00:00:00Z"},
                              {"deleted_at", "2026-03-02T00:00:00Z"}}};
  std::vector<json> blocks = {{{"id", "b1"},
                               {"title", "Sport"},
                               {"start_time", "2026-03-09T17:00:00.000Z"},
                               {"end_time", "2026-03-09T18:00:00.000Z"},
                               {"color", "#10b981"}}};
  std::string text = buildICalendar(tasks, blocks, options);
  EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
  EXPECT_NE(text.find("X-WR-TIMEZONE:Europe/Paris\r\n"), std::string::npos);
  EXPECT_NE(text.find("UID:t1@quillmarke.app\r\nSUMMARY:Rendre\\, enfin\\; le rapport\r\n"
                      "DTSTAMP:20260301T120000Z\r\nDTSTART;VALUE=DATE:20260309\r\n"
                      "DTEND;VALUE=DATE:20260310\r\nDESCRIPTION:Ligne 1\\nLigne 2\r\n"
                      "STATUS:TENTATIVE\r\nPRIORITY:3\r\nCATEGORIES:client\\,vip,todo\r\n"
                      "RRULE:FREQ=WEEKLY;INTERVAL=1\r\nEND:VEVENT"),
            std::string::npos)
      << text;
  // Expects UTC times and the colour as the category. It also expects no DESCRIPTION, PRIORITY or
  // RRULE line, because those fields are empty.
  EXPECT_NE(text.find("UID:b1@quillmarke.app\r\nSUMMARY:Sport\r\nDTSTAMP:20260301T120000Z\r\n"
                      "DTSTART:20260309T170000Z\r\nDTEND:20260309T180000Z\r\nSTATUS:CONFIRMED\r\n"
                      "CATEGORIES:#10b981\r\nEND:VEVENT"),
            std::string::npos)
      << text;
  // Neither skipped record's id may appear anywhere in the text.
  EXPECT_EQ(text.find("undated"), std::string::npos);
  EXPECT_EQ(text.find("gone"), std::string::npos);
  // Tasks are written before blocks.
  EXPECT_LT(text.find("UID:t1"), text.find("UID:b1"));
  // 15 is the 13 characters of "END:VCALENDAR" plus CR LF.
  EXPECT_EQ(text.substr(text.size() - 15), "END:VCALENDAR\r\n");
  // Checks that every LF, including those from folding, is preceded by a CR.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    ASSERT_EQ(text[at - 1], '\r') << "every line ends in CR LF";
  }
}

TEST(ICalendar, RecordIdsAreEscapedTextInTheUid) {
  auto zone = TimeZone::named("UTC");
  ASSERT_TRUE(zone);
  // The id holds CR LF and the ";" and "," specials; escaping turns the line break into "\n", so
  // "X-ADDED" cannot become a property of its own.
  std::vector<json> blocks = {{{"id", "b1\r\nX-ADDED:1;a,b"},
                               {"start_time", "2026-03-09T17:00:00.000Z"},
                               {"end_time", "2026-03-09T18:00:00.000Z"}}};
  // No tasks, and now 0; only the UID line matters here.
  std::string text = buildICalendar({}, blocks, {"quillmarke.app", &*zone, 0});
  EXPECT_NE(text.find("\r\nUID:b1\\nX-ADDED:1\\;a\\,b@quillmarke.app\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("\nX-ADDED"), std::string::npos) << text;
}

// What libical's own parser reads back from an export: every event by UID with its summary,
// categories, whether it starts on a date, its start and end dates, and its rule's frequency.
struct ReadEvent {
  std::string summary;
  std::vector<std::string> categories;
  bool allDay = false;
  // Date part only, taken from the parsed time whether or not it is a date value.
  std::string start, end;  // yyyymmdd
  std::string frequency;
};

// Holds the lock from libicalMutex() for the whole parse and walk. A failed parse returns an empty
// map, which the caller's size check catches.
std::map<std::string, ReadEvent> readBack(const std::string& text) {
  std::lock_guard lock(libicalMutex());
  std::map<std::string, ReadEvent> events;
  icalcomponent* calendar = icalparser_parse_string(text.c_str());
  if (!calendar) return events;
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
       event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    ReadEvent read;
    // A missing SUMMARY reads as an empty string.
    read.summary = icalcomponent_get_summary(event) ? icalcomponent_get_summary(event) : "";
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_CATEGORIES_PROPERTY)) {
      // Each value libical returns is kept in order; the test below expects the escaped comma to
      // stay inside one value.
      read.categories.push_back(icalproperty_get_categories(p));
    }
    auto dateOf = [](icaltimetype time) {
      char text[16];
      std::snprintf(text, sizeof text, "%04d%02d%02d", time.year, time.month, time.day);
      return std::string(text);
    };
    icaltimetype start = icalcomponent_get_dtstart(event);
    // is_date is set only when the start was written with VALUE=DATE.
    read.allDay = start.is_date;
    read.start = dateOf(start);
    read.end = dateOf(icalcomponent_get_dtend(event));
    if (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
      read.frequency = icalrecur_freq_to_string(icalproperty_get_rrule(rule).freq);
    }
    // Keyed by UID so tests can look events up; a repeated UID would overwrite the earlier entry.
    events[icalcomponent_get_uid(event)] = read;
  }
  // Freed only after every string has been copied into the map.
  icalcomponent_free(calendar);
  return events;
}

TEST(ICalendar, LibicalsParserReadsBackTextsRulesAndWholeDays) {
  auto zone = TimeZone::named("America/New_York");
  ASSERT_TRUE(zone);
  ICalendarOptions options{"quillmarke.app", &*zone,
                           common::parseTimestamp("2026-03-01T12:00:00Z")->epochMicros};
  // Longer than 75 octets with multi-octet characters, commas and semicolons, so the parser must
  // both unfold and unescape to match.
  const std::string longTitle =
      "Préparer la réunion, puis; relire le compte rendu de l'équipe éditoriale — avec les "
      "annexes « budget » et « calendrier »";
  ASSERT_GT(longTitle.size(), 75u);
  std::vector<json> tasks = {{{"id", "t1"},
                              {"title", longTitle},
                              {"due_date", "2026-03-10T02:00:00.000Z"},  // 9 March in New York
                              {"all_day", true},
                              {"status", "todo"},
                              {"tags", {"client,vip", "été"}}}};
  std::vector<json> blocks = {{{"id", "b1"},
                               {"title", "Sport; cardio, été"},
                               {"start_time", "2026-03-09T17:00:00.000Z"},
                               {"end_time", "2026-03-09T18:00:00.000Z"},
                               {"recurrence_rule", "DTSTART:20260309T170000Z\nRRULE:FREQ=WEEKLY"},
                               {"color", "#10b981"}}};
  auto events = readBack(buildICalendar(tasks, blocks, options));
  ASSERT_EQ(events.size(), 2u);
  const ReadEvent& task = events["t1@quillmarke.app"];
  EXPECT_EQ(task.summary, longTitle);
  EXPECT_TRUE(task.allDay);
  EXPECT_EQ(task.start, "20260309");
  EXPECT_EQ(task.end, "20260310");
  EXPECT_EQ(task.categories, (std::vector<std::string>{"client,vip", "été", "todo"}));
  const ReadEvent& block = events["b1@quillmarke.app"];
  EXPECT_EQ(block.summary, "Sport; cardio, été");
  EXPECT_FALSE(block.allDay);
  // Only the rule value was exported, and the parser reads its frequency back.
  EXPECT_EQ(block.frequency, "WEEKLY");
}

}  // namespace
}  // namespace quill
