// TaskStore against a real local database and the real backend on loopback: offline creation
// and its replay, the completion rules up the parent chain, soft deletion, the optimistic move,
// and the fetch that never overwrites an unsynced task.
#include <gtest/gtest.h>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

class TaskStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.signUpNewUser("tom@example.com"); }

  // Runs the connectivity check after setting the fault, so the backend client notices that it is
  // now online or offline.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // Records a failed add with its message and returns "" so the test can go on.
  std::string add(json task) {
    auto id = rig.run(rig.tasks.addTask(std::move(task), std::nullopt));
    EXPECT_TRUE(id) << id.error().message;
    return id ? *id : "";
  }
  void update(const std::string& id, json changes) {
    auto updated = rig.run(rig.tasks.updateTask(id, std::move(changes)));
    EXPECT_TRUE(updated) << updated.error().message;
  }
  // Gives null json when the task has no local row.
  json local(const std::string& id) { return rig.localRecord("tasks", id).value_or(json()); }
  // Ids in the order of the published list.
  std::vector<std::string> listed() {
    std::vector<std::string> ids;
    json state = rig.tasks.state();
    for (const auto& task : state["tasks"]) ids.push_back(task["id"]);
    return ids;
  }

  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
};

// Offline, the task is still listed at once, stored as unsynced and queued as one "create". Back
// online, syncTasks empties the queue, the backend row appears and the local row is marked synced.
TEST_F(TaskStoreTest, OfflineCreationIsListedQueuedOnceAndReachesTheBackendOnSync) {
  setOffline(true);
  std::string id = add({{"title", "Acheter du pain"}, {"status", "todo"}, {"priority", "medium"}});
  EXPECT_EQ(listed(), std::vector<std::string>{id});
  EXPECT_EQ(local(id)["synced"], false);
  ASSERT_EQ(rig.queued("task").size(), 1u);
  EXPECT_EQ(rig.queued("task")[0].operation, "create");

  setOffline(false);
  rig.run(rig.tasks.syncTasks());
  EXPECT_TRUE(rig.queued("task").empty());
  EXPECT_EQ(rig.backendRow("tasks", id)["title"], "Acheter du pain");
  EXPECT_EQ(local(id)["synced"], true);
}

TEST_F(TaskStoreTest, RefusesABlankTitleAndUnknownIds) {
  auto blank = rig.run(rig.tasks.addTask({{"title", "  "}}, std::nullopt));
  ASSERT_FALSE(blank);
  EXPECT_EQ(blank.error().message, "Task title is required");
  // The failed add left `error` null, as it was before the call.
  EXPECT_TRUE(rig.tasks.state()["error"].is_null()) << "a blank title leaves the error as it was";
  for (auto result : {rig.run(rig.tasks.updateTask("nope", {{"title", "x"}})),
                      rig.run(rig.tasks.deleteTask("nope"))}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Task not found");
  }
}

// The tree is Projet > Étape > {A, B, C}. C is deleted, so only A and B decide. Finishing A alone
// leaves Étape open; finishing B completes Étape, and that completion then completes Projet one
// level up.
TEST_F(TaskStoreTest, TheLastOpenSubTaskCompletesItsParentAndTheGrandparent) {
  std::string grandparent = add({{"title", "Projet"}, {"status", "todo"}});
  std::string parent =
      add({{"title", "Étape"}, {"status", "todo"}, {"parent_task_id", grandparent}});
  std::string first = add({{"title", "A"}, {"status", "todo"}, {"parent_task_id", parent}});
  std::string second = add({{"title", "B"}, {"status", "todo"}, {"parent_task_id", parent}});
  std::string dropped = add({{"title", "C"}, {"status", "todo"}, {"parent_task_id", parent}});
  ASSERT_TRUE(rig.run(rig.tasks.deleteTask(dropped)));

  update(first, {{"status", "done"}});
  EXPECT_EQ(local(parent)["status"], "todo") << "one sub-task still open";
  update(second, {{"status", "done"}});
  EXPECT_EQ(local(parent)["status"], "done");
  EXPECT_FALSE(local(parent)["completed_at"].is_null());
  EXPECT_EQ(local(grandparent)["status"], "done") << "the rule goes one level up";

  // Reopening a sub-task keeps its completion time and does not reopen the parent.
  json completedAt = local(second)["completed_at"];
  // There is no reverse rule, so reopening B keeps its completion time and leaves Étape done.
  update(second, {{"status", "todo"}});
  EXPECT_EQ(local(second)["completed_at"], completedAt);
  EXPECT_EQ(local(parent)["status"], "done");

  // A parent with no sub-task is never completed by the rule.
  std::string lonely = add({{"title", "Seule"}, {"status", "todo"}});
  // Called directly on a task with no sub-tasks, the rule leaves it open.
  rig.run(rig.tasks.checkAndCompleteParentTask(lonely));
  EXPECT_EQ(local(lonely)["status"], "todo");
}

TEST_F(TaskStoreTest, DeletionIsSoftAndLeavesSubTasks) {
  std::string parent = add({{"title", "Parent"}});
  std::string child = add({{"title", "Enfant"}, {"parent_task_id", parent}});
  // After the delete, only the child is listed. The parent's row remains, locally and on the
  // backend, with deleted_at set, and the child still points at it.
  ASSERT_TRUE(rig.run(rig.tasks.deleteTask(parent)));
  EXPECT_EQ(listed(), std::vector<std::string>{child});
  EXPECT_FALSE(local(parent)["deleted_at"].is_null()) << "the local row stays";
  EXPECT_EQ(local(child)["parent_task_id"], parent);
  EXPECT_FALSE(rig.backendRow("tasks", parent)["deleted_at"].is_null());
}

TEST_F(TaskStoreTest, AnOptimisticMoveChangesOnlyTheList) {
  std::string id = add({{"title", "Carte"}, {"status", "todo"}});
  // Clears the queue left by the add, so the empty-queue check below shows that the move queued
  // nothing.
  rig.queue.removeEntriesOf(rig.backend.auth().currentUserId());
  rig.tasks.moveTaskOptimistic(id, {{"status", "in-progress"}, {"board_position", 2}});
  EXPECT_EQ(rig.tasks.state()["tasks"][0]["status"], "in-progress");
  EXPECT_EQ(local(id)["status"], "todo");
  EXPECT_EQ(rig.backendRow("tasks", id)["status"], "todo");
  EXPECT_TRUE(rig.queued("task").empty());
}

TEST_F(TaskStoreTest, FetchNeverOverwritesAnUnsyncedTask) {
  std::string id = add({{"title", "Version serveur"}});
  setOffline(true);
  // An edit made offline leaves the task unsynced, so the later fetch keeps the local title in
  // both the database and the published list.
  update(id, {{"title", "Version locale"}});
  setOffline(false);
  rig.run(rig.tasks.fetchTasks());
  EXPECT_EQ(local(id)["title"], "Version locale");
  EXPECT_EQ(rig.tasks.state()["tasks"][0]["title"], "Version locale");
}

}  // namespace
}  // namespace quill
