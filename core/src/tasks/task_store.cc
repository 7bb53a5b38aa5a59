// TaskStore operations (see task_store.h). Event loop only.
#include "tasks/task_store.h"

#include <iostream>

#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"
#include "tasks/task_rules.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// What the audit trail keeps of a task.
json auditSnapshot(const json& task) {
  // `value` with a null default gives null for a field the task lacks, so every snapshot has the
  // same three keys.
  return {{"title", task.value("title", json())},
          {"status", task.value("status", json())},
          {"priority", task.value("priority", json())}};
}

RecordStoreSpec taskSpec() {
  return {"tasks",
          "task",
          TaskStore::kTable,
          "tasks_decrypted",
          "Task not found",
          taskFromBackend,
          [](PostgrestQuery& query) {
            // Adds an ordering on created_at to the backend query used when tasks are fetched.
            query.order("created_at", OrderOptions{false, {}});
          }};
}

}  // namespace

TaskStore::TaskStore(StoreContext context) : RecordStore(std::move(context), taskSpec()) {}

asio::awaitable<void> TaskStore::fetchTasks() { co_await fetchAndMerge(); }

asio::awaitable<Result<std::string>> TaskStore::addTask(json task,
                                                        std::optional<std::string> folderId) {
  // The title is checked before the user, so a blank title fails even when nobody is signed in;
  // this return does not go through failWith, which leaves `error` as it was.
  if (auto titled = checkTaskTitle(task); !titled) co_return tl::unexpected(titled.error());
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  json record = newTaskRecord(task, userId, ctx_.clock);
  std::string id = idOf(record);
  std::vector<QueuedChange> audit{audited("create", id, nullptr, auditSnapshot(record))};
  auto stored = co_await createRecord(record, std::move(audit));
  if (!stored) co_return tl::unexpected(stored.error());
  // Filing happens after the task is stored, so a filing failure fails the call while the task
  // stays stored. Without a filer, the folder id is only logged and the id is still returned.
  if (folderId && !folderId->empty()) {
    if (!folderFiler_) {
      std::cerr << "[TaskStore] no folder store to file the task in\n";
    } else if (auto filed = co_await folderFiler_(id, *folderId); !filed) {
      co_return tl::unexpected(failWith(filed.error()));
    }
  }
  co_return id;
}

asio::awaitable<Result<void>> TaskStore::updateTask(std::string id, json changes) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // The audit entry pairs the snapshot before the change with the one after it.
  json record = changedTaskRecord(*local, changes, ctx_.clock);
  std::vector<QueuedChange> audit{
      audited("update", id, auditSnapshot(*local), auditSnapshot(record))};
  auto stored = co_await changeRecord(record, std::move(audit));
  if (!stored) co_return tl::unexpected(stored.error());
  std::string parentId = textOf(record, "parent_task_id");
  // Runs whenever the task is done after the change, including a title change on a task that was
  // already done; the parent check never fails the update.
  if (textOf(record, "status") == kTaskDone && !parentId.empty()) {
    co_await checkAndCompleteParentTask(parentId);
  }
  co_return Result<void>{};
}

asio::awaitable<Result<void>> TaskStore::deleteTask(std::string id) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  // Only updated_at is stamped with the soft delete; sub-tasks are not touched and keep their
  // parent_task_id.
  std::vector<std::string> stamped{"updated_at"};
  co_return co_await softDelete(id, std::move(stamped),
                                audited("delete", id, auditSnapshot(*local), nullptr));
}

asio::awaitable<Result<void>> TaskStore::clearPlacement(std::string field, std::string value,
                                                        std::vector<std::string> cleared) {
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // Matching rows come from the local database, so the filter below drops deleted tasks and other
  // users' tasks.
  auto placed = ctx_.db.where(kTable, field, {value});
  if (!placed) co_return tl::unexpected(failWith(placed.error()));
  json changes = json::object();
  // Every field named in `cleared` is set to null in the same change, which is applied to each
  // task that is kept.
  for (const auto& name : cleared) changes[name] = nullptr;
  std::vector<json> records;
  for (const auto& task : *placed) {
    if (isDeleted(task) || textOf(task, "user_id") != userId) continue;
    records.push_back(changedTaskRecord(task, changes, ctx_.clock));
  }
  // All changed tasks are stored with one call.
  co_return co_await changeRecords(std::move(records));
}

asio::awaitable<Result<void>> TaskStore::setBoardPositions(json positions) {
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  std::vector<json> records;
  // `positions` maps each task id to its new position; each kept entry becomes a change of
  // board_position only.
  for (const auto& [id, position] : positions.items()) {
    if (!position.is_number_integer()) continue;
    auto local = requireRecord(id);
    if (!local) continue;
    json changes = {{"board_position", position}};
    records.push_back(changedTaskRecord(*local, changes, ctx_.clock));
  }
  co_return co_await changeRecords(std::move(records));
}

// Changes only the published state; nothing goes to the database or the sync queue. The id is
// written back last so the changes cannot move the card to another id.
void TaskStore::moveTaskOptimistic(const std::string& id, const json& changes) {
  const json* shown = state_.find(id);
  if (!shown || !changes.is_object()) return;
  json moved = *shown;
  moved.update(changes);
  moved["id"] = id;
  state_.upsert(moved);
  state_.publish();
}

asio::awaitable<void> TaskStore::checkAndCompleteParentTask(std::string parentId) {
  // A fresh set for each outside call, so earlier walks do not block a new one.
  std::set<std::string> seen;
  co_await completeParents(std::move(parentId), std::move(seen));
}

// Walks up one level per call: the parent must be the user's own and not deleted, and its children
// come from the local database, deleted ones included, for the rule to weigh. A missing parent, a
// failed read, an unmet rule or a failed write ends the walk quietly.
asio::awaitable<void> TaskStore::completeParents(std::string parentId, std::set<std::string> seen) {
  // A parent chain that loops (damaged data) is walked once.
  if (parentId.empty() || !seen.insert(parentId).second) co_return;
  auto parent = ownRecord(parentId);
  if (!parent || !*parent || isDeleted(**parent)) co_return;
  auto children = ctx_.db.where(kTable, "parent_task_id", {parentId});
  if (!children || !subTasksCompleteParent(**parent, *children)) co_return;
  json completed = completedParentRecord(**parent, ctx_.clock);
  // An empty list, so the completion is stored with no audit entry.
  std::vector<QueuedChange> noAudit;  // a completion by the rule leaves no audit entry
  auto stored = co_await changeRecord(completed, std::move(noAudit));
  if (!stored) co_return;
  // Continues with the completed parent's own parent; an empty id ends the walk at the top.
  co_await completeParents(textOf(completed, "parent_task_id"), std::move(seen));
}

asio::awaitable<void> TaskStore::syncTasks() { co_await replayQueued(); }

}  // namespace quill
