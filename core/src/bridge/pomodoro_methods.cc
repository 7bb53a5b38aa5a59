// Bridge methods pomodoro.*: record a work session, the sessions (all, or one task's), today's
// figures, the statistics page's figures and one task's planned and focused minutes. Event loop
// only.
#include "bridge/bridge_methods.h"
#include "planning/time_block_store.h"
#include "pomodoro/pomodoro_store.h"
#include "stores/record_helpers.h"
#include "tasks/task_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Copies the elements of the array under key in a store's state into a vector, the form
// getStatistics and getTaskTime take their tasks and time blocks in.
std::vector<json> listed(const json& state, const char* key) {
  const json& list = state[key];
  return std::vector<json>(list.begin(), list.end());
}

// An absent timeZone is passed on as an empty name, and what that means is left to
// TimeZone::named; an unknown name comes back as an error, such as "Unknown time zone:
// Mars/Olympus" in the recurrence tests, which use the same call.
Result<TimeZone> zoneArg(const Args& args) {
  return TimeZone::named(args.optionalText("timeZone").value_or(""));
}

// The zone is resolved first, so a bad name fails before any store state is read or copied.
Result<json> statistics(const Args& args, PomodoroStore& sessions, const TimeBlockStore& blocks,
                        const TaskStore& tasks) {
  auto zone = zoneArg(args);
  if (!zone) return tl::unexpected(zone.error());
  return sessions.getStatistics(listed(tasks.state(), "tasks"),
                                listed(blocks.state(), "timeblocks"), *zone);
}

// task starts as a stub {id, title: ""}, so an id absent from the task list still gets its
// figures, with an empty title. The loop has no break, so when two listed tasks share the id, the
// last one wins.
Result<json> taskTime(const Args& args, PomodoroStore& sessions, const TimeBlockStore& blocks,
                      const TaskStore& tasks) {
  auto zone = zoneArg(args);
  if (!zone) return tl::unexpected(zone.error());
  std::string taskId = args.text("taskId");
  json task = {{"id", taskId}, {"title", ""}};
  // A local copy keeps the state alive while the loop runs. Ranging directly over
  // tasks.state()["tasks"] would, before C++23, iterate a member of a destroyed temporary if
  // state() returns by value.
  json taskState = tasks.state();
  for (const json& listedTask : taskState["tasks"]) {
    if (idOf(listedTask) == taskId) task = listedTask;
  }
  return sessions.getTaskTime(task, listed(blocks.state(), "timeblocks"), *zone);
}

}  // namespace

// sessions is captured by every handler and blocks and tasks by the two figure methods, all by
// reference, so they must outlive the table.
void registerPomodoroMethods(MethodTable& table, PomodoroStore& sessions, TimeBlockStore& blocks,
                             TaskStore& tasks) {
  table.bind("pomodoro.recordSession",
             "Records a work period stopped with remainingSeconds left; the session or null",
             {optionalArg("taskId", ArgType::kString), arg("plannedSeconds", ArgType::kInteger),
              arg("remainingSeconds", ArgType::kInteger)},
             [&sessions](Args a) -> asio::awaitable<Result<json>> {
               // A missing taskId is passed on as-is, which records a session tied to no task.
               auto taskId = a.optionalText("taskId");
               auto planned = a.integer("plannedSeconds");
               auto remaining = a.integer("remainingSeconds");
               // checkArgs has already required both counts to be integers; their range is left to
               // recordSession.
               co_return co_await sessions.recordSession(taskId, planned, remaining);
             });
  table.bind("pomodoro.getSessions", "The newest work sessions first, at most limit",
             {optionalArg("limit", ArgType::kInteger, 50)},
             [&sessions](Args a) -> asio::awaitable<Result<json>> {
               // limit falls back to 50 when the page omits it, so integer() always finds a value.
               co_return sessions.getSessions(a.integer("limit"));
             });
  table.bind("pomodoro.getSessionsForTask", "One task's work sessions, newest first",
             {arg("taskId", ArgType::kString)},
             [&sessions](Args a) -> asio::awaitable<Result<json>> {
               co_return sessions.getSessionsForTask(a.text("taskId"));
             });
  table.bind("pomodoro.getTodayStats", "Today's work sessions {totalSessions, totalMinutes}",
             {optionalArg("timeZone", ArgType::kString)},
             [&sessions](Args a) -> asio::awaitable<Result<json>> {
               // A bad zone stops the call with its own error before the store is asked anything.
               auto zone = zoneArg(a);
               if (!zone) co_return tl::unexpected(zone.error());
               co_return sessions.getTodayStats(*zone);
             });
  table.bind("pomodoro.getStatistics",
             "The statistics page's figures: today, week, total, completion, last seven days, "
             "recent sessions, planned against focused minutes per task",
             {optionalArg("timeZone", ArgType::kString)},
             [&sessions, &blocks, &tasks](Args a) -> asio::awaitable<Result<json>> {
               // statistics is synchronous; the coroutine returns its Result unchanged, error
               // included.
               co_return statistics(a, sessions, blocks, tasks);
             });
  table.bind("pomodoro.getTaskTime", "One task's planned (time blocks) and focused minutes",
             {arg("taskId", ArgType::kString), optionalArg("timeZone", ArgType::kString)},
             [&sessions, &blocks, &tasks](Args a) -> asio::awaitable<Result<json>> {
               co_return taskTime(a, sessions, blocks, tasks);
             });
}

}  // namespace quill
