// Calendar events: which tasks and blocks become events, their times and all-day flag, the
// filters, colours, and recurring series expanded in the range with their exceptions left out.
#include "planning/calendar_events.h"

#include <gtest/gtest.h>

#include "quill/common/time.h"

namespace quill {
namespace {

int64_t at(const char* text) { return common::parseTimestamp(text)->epochMicros; }

// In UTC, local dates equal UTC dates, so the day margins and exceptions line up with the literal
// timestamps.
TimeZone utc() { return *TimeZone::named("UTC"); }

json task(const std::string& id, json extra) {
  // `update` overwrites these defaults with any same-named key from `extra`, as "priority" does
  // for "start".
  json record = {{"id", id}, {"title", id}, {"priority", "medium"}, {"status", "todo"}};
  record.update(extra);
  return record;
}

std::vector<std::string> field(const json& events, const char* name) {
  std::vector<std::string> values;
  // `dump` gives JSON text, so string values come back quoted, as in "\"due\"".
  for (const auto& event : events) values.push_back(event[name].dump());
  return values;
}

// The series runs daily from 2 March at 09:00 UTC for five occurrences, 2 to 6 March, so the range
// below sees three of them.
const char* kDaily = "DTSTART:20260302T090000Z\nRRULE:FREQ=DAILY;INTERVAL=1;COUNT=5";
const CalendarRange kMarch3To5{at("2026-03-03T00:00:00Z"), at("2026-03-05T23:59:59Z")};

TEST(CalendarEvents, DatedTasksBecomeEventsWithTheirTimesAndAllDayFlag) {
  int64_t now = at("2026-03-01T08:00:00Z");
  std::vector<json> tasks = {task("due", {{"due_date", "2026-03-04T00:00:00.000Z"}}),
                             task("start", {{"start_time", "2026-03-04T10:00:00.000Z"},
                                            {"priority", "high"}}),
                             task("span", {{"start_time", "2026-03-04T10:00:00.000Z"},
                                           {"end_time", "2026-03-04T12:30:00.000Z"},
                                           {"color", "#123456"}}),
                             task("undated", json::object()),
                             task("gone", {{"due_date", "2026-03-04T00:00:00.000Z"},
                                           {"deleted_at", "2026-03-02T00:00:00Z"}})};
  // "undated" has no start, due date or rule, and "gone" is deleted, which leaves three events.
  json events = combineCalendarEvents(tasks, {}, CalendarFilters{}, kMarch3To5, utc(), now);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(field(events, "id"), (std::vector<std::string>{"\"due\"", "\"start\"", "\"span\""}));
  EXPECT_EQ(events[0]["allDay"], true) << "a due date without start or end is a whole day";
  EXPECT_EQ(events[1]["end"], "2026-03-04T11:00:00.000Z") << "a start alone lasts one hour";
  EXPECT_EQ(events[1]["allDay"], false);
  EXPECT_EQ(events[2]["end"], "2026-03-04T12:30:00.000Z");
  // Without their own colour, the medium and high tasks take their priority's colour.
  EXPECT_EQ(events[0]["resource"]["color"], "#94a3b8");
  EXPECT_EQ(events[1]["resource"]["color"], "#f87171");
  EXPECT_EQ(events[2]["resource"]["color"], "#123456");

  // Only what touches the range comes back; a whole day keeps a day's margin for its local date.
  std::vector<json> spread = {task("before", {{"start_time", "2026-03-02T10:00:00.000Z"}}),
                              task("across", {{"start_time", "2026-03-02T22:00:00.000Z"},
                                              {"end_time", "2026-03-03T01:00:00.000Z"}}),
                              task("day-after", {{"due_date", "2026-03-06T00:00:00.000Z"}}),
                              task("later", {{"due_date", "2026-03-09T00:00:00.000Z"}})};
  // "before" ends at 03-02T11:00, before the range opens. "across" ends at 01:00 inside it.
  // "day-after" survives through the whole-day margin, and "later" falls outside even with the
  // margin.
  EXPECT_EQ(field(combineCalendarEvents(spread, {}, CalendarFilters{}, kMarch3To5, utc(), now),
                  "id"),
            (std::vector<std::string>{"\"across\"", "\"day-after\""}));
  // Without a range, no event is filtered out by date.
  EXPECT_EQ(combineCalendarEvents(spread, {}, CalendarFilters{}, std::nullopt, utc(), now).size(),
            4u);
}

TEST(CalendarEvents, FiltersHideTasksByPriorityOrKindButNotTheOtherKind) {
  std::vector<json> tasks = {task("low", {{"priority", "low"}, {"due_date", "2026-03-04"}}),
                             task("mid", {{"due_date", "2026-03-04"}})};
  std::vector<json> blocks = {{{"id", "b"},
                               {"title", "Bloc"},
                               {"start_time", "2026-03-04T09:00:00.000Z"},
                               {"end_time", "2026-03-04T10:00:00.000Z"}}};
  struct Case {
    json filters;
    std::vector<std::string> ids;
  };
  // Each filter object sets one flag, and `fromJson` leaves the others true. Hiding low priority
  // keeps the block, and hiding one kind never hides the other.
  for (const Case& c : {Case{{{"showLowPriority", false}}, {"\"mid\"", "\"b\""}},
                        Case{{{"showTasks", false}}, {"\"b\""}},
                        Case{{{"showTimeBlocks", false}}, {"\"low\"", "\"mid\""}}}) {
    json events = combineCalendarEvents(tasks, blocks, CalendarFilters::fromJson(c.filters),
                                        kMarch3To5, utc(), 0);
    EXPECT_EQ(field(events, "id"), c.ids) << c.filters.dump();
  }
  json events = combineCalendarEvents({}, blocks, CalendarFilters{}, kMarch3To5, utc(), 0);
  EXPECT_EQ(events[0]["resource"]["type"], "time-block");
  // A block without a colour gets the default block colour.
  EXPECT_EQ(events[0]["resource"]["color"], "#3b82f6");
}

TEST(CalendarEvents, RecurringSeriesAreExpandedInTheRangeWithoutTheirExceptions) {
  json block = {{"id", "b"},
                {"title", "Sport"},
                {"start_time", "2026-03-02T09:00:00.000Z"},
                {"end_time", "2026-03-02T10:30:00.000Z"},
                {"recurrence_rule", kDaily},
                {"recurrence_exceptions", {"2026-03-04"}}};
  json events = combineCalendarEvents({}, {block}, CalendarFilters{}, kMarch3To5, utc(), 0);
  // The exception on 4 March removes the middle occurrence. Each remaining occurrence lasts the
  // block's 1h30, from 09:00 to 10:30.
  EXPECT_EQ(field(events, "start"), (std::vector<std::string>{"\"2026-03-03T09:00:00.000Z\"",
                                                              "\"2026-03-05T09:00:00.000Z\""}));
  EXPECT_EQ(events[0]["end"], "2026-03-03T10:30:00.000Z");
  EXPECT_EQ(events[0]["resource"]["isRecurringInstance"], true);
  EXPECT_NE(events[0]["id"], events[1]["id"]);

  json recurringTask = task("t", {{"recurrence_rule", kDaily},
                                  {"all_day", true},
                                  {"due_date", "2026-03-02T09:00:00.000Z"}});
  // The due date serves only as the anchor. All three occurrences in the range come back, each
  // with zero length.
  EXPECT_EQ(
      combineCalendarEvents({recurringTask}, {}, CalendarFilters{}, kMarch3To5, utc(), 0).size(),
      3u);
  json anchorless = task("a", {{"recurrence_rule", kDaily}});
  // A rule without a start or due date yields nothing when a range is given.
  EXPECT_TRUE(
      combineCalendarEvents({anchorless}, {}, CalendarFilters{}, kMarch3To5, utc(), 0).empty());
  // Without a range, the series takes the plain path and becomes one event at its own start time.
  EXPECT_EQ(combineCalendarEvents({}, {block}, CalendarFilters{}, std::nullopt, utc(), 0).size(),
            1u)
      << "without a range a series is one event";
}

}  // namespace
}  // namespace quill
