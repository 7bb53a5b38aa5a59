// Calendar events from tasks and time blocks (see calendar_events.h). Any thread.
#include "planning/calendar_events.h"

#include <algorithm>
#include <string>

#include "planning/time_block_rules.h"
#include "quill/common/time.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// The 64-bit literal keeps 3600 × 1,000,000 = 3.6e9 from overflowing a 32-bit int.
constexpr int64_t kHourMicros = int64_t{3600} * 1000000;

// Canonical UTC text with milliseconds, such as "2026-03-04T11:00:00.000Z" as the tests expect.
// Its first ten characters are the UTC date.
std::string isoOf(int64_t micros) { return common::formatTimestamp(micros, 3, "Z"); }

bool priorityShown(const CalendarFilters& filters, const std::string& priority) {
  if (priority == "high") return filters.showHighPriority;
  if (priority == "medium") return filters.showMediumPriority;
  if (priority == "low") return filters.showLowPriority;
  // An empty or unknown priority is always shown, whatever the filters say.
  return true;
}

}  // namespace

// This compares dates only. The first ten characters of each string exception are checked against
// the occurrence's UTC date, so "2026-03-04" excludes an occurrence at 2026-03-04T09:00Z. Entries
// that are not strings are ignored, and a missing or non-array field excludes nothing.
bool isRecurrenceException(const json& record, int64_t occurrence) {
  auto exceptions = record.find("recurrence_exceptions");
  if (exceptions == record.end() || !exceptions->is_array()) return false;
  std::string day = isoOf(occurrence).substr(0, 10);
  return std::any_of(exceptions->begin(), exceptions->end(), [&](const json& listed) {
    return listed.is_string() && listed.get<std::string>().substr(0, 10) == day;
  });
}

namespace {

json eventOf(const std::string& id, const json& record, int64_t start, int64_t end, bool allDay,
             json resource) {
  return {{"id", id},
          {"title", textOf(record, "title")},
          {"start", isoOf(start)},
          {"end", isoOf(end)},
          {"allDay", allDay},
          {"resource", std::move(resource)}};
}

// One event per occurrence of the record's rule in the range.
void addOccurrences(json& events, const json& record, const json& resource, int64_t duration,
                    bool allDay, const CalendarRange& range, const TimeZone& zone) {
  std::string rule = textOf(record, "recurrence_rule");
  for (int64_t occurrence :
       generateRecurrenceInstances(rule, range.startMicros, range.endMicros, zone)) {
    if (isRecurrenceException(record, occurrence)) continue;
    // Each instance starts from a copy of the shared resource, so the per-occurrence flags never
    // leak into the next one.
    json instance = resource;
    instance["isRecurringInstance"] = true;
    instance["instanceDate"] = isoOf(occurrence);
    // The id suffix is the occurrence in milliseconds, so the occurrences of one series get
    // distinct ids.
    events.push_back(eventOf(idOf(record) + "_" + std::to_string(occurrence / 1000), record,
                             occurrence, occurrence + duration, allDay, std::move(instance)));
  }
}

// True when an event from `from` to `to` touches the range (always without a range). Whole days
// get a day's margin on each side: the page places them by their local date.
bool touchesRange(std::optional<CalendarRange> range, int64_t from, int64_t to, bool allDay) {
  if (!range) return true;
  int64_t margin = allDay ? 24 * kHourMicros : 0;
  // Taking max(from, to) keeps an event whose end precedes its start from being judged by that
  // end. For example, a whole day due at 03-06T00:00 still touches a range ending at
  // 03-05T23:59:59, because the margin extends the end by 24 hours.
  return from <= range->endMicros + margin && std::max(from, to) >= range->startMicros - margin;
}

void addTask(json& events, const json& task, std::optional<CalendarRange> range,
             const TimeZone& zone, int64_t now) {
  auto start = instantOf(task, "start_time");
  auto due = instantOf(task, "due_date");
  auto end = instantOf(task, "end_time");
  bool allDayTask = flagOf(task, "all_day");
  std::string rule = textOf(task, "recurrence_rule");
  json resource = {{"type", "task"},
                   {"taskId", idOf(task)},
                   {"priority", task.value("priority", json())},
                   {"status", task.value("status", json())},
                   {"color", taskEventColor(task)},
                   {"recurrenceRule", rule.empty() ? json() : json(rule)}};
  // A recurring task needs a start or a due date only as a sign that it is dated and to size its
  // occurrences. Without an end it gets 0 for a whole day and one hour otherwise.
  if (!rule.empty() && range) {
    auto anchor = start ? start : due;
    if (!anchor) return;
    int64_t duration = end ? *end - *anchor : (allDayTask ? 0 : kHourMicros);
    addOccurrences(events, task, resource, duration, allDayTask, *range, zone);
    return;
  }
  // A recurring task reaches this point only when there is no range. In that case it is kept even
  // when undated, placed at `now`.
  if (!start && !due && rule.empty()) return;
  int64_t from = start ? *start : due ? *due : now;
  // Without an end, a whole-day task ends at its due date (or `now`), and any other task lasts one
  // hour from its start.
  int64_t to = end ? *end : allDayTask ? (due ? *due : now) : from + kHourMicros;
  // A task with only a due date counts as a whole day even when its all_day flag is false.
  bool allDay = allDayTask || (!start && !end);
  if (!touchesRange(range, from, to, allDay)) return;
  events.push_back(eventOf(idOf(task), task, from, to, allDay, std::move(resource)));
}

void addBlock(json& events, const json& block, std::optional<CalendarRange> range,
              const TimeZone& zone) {
  auto start = instantOf(block, "start_time");
  auto end = instantOf(block, "end_time");
  // A block missing either bound yields no event at all.
  if (!start || !end) return;
  std::string rule = textOf(block, "recurrence_rule");
  std::string color = textOf(block, "color");
  json resource = {{"type", "time-block"},
                   {"timeBlockId", idOf(block)},
                   {"taskId", block.value("task_id", json())},
                   {"color", color.empty() ? kDefaultTimeBlockColor : color},
                   {"recurrenceRule", rule.empty() ? json() : json(rule)}};
  if (!rule.empty() && range) {
    // Block occurrences keep the block's own length and are never whole days.
    addOccurrences(events, block, resource, *end - *start, false, *range, zone);
    return;
  }
  if (!touchesRange(range, *start, *end, false)) return;
  events.push_back(eventOf(idOf(block), block, *start, *end, false, std::move(resource)));
}

}  // namespace

CalendarFilters CalendarFilters::fromJson(const json& given) {
  CalendarFilters filters;
  // A non-object leaves every filter at true. Inside an object, only boolean values override a
  // default, and other types are ignored.
  if (!given.is_object()) return filters;
  auto read = [&](const char* key, bool& into) {
    auto found = given.find(key);
    if (found != given.end() && found->is_boolean()) into = found->get<bool>();
  };
  read("showTasks", filters.showTasks);
  read("showTimeBlocks", filters.showTimeBlocks);
  read("showHighPriority", filters.showHighPriority);
  read("showMediumPriority", filters.showMediumPriority);
  read("showLowPriority", filters.showLowPriority);
  return filters;
}

std::string taskEventColor(const json& task) {
  std::string own = textOf(task, "color");
  // A non-empty own colour wins over any priority colour.
  if (!own.empty()) return own;
  std::string priority = textOf(task, "priority");
  if (priority == "low") return "#34d399";
  if (priority == "medium") return "#94a3b8";
  if (priority == "high") return "#f87171";
  return kDefaultTimeBlockColor;
}

json combineCalendarEvents(const std::vector<json>& tasks, const std::vector<json>& blocks,
                           const CalendarFilters& filters, std::optional<CalendarRange> range,
                           const TimeZone& zone, int64_t nowMicros) {
  json events = json::array();
  if (filters.showTasks) {
    for (const auto& task : tasks) {
      // The priority filters apply to tasks only, and blocks are never hidden by priority.
      if (isDeleted(task) || !priorityShown(filters, textOf(task, "priority"))) continue;
      addTask(events, task, range, zone, nowMicros);
    }
  }
  if (filters.showTimeBlocks) {
    for (const auto& block : blocks) {
      if (!isDeleted(block)) addBlock(events, block, range, zone);
    }
  }
  // Tasks come first in their given order, followed by blocks in theirs.
  return events;
}

}  // namespace quill
