// Figures of focused work (see pomodoro_rules.h). Any thread.
#include "pomodoro/pomodoro_rules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "planning/calendar_events.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// Instants are epoch microseconds throughout.
constexpr int64_t kMinuteMicros = int64_t{60} * 1000000;
// A day is 86,400,000,000 µs. It turns local day numbers back into a UTC limit in plannedMicros.
constexpr int64_t kDayMicros = 24 * 60 * kMinuteMicros;
// This caps how many occurrences a recurrence rule without an end may produce.
constexpr int kMaxCountedOccurrences = 100000;

// A session with no type counts as work. Any other type is left out of every figure.
bool isWork(const json& session) {
  std::string type = textOf(session, "session_type");
  return type.empty() || type == "work";
}

// Monday = 0 ... Sunday = 6 of a local day number (days since 1970-01-01, a Thursday).
int64_t weekdayOf(int64_t localDay) { return ((localDay + 3) % 7 + 7) % 7; }

// Converts through the civil calendar, so day 0 gives "1970-01-01". The buffer holds the ten
// characters plus the terminator.
std::string dateOf(int64_t localDay) {
  std::chrono::year_month_day day{std::chrono::sys_days{std::chrono::days{localDay}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  return text;
}

struct Figures {
  int64_t sessions = 0;
  int64_t minutes = 0;
  void add(const json& session) {
    ++sessions;
    minutes += integerOf(session, "duration_minutes");
  }
  json toJson() const { return {{"sessions", sessions}, {"minutes", minutes}}; }
};

// The local day of a session's end, when it has one.
std::optional<int64_t> sessionDay(const json& session, const TimeZone& zone) {
  // A session without completed_at has no day. It still counts toward totals and completion, but
  // not toward today, the week or the seven days.
  auto completed = instantOf(session, "completed_at");
  if (!completed) return std::nullopt;
  return localDayOf(*completed, zone);
}

// Rounds to the nearest minute, halves up: 90 s gives (90e6 + 30e6) / 60e6 = 2, and 89 s gives 1.
int64_t roundedMinutes(int64_t micros) { return (micros + kMinuteMicros / 2) / kMinuteMicros; }

}  // namespace

std::optional<WorkedTime> workedTime(int64_t plannedSeconds, int64_t remainingSeconds) {
  // Refuses a non-positive plan, a negative remainder, and a remainder of the whole plan or more,
  // where no time has passed.
  if (plannedSeconds <= 0 || remainingSeconds < 0 || remainingSeconds >= plannedSeconds) {
    return std::nullopt;
  }
  int64_t worked = plannedSeconds - remainingSeconds;
  // Rounds up: 1500 planned with 1439 left is 61 s, and (61 + 59) / 60 = 2 minutes. Any time left
  // marks the period as interrupted.
  return WorkedTime{(worked + 59) / 60, remainingSeconds > 0};
}

json todayFigures(const std::vector<json>& sessions, const TimeZone& zone, int64_t nowMicros) {
  int64_t today = localDayOf(nowMicros, zone);
  Figures figures;
  for (const json& session : sessions) {
    // A session with no completed_at yields nullopt, which never equals today.
    if (isWork(session) && sessionDay(session, zone) == today) figures.add(session);
  }
  return {{"totalSessions", figures.sessions}, {"totalMinutes", figures.minutes}};
}

int64_t plannedMicros(const json& block, const TimeZone& zone, int64_t nowMicros) {
  auto start = instantOf(block, "start_time");
  auto end = instantOf(block, "end_time");
  // A block with a missing or empty span plans nothing.
  if (!start || !end || *end <= *start) return 0;
  int64_t span = *end - *start;
  std::string rule = textOf(block, "recurrence_rule");
  if (rule.empty()) return span;
  // Every occurrence that begins by the end of today (local), the first one always.
  int64_t endOfToday = (localDayOf(nowMicros, zone) + 2) * kDayMicros;  // past any zone's midnight
  // A series starting after today still gets its first occurrence generated.
  int64_t until = std::max(endOfToday, *start);
  int64_t count = 0;
  for (int64_t occurrence :
       generateRecurrenceInstances(rule, *start, until, zone, kMaxCountedOccurrences)) {
    // Once an occurrence has been counted, the first one on a later local day stops the loop.
    // Until then, later occurrences are still looked at. For a weekly series from Mar 2 with Mar 9
    // excepted and now Mar 18, Mar 2 and 16 count, Mar 9 is skipped, and Mar 23 stops it.
    if (localDayOf(occurrence, zone) > localDayOf(nowMicros, zone) && count > 0) break;
    if (!isRecurrenceException(block, occurrence)) ++count;
  }
  // If every occurrence looked at was an exception, or none was generated, one span is still
  // planned.
  return span * std::max<int64_t>(count, 1);
}

json taskTime(const std::string& taskId, const std::string& title, const std::vector<json>& blocks,
              const std::vector<json>& sessions, const TimeZone& zone, int64_t nowMicros) {
  int64_t planned = 0, blockCount = 0;
  for (const json& block : blocks) {
    if (isDeleted(block) || textOf(block, "task_id") != taskId) continue;
    // Spans are summed in microseconds and rounded once, so 90 min plus 120 min gives 210.
    planned += plannedMicros(block, zone, nowMicros);
    ++blockCount;
  }
  Figures actual;
  for (const json& session : sessions) {
    if (isWork(session) && textOf(session, "task_id") == taskId) actual.add(session);
  }
  return {{"taskId", taskId},
          {"title", title},
          {"plannedMinutes", roundedMinutes(planned)},
          {"actualMinutes", actual.minutes},
          {"blockCount", blockCount},
          {"sessionCount", actual.sessions}};
}

void sortNewestFirst(std::vector<json>& sessions) {
  // Stable, so sessions with the same instant keep their input order. A session without
  // completed_at sorts as instant 0, after any later one.
  std::stable_sort(sessions.begin(), sessions.end(), [](const json& a, const json& b) {
    return instantOf(a, "completed_at").value_or(0) > instantOf(b, "completed_at").value_or(0);
  });
}

json pomodoroStatistics(const std::vector<json>& sessions, const std::vector<json>& tasks,
                        const std::vector<json>& blocks, const TimeZone& zone, int64_t nowMicros) {
  int64_t today = localDayOf(nowMicros, zone);
  // Subtracting the weekday gives Monday. The week covers Monday through the following Sunday,
  // days after today included.
  int64_t monday = today - weekdayOf(today);
  Figures todayFigures, week, total;
  int64_t completed = 0;
  std::map<int64_t, Figures> lastSevenDays;
  // Pre-filled so empty days still appear. The map orders day numbers ascending, so the output
  // runs oldest first.
  for (int64_t day = today - 6; day <= today; ++day) lastSevenDays[day] = {};
  std::vector<json> work;
  for (const json& session : sessions) {
    if (!isWork(session)) continue;
    work.push_back(session);
    total.add(session);
    // Completion counts every work session not flagged interrupted, including those without a
    // completed_at.
    if (!flagOf(session, "was_interrupted")) ++completed;
    auto day = sessionDay(session, zone);
    if (!day) continue;
    if (*day == today) todayFigures.add(session);
    if (*day >= monday && *day < monday + 7) week.add(session);
    if (auto slot = lastSevenDays.find(*day); slot != lastSevenDays.end())
      slot->second.add(session);
  }
  json days = json::array();
  for (const auto& [day, figures] : lastSevenDays) {
    json entry = figures.toJson();
    entry["date"] = dateOf(day);
    days.push_back(std::move(entry));
  }
  sortNewestFirst(work);
  json recent = json::array();
  // Keeps at most the ten newest.
  for (size_t i = 0; i < work.size() && i < 10; ++i) recent.push_back(work[i]);

  // Blocks and sessions grouped by task first, so each task reads only its own.
  std::map<std::string, std::vector<json>> blocksOf, sessionsOf;
  for (const json& block : blocks) {
    if (!isDeleted(block) && !textOf(block, "task_id").empty())
      blocksOf[textOf(block, "task_id")].push_back(block);
  }
  for (const json& session : work) {
    if (!textOf(session, "task_id").empty())
      sessionsOf[textOf(session, "task_id")].push_back(session);
  }
  // listOf returns a reference, so the empty fallback must outlive the call. A local empty vector
  // would dangle.
  static const std::vector<json> none;
  auto listOf = [](const auto& groups, const std::string& id) -> const std::vector<json>& {
    auto found = groups.find(id);
    return found == groups.end() ? none : found->second;
  };
  std::vector<json> perTask;
  for (const json& task : tasks) {
    std::string id = idOf(task);
    // Deleted tasks are skipped, and so are tasks with neither blocks nor sessions. Blocks and
    // sessions whose task_id matches no listed task are never reported.
    if (isDeleted(task) || (!blocksOf.count(id) && !sessionsOf.count(id))) continue;
    perTask.push_back(taskTime(id, textOf(task, "title"), listOf(blocksOf, id),
                               listOf(sessionsOf, id), zone, nowMicros));
  }
  // Stable, so tasks with equal planned minutes keep the order of `tasks`.
  std::stable_sort(perTask.begin(), perTask.end(), [](const json& a, const json& b) {
    return a["plannedMinutes"].get<int64_t>() > b["plannedMinutes"].get<int64_t>();
  });
  // A whole percent rounded half up: 3 of 4 gives (300 + 2) / 4 = 75. With no sessions it is 0,
  // not a division by zero.
  int64_t rate = total.sessions == 0 ? 0 : (completed * 100 + total.sessions / 2) / total.sessions;
  return {{"today", todayFigures.toJson()}, {"week", week.toJson()},
          {"total", total.toJson()},        {"completed", completed},
          {"completionRate", rate},         {"days", std::move(days)},
          {"recent", std::move(recent)},    {"plannedVsActual", std::move(perTask)}};
}

}  // namespace quill
