// Bridge methods tasks.*: state, fetch, add, update, delete, the optimistic move of a dragged
// card, the parent check, sync. Event loop only.
#include "bridge/bridge_methods.h"
#include "tasks/task_store.h"

namespace quill {
namespace asio = boost::asio;

// The TaskStore is captured by reference in every handler, so it must outlive the method table.
void registerTaskMethods(MethodTable& table, TaskStore& tasks) {
  table.bind("tasks.getState", "The task list {tasks, loading, error}", {},
             [&tasks](Args) -> asio::awaitable<Result<json>> { co_return tasks.state(); });
  table.bind("tasks.fetchTasks", "Local tasks at once, then the backend's merged in", {},
             [&tasks](Args) -> asio::awaitable<Result<json>> {
               co_await tasks.fetchTasks();
               co_return json();
             });
  // folderId is optional: when it is omitted, addTask receives an empty optional rather than empty
  // text.
  table.bind("tasks.addTask", "Creates a task (filed in the folder when given); its id",
             {arg("task", ArgType::kObject), optionalArg("folderId", ArgType::kString)},
             [&tasks](Args a) -> asio::awaitable<Result<json>> {
               auto id = co_await tasks.addTask(a.value("task"), a.optionalText("folderId"));
               // A failed add becomes the error reply unchanged. On success the new id is sent
               // back as a JSON string.
               if (!id) co_return tl::unexpected(id.error());
               co_return json(*id);
             });
  table.bind("tasks.updateTask", "Changes a task",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&tasks](Args a) -> asio::awaitable<Result<json>> {
               auto updated = co_await tasks.updateTask(a.text("id"), a.value("changes"));
               // On success only null is sent back, not the changed task; callers read it through
               // tasks.getState.
               if (!updated) co_return tl::unexpected(updated.error());
               co_return json();
             });
  table.bind("tasks.deleteTask", "Soft-deletes a task", {arg("id", ArgType::kString)},
             [&tasks](Args a) -> asio::awaitable<Result<json>> {
               auto deleted = co_await tasks.deleteTask(a.text("id"));
               if (!deleted) co_return tl::unexpected(deleted.error());
               co_return json();
             });
  table.bind("tasks.setBoardPositions",
             "Gives several tasks new board positions {id: position} in one local write",
             {arg("positions", ArgType::kObject)},
             [&tasks](Args a) -> asio::awaitable<Result<json>> {
               // positions maps each task id to its new board position.
               co_return valueOf(co_await tasks.setBoardPositions(a.value("positions")));
             });
  table.bind("tasks.moveTaskOptimistic", "Shows changes of a task in the list only",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&tasks](Args a) -> asio::awaitable<Result<json>> {
               // moveTaskOptimistic is called without co_await, so it has finished before the null
               // reply goes out.
               tasks.moveTaskOptimistic(a.text("id"), a.value("changes"));
               co_return json();
             });
  table.bind("tasks.checkAndCompleteParentTask",
             "Completes a parent whose sub-tasks are all done, then its own parent",
             {arg("parentId", ArgType::kString)},
             [&tasks](Args a) -> asio::awaitable<Result<json>> {
               // The reply is null whatever the check found; any completion shows up only in the
               // task state.
               co_await tasks.checkAndCompleteParentTask(a.text("parentId"));
               co_return json();
             });
  table.bind("tasks.syncTasks", "Sends the queued task changes", {},
             [&tasks](Args) -> asio::awaitable<Result<json>> {
               // The reply is null once the sync attempt ends, whether or not every change was
               // accepted.
               co_await tasks.syncTasks();
               co_return json();
             });
}

}  // namespace quill
