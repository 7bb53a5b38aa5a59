// TaskStore owns the signed-in user's tasks on the shared record-store body: a change, its
// sync-queue entry and its audit entry commit in one local transaction, then go to the backend
// when online. It applies the task rules: a task that becomes done gets its completion time, a
// parent whose sub-tasks are all done becomes done (and so on upwards), deletion is soft and
// leaves sub-tasks as they are. Publishes "tasks.changed". Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "stores/record_store.h"

namespace quill {

class TaskStore : public RecordStore {
 public:
  static constexpr const char* kTable = "tasks";
  // Files a task in a folder; set by the folder store. Without one a folder id is ignored.
  using FolderFiler =
      std::function<boost::asio::awaitable<Result<void>>(std::string taskId, std::string folderId)>;

  explicit TaskStore(StoreContext context);

  // The store's fetchAndMerge (see RecordStore). Sets `error` on local failures.
  boost::asio::awaitable<void> fetchTasks();
  // Creates a task; its id. Fails "Task title is required" for a blank title (`error` left as
  // it was) and "User not authenticated" when nobody is signed in.
  boost::asio::awaitable<Result<std::string>> addTask(json task,
                                                      std::optional<std::string> folderId);
  // Changes a task ("Task not found" for an unknown id); a task made done completes its parent
  // when that was its last open sub-task.
  boost::asio::awaitable<Result<void>> updateTask(std::string id, json changes);
  // Soft-deletes a task ("Task not found" for an unknown id); its sub-tasks stay.
  boost::asio::awaitable<Result<void>> deleteTask(std::string id);
  // Takes the account's tasks whose `field` (board_id or column_id) is `value` off their board
  // place: the fields in `cleared` set to null, in one local transaction (no audit entries: a
  // board or column deletion is the user's action). Deleted tasks are left as they are.
  boost::asio::awaitable<Result<void>> clearPlacement(std::string field, std::string value,
                                                      std::vector<std::string> cleared);
  // Gives several tasks new board positions ({id: position}) in one local transaction (a column
  // renumbered by a drop); ids of unknown or deleted tasks and non-integer positions are skipped.
  boost::asio::awaitable<Result<void>> setBoardPositions(json positions);
  // Shows the changes in the published list only (a card being dragged); nothing is stored.
  void moveTaskOptimistic(const std::string& id, const json& changes);
  // Completes the parent when all its sub-tasks are done, then checks its own parent. Never
  // fails: a failure ends the check.
  boost::asio::awaitable<void> checkAndCompleteParentTask(std::string parentId);
  // Replays the queued task changes in queue order.
  boost::asio::awaitable<void> syncTasks();

  void setFolderFiler(FolderFiler filer) { folderFiler_ = std::move(filer); }

 private:
  boost::asio::awaitable<void> completeParents(std::string parentId, std::set<std::string> seen);

  FolderFiler folderFiler_;
};

}  // namespace quill
