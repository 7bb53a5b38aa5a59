// PomodoroStore operations (see pomodoro_store.h). Event loop only.
#include "pomodoro/pomodoro_store.h"

#include <chrono>

#include "backend/postgrest_query.h"
#include "pomodoro/pomodoro_rules.h"
#include "stores/record_helpers.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// A backend row in the local form: dates normalised, synced; sessions carry no version.
json sessionFromBackend(const json& row) {
  // The shared conversion is followed by removing version and deleted_at, since sessions are
  // neither versioned nor deleted.
  json session = plainRecordFromBackend(row);
  session.erase("version");
  session.erase("deleted_at");
  return session;
}

RecordStoreSpec sessionSpec() {
  // The queue kind "pomodoro_session" is the one the tests look for. The same table name serves
  // locally and on the backend, and the fetch query is ordered by completed_at.
  RecordStoreSpec spec{"pomodoro",
                       "pomodoro_session",
                       PomodoroStore::kTable,
                       PomodoroStore::kTable,
                       "Session not found",
                       sessionFromBackend,
                       [](PostgrestQuery& query) {
                         query.order("completed_at", OrderOptions{false, {}});
                       }};
  // Turned off to match sessions carrying no version field.
  spec.versioned = false;
  return spec;
}

}  // namespace

PomodoroStore::PomodoroStore(StoreContext context)
    : RecordStore(std::move(context), sessionSpec()) {}

int64_t PomodoroStore::nowMicros() const {
  // Reads the context's clock, so tests that advance it move "now" for the statistics too.
  return std::chrono::duration_cast<std::chrono::microseconds>(ctx_.clock.now().time_since_epoch())
      .count();
}

asio::awaitable<void> PomodoroStore::fetchSessions() { co_await fetchAndMerge(); }

asio::awaitable<Result<json>> PomodoroStore::recordSession(std::optional<std::string> taskId,
                                                           int64_t plannedSeconds,
                                                           int64_t remainingSeconds) {
  auto worked = workedTime(plannedSeconds, remainingSeconds);
  std::string userId = currentUser();
  // Returns null json, not an error, when no time passed or nobody is signed in. Nothing is
  // written or queued.
  if (!worked || userId.empty()) co_return json();
  // completed_at and created_at share one instant.
  std::string now = ctx_.clock.isoNow();
  json session = {{"id", newUuid()},
                  {"user_id", userId},
                  {"task_id", taskId && !taskId->empty() ? json(*taskId) : json()},
                  {"session_type", "work"},
                  {"duration_minutes", worked->minutes},
                  {"completed_at", now},
                  {"was_interrupted", worked->interrupted},
                  {"created_at", now},
                  {"synced", false}};
  // The shared body writes the row and its queue entry, then sends to the backend or leaves it
  // queued.
  co_return co_await createRecord(std::move(session));
}

Result<json> PomodoroStore::getSessions(int64_t limit) {
  auto sessions = ownRecords();
  if (!sessions) return tl::unexpected(sessions.error());
  sortNewestFirst(*sessions);
  // A negative limit keeps every session, and a limit of 0 returns an empty list.
  if (limit >= 0 && int64_t(sessions->size()) > limit) sessions->resize(size_t(limit));
  return json(std::move(*sessions));
}

Result<json> PomodoroStore::getSessionsForTask(const std::string& taskId) {
  auto sessions = ownRecords();
  if (!sessions) return tl::unexpected(sessions.error());
  std::vector<json> ofTask;
  // Matching sessions are moved out of the freshly read list, then sorted newest first.
  for (auto& session : *sessions) {
    if (textOf(session, "task_id") == taskId) ofTask.push_back(std::move(session));
  }
  sortNewestFirst(ofTask);
  return json(std::move(ofTask));
}

Result<json> PomodoroStore::getTodayStats(const TimeZone& zone) {
  auto sessions = ownRecords();
  if (!sessions) return tl::unexpected(sessions.error());
  // Each query reads the local sessions anew. A read error is passed on unchanged, and "now" comes
  // from the store's clock.
  return todayFigures(*sessions, zone, nowMicros());
}

Result<json> PomodoroStore::getStatistics(const std::vector<json>& tasks,
                                          const std::vector<json>& blocks, const TimeZone& zone) {
  auto sessions = ownRecords();
  if (!sessions) return tl::unexpected(sessions.error());
  return pomodoroStatistics(*sessions, tasks, blocks, zone, nowMicros());
}

Result<json> PomodoroStore::getTaskTime(const json& task, const std::vector<json>& blocks,
                                        const TimeZone& zone) {
  auto sessions = ownRecords();
  if (!sessions) return tl::unexpected(sessions.error());
  return taskTime(idOf(task), textOf(task, "title"), blocks, *sessions, zone, nowMicros());
}

}  // namespace quill
