// iCalendar export: TEXT escaping, folding at 75 octets without cutting a character, and the
// document: tasks first, whole days by local date with the end the next day, the RRULE value
// only, CRLF line ends.
#include "planning/icalendar.h"

#include <gtest/gtest.h>

#include "quill/common/time.h"

namespace quill {
namespace {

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
  EXPECT_EQ(foldICalendarLine(std::string(75, 'a')), std::string(75, 'a') + "\r\n");
  EXPECT_EQ(foldICalendarLine(std::string(76, 'a')), std::string(75, 'a') + "\r\n a\r\n");
  EXPECT_EQ(foldICalendarLine(std::string(75 + 74 + 1, 'b')),
            std::string(75, 'b') + "\r\n " + std::string(74, 'b') + "\r\n b\r\n");
  // "é" is two octets: one starting at octet 75 moves whole to the next line.
  std::string line = std::string(74, 'a') + "éz";
  EXPECT_EQ(foldICalendarLine(line), std::string(74, 'a') + "\r\n éz\r\n");
}

TEST(ICalendar, TheDocumentHoldsTasksThenBlocksWithWholeDaysRulesAndTexts) {
  auto zone = TimeZone::named("Europe/Paris");
  ASSERT_TRUE(zone);
  ICalendarOptions options{"quillmarke.app", &*zone,
                           common::parseTimestamp("2026-03-01T12:00:00Z")->epochMicros};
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
  EXPECT_NE(text.find("UID:b1@quillmarke.app\r\nSUMMARY:Sport\r\nDTSTAMP:20260301T120000Z\r\n"
                      "DTSTART:20260309T170000Z\r\nDTEND:20260309T180000Z\r\nSTATUS:CONFIRMED\r\n"
                      "CATEGORIES:#10b981\r\nEND:VEVENT"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("undated"), std::string::npos);
  EXPECT_EQ(text.find("gone"), std::string::npos);
  EXPECT_LT(text.find("UID:t1"), text.find("UID:b1"));
  EXPECT_EQ(text.substr(text.size() - 15), "END:VCALENDAR\r\n");
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    ASSERT_EQ(text[at - 1], '\r') << "every line ends in CR LF";
  }
}

}  // namespace
}  // namespace quill
