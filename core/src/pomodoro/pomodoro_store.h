// PomodoroStore owns the signed-in user's work sessions (focused periods that ran out or were
// stopped) on the shared record-store body: a session is written locally with its queue entry
// in one transaction and sent to the backend table "pomodoro_sessions" when online (queued and
// replayed otherwise). Sessions are only ever added. It answers the statistics page and a task's
// planned-against-focused minutes from the local tables. Publishes "pomodoro.changed".
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "recurrence/recurrence.h"
#include "stores/record_store.h"

namespace quill {

class PomodoroStore : public RecordStore {
 public:
  static constexpr const char* kTable = "pomodoro_sessions";

  explicit PomodoroStore(StoreContext context);

  // Local sessions at once, then the backend's merged in.
  boost::asio::awaitable<void> fetchSessions();
  // Records the work period of `plannedSeconds` stopped with `remainingSeconds` left (0 when it
  // ran out): the stored session, or null when no time passed or nobody is signed in.
  boost::asio::awaitable<Result<json>> recordSession(std::optional<std::string> taskId,
                                                     int64_t plannedSeconds,
                                                     int64_t remainingSeconds);
  // The newest sessions first, at most `limit`.
  Result<json> getSessions(int64_t limit);
  Result<json> getSessionsForTask(const std::string& taskId);
  // {totalSessions, totalMinutes} of today (local date in `zone`).
  Result<json> getTodayStats(const TimeZone& zone);
  // The statistics page's figures (see pomodoroStatistics) with the given tasks and blocks.
  Result<json> getStatistics(const std::vector<json>& tasks, const std::vector<json>& blocks,
                             const TimeZone& zone);
  // One task's planned and focused minutes (see taskTime).
  Result<json> getTaskTime(const json& task, const std::vector<json>& blocks, const TimeZone& zone);

 private:
  int64_t nowMicros() const;
};

}  // namespace quill
