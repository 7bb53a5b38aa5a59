// The figures of focused work: what a stopped period records, local days and Monday weeks in a
// zone where the UTC date differs, completion, and planned minutes of plain and recurring blocks.
#include "pomodoro/pomodoro_rules.h"

#include <gtest/gtest.h>

#include "quill/common/time.h"

namespace quill {
namespace {

// The parse result is dereferenced unchecked, so every text passed here must be a valid timestamp.
int64_t at(const char* text) { return common::parseTimestamp(text)->epochMicros; }

// The id is built from completed_at, so sessions in one test need distinct times. With no task
// given, task_id is null.
json session(const char* completedAt, int minutes, bool interrupted = false,
             const char* taskId = nullptr) {
  return {{"id", std::string("s-") + completedAt}, {"session_type", "work"},
          {"duration_minutes", minutes},           {"completed_at", completedAt},
          {"was_interrupted", interrupted},        {"task_id", taskId ? json(taskId) : json()}};
}

TEST(PomodoroRulesTest, AStoppedPeriodRecordsItsMinutesRoundedUpAndNothingWhenNoTimePassed) {
  struct Case {
    int64_t planned, remaining;
    std::optional<int64_t> minutes;
    bool interrupted;
  };
  // 1439 left of 1500 is 61 s, which rounds up to 2 minutes. A remainder above the plan, or a zero
  // plan, records nothing.
  const Case cases[] = {
      {1500, 1500, std::nullopt, false},  // stopped before a second passed
      {1500, 1439, 2, true},              // 61 s worked
      {1500, 0, 25, false},               // ran out
      {60, 0, 1, false},                  // the shortest period
      {1500, 1600, std::nullopt, false},  // nonsense figures
      {0, 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    auto worked = workedTime(c.planned, c.remaining);
    ASSERT_EQ(worked.has_value(), c.minutes.has_value()) << c.planned << "/" << c.remaining;
    if (!worked) continue;
    EXPECT_EQ(worked->minutes, *c.minutes);
    EXPECT_EQ(worked->interrupted, c.interrupted);
  }
}

TEST(PomodoroRulesTest, DaysAreLocalAndWeeksStartOnMonday) {
  // In early March Paris is UTC+1, so 07:00Z is 08:00 Tuesday. The week starts Monday 2026-03-09,
  // and the seven days run from 03-04 to 03-10.
  auto paris = *TimeZone::named("Europe/Paris");
  // Now: Tuesday 2026-03-10 at 08:00 in Paris.
  int64_t now = at("2026-03-10T07:00:00Z");
  std::vector<json> sessions = {
      session("2026-03-09T23:30:00Z", 25),        // Tuesday 00:30 in Paris: today
      session("2026-03-09T22:30:00Z", 10, true),  // Monday 23:30 in Paris: this week, not today
      session("2026-03-08T12:00:00Z", 25),        // Sunday: last week, within the seven days
      session("2026-02-01T12:00:00Z", 25),        // long ago
  };
  json today = todayFigures(sessions, paris, now);
  EXPECT_EQ(today["totalSessions"], 1);
  EXPECT_EQ(today["totalMinutes"], 25);

  json stats = pomodoroStatistics(sessions, {}, {}, paris, now);
  EXPECT_EQ(stats["today"], json({{"sessions", 1}, {"minutes", 25}}));
  // This week holds the 25-minute session from today and Monday's 10-minute one: 35 minutes.
  EXPECT_EQ(stats["week"], json({{"sessions", 2}, {"minutes", 35}}));
  EXPECT_EQ(stats["total"], json({{"sessions", 4}, {"minutes", 85}}));
  EXPECT_EQ(stats["completed"], 3);
  // Three of the four sessions are not interrupted, giving 75.
  EXPECT_EQ(stats["completionRate"], 75);
  ASSERT_EQ(stats["days"].size(), 7u);
  EXPECT_EQ(stats["days"][0]["date"], "2026-03-04");
  EXPECT_EQ(stats["days"][4], json({{"date", "2026-03-08"}, {"sessions", 1}, {"minutes", 25}}));
  // 22:30Z is 23:30 in Paris, so this session falls on Monday 03-09 rather than 03-10.
  EXPECT_EQ(stats["days"][5], json({{"date", "2026-03-09"}, {"sessions", 1}, {"minutes", 10}}));
  EXPECT_EQ(stats["days"][6], json({{"date", "2026-03-10"}, {"sessions", 1}, {"minutes", 25}}));
  EXPECT_EQ(stats["recent"][0]["completed_at"], "2026-03-09T23:30:00Z");
  EXPECT_EQ(stats["recent"].size(), 4u);

  // Empty input must give a rate of 0 rather than dividing by zero.
  json empty = pomodoroStatistics({}, {}, {}, paris, now);
  EXPECT_EQ(empty["completionRate"], 0);
  EXPECT_EQ(empty["total"]["sessions"], 0);
}

TEST(PomodoroRulesTest, PlannedMinutesCountEachOccurrenceBegunByTodayAgainstFocusedMinutes) {
  auto utc = *TimeZone::named("UTC");
  int64_t now = at("2026-03-18T09:00:00Z");  // a Wednesday
  // A block that is not recurring counts its full span whatever its date.
  json plain = {{"id", "b1"},
                {"task_id", "t1"},
                {"start_time", "2026-03-30T10:00:00Z"},  // in the future: still planned
                {"end_time", "2026-03-30T11:30:00Z"}};
  json weekly = {{"id", "b2"},
                 {"task_id", "t1"},
                 {"start_time", "2026-03-02T14:00:00Z"},
                 {"end_time", "2026-03-02T15:00:00Z"},
                 {"recurrence_rule", "DTSTART:20260302T140000Z\nRRULE:FREQ=WEEKLY"},
                 {"recurrence_exceptions", {"2026-03-09"}}};
  // The deleted copy and the copy for another task must both stay out of t1's figures.
  json deleted = plain;
  deleted["id"] = "b3";
  deleted["deleted_at"] = "2026-03-01T00:00:00Z";
  json otherTask = plain;
  otherTask["id"] = "b4";
  otherTask["task_id"] = "t2";
  std::vector<json> blocks = {plain, weekly, deleted, otherTask};
  // Mondays 2, 9 (skipped) and 16 have begun: two hours of the series.
  EXPECT_EQ(plannedMicros(weekly, utc, now), int64_t{2} * 3600 * 1000000);

  std::vector<json> sessions = {session("2026-03-16T15:00:00Z", 25, false, "t1"),
                                session("2026-03-17T15:00:00Z", 7, true, "t1"),
                                session("2026-03-17T16:00:00Z", 25, false, "t3")};
  json time = taskTime("t1", "Rapport", blocks, sessions, utc, now);
  // Planned is 90 minutes of the plain block plus 120 of the series. Actual is 25 + 7, the
  // interrupted session included. The t3 session is ignored.
  EXPECT_EQ(time, json({{"taskId", "t1"},
                        {"title", "Rapport"},
                        {"plannedMinutes", 210},
                        {"actualMinutes", 32},
                        {"blockCount", 2},
                        {"sessionCount", 2}}));

  std::vector<json> tasks = {{{"id", "t1"}, {"title", "Rapport"}},
                             {{"id", "t2"}, {"title", "Slides"}},
                             {{"id", "t3"}, {"title", "Lecture"}},
                             {{"id", "t4"}, {"title", "Rien"}}};
  // t1 plans 210 and t2 plans 90 from its one block. t3 has only a 25-minute session, so it plans
  // 0 and comes last. t4 has nothing and is dropped.
  json perTask = pomodoroStatistics(sessions, tasks, blocks, utc, now)["plannedVsActual"];
  ASSERT_EQ(perTask.size(), 3u);  // the task with neither is left out
  EXPECT_EQ(perTask[0]["taskId"], "t1");
  EXPECT_EQ(perTask[1]["taskId"], "t2");
  EXPECT_EQ(perTask[2]["taskId"], "t3");
  EXPECT_EQ(perTask[2]["actualMinutes"], 25);
}

}  // namespace
}  // namespace quill
