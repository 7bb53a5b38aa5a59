// The calendar's events: dated tasks and time blocks turned into events with their colours,
// recurring ones expanded into their occurrences within the range shown (in the user's zone, by
// the recurrence engine), occurrences listed in `recurrence_exceptions` left out. Pure
// functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "quill/json.h"
#include "recurrence/recurrence.h"

namespace quill {

struct CalendarFilters {
  bool showTasks = true;
  bool showTimeBlocks = true;
  bool showHighPriority = true;
  bool showMediumPriority = true;
  bool showLowPriority = true;

  // From {showTasks, showTimeBlocks, showHighPriority, ...}; missing keys stay true.
  static CalendarFilters fromJson(const json& given);
};

struct CalendarRange {
  int64_t startMicros;
  int64_t endMicros;
};

// The events of `tasks` then `blocks` (deleted ones skipped), each
// {id, title, start, end, allDay, resource: {type: "task"|"time-block", taskId, timeBlockId?,
// priority?, status?, color, recurrenceRule, isRecurringInstance?, instanceDate?}} with start and
// end as canonical UTC text. With a range, only the events that touch it (whole days with a
// day's margin); without one, every event, a recurring record as one event at its own time.
// `nowMicros` stands in for missing task dates.
json combineCalendarEvents(const std::vector<json>& tasks, const std::vector<json>& blocks,
                           const CalendarFilters& filters, std::optional<CalendarRange> range,
                           const TimeZone& zone, int64_t nowMicros);

// True when the occurrence's UTC date is listed in the record's `recurrence_exceptions`.
bool isRecurrenceException(const json& record, int64_t occurrenceMicros);

// The colour of a task: its own, else its priority's ("low" "#34d399", "medium" "#94a3b8",
// "high" "#f87171"), else "#3b82f6".
std::string taskEventColor(const json& task);

}  // namespace quill
