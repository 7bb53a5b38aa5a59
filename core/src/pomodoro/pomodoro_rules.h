// The figures of focused work: what a stopped or finished work period records, the statistics
// of the pomodoro page (today, this week, in total, completion, the last seven days, the newest
// sessions) and each task's planned minutes (its time blocks) next to its focused minutes (its
// work sessions). Days are the user's local calendar days; weeks start on Monday. Pure
// functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quill/json.h"
#include "recurrence/recurrence.h"

namespace quill {

struct WorkedTime {
  int64_t minutes;   // rounded up
  bool interrupted;  // time was left on the clock
};

// What a work period of `plannedSeconds` with `remainingSeconds` left records: nothing when no
// time has passed (or the figures make no sense), else the minutes worked, rounded up.
std::optional<WorkedTime> workedTime(int64_t plannedSeconds, int64_t remainingSeconds);

// {totalSessions, totalMinutes} of the work sessions completed on today's local date.
json todayFigures(const std::vector<json>& sessions, const TimeZone& zone, int64_t nowMicros);

// A block's planned span in microseconds: its own span, or for a recurring block the span of
// each occurrence (exceptions left out) that begins by the end of today's local date, and at
// least its first.
int64_t plannedMicros(const json& block, const TimeZone& zone, int64_t nowMicros);

// {taskId, title, plannedMinutes, actualMinutes, blockCount, sessionCount} of one task, from the
// non-deleted blocks and the work sessions given (those of other tasks are ignored).
json taskTime(const std::string& taskId, const std::string& title, const std::vector<json>& blocks,
              const std::vector<json>& sessions, const TimeZone& zone, int64_t nowMicros);

// Everything the statistics page shows: {today, week, total: {sessions, minutes}, completed,
// completionRate (whole percent), days: the last seven local days oldest first {date, sessions,
// minutes}, recent: the ten newest sessions, plannedVsActual: taskTime of every non-deleted task
// with blocks or sessions, most planned first}.
json pomodoroStatistics(const std::vector<json>& sessions, const std::vector<json>& tasks,
                        const std::vector<json>& blocks, const TimeZone& zone, int64_t nowMicros);

// The sessions newest first (by completed_at).
void sortNewestFirst(std::vector<json>& sessions);

}  // namespace quill
