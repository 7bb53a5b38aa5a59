// The task store's pure rules: the title check, the completion time, and when sub-tasks
// complete their parent.
#include <gtest/gtest.h>

#include "fake_clock.h"
#include "tasks/task_rules.h"

namespace quill {
namespace {

// Builds a synced version-1 task; `update` lays `extra` over these defaults, so it can add fields
// such as deleted_at or replace one.
json task(const std::string& id, const std::string& status, json extra = json::object()) {
  json record = {{"id", id}, {"status", status}, {"version", 1}, {"synced", true}};
  record.update(extra);
  return record;
}

TEST(TaskRulesTest, ATitleIsRequired) {
  // Each shape that must fail: no title, a null title, a number, an empty string and whitespace
  // only.
  for (const json& given : {json::object(), json({{"title", nullptr}}), json({{"title", 5}}),
                            json({{"title", ""}}), json({{"title", " \t\n"}})}) {
    auto checked = checkTaskTitle(given);
    ASSERT_FALSE(checked) << given.dump();
    EXPECT_EQ(checked.error().message, "Task title is required");
  }
  EXPECT_TRUE(checkTaskTitle({{"title", " Courses "}}));
}

// The given tags list is kept and ai_prompts gets an empty one. No status was given, so the task
// is not done and completed_at stays null.
TEST(TaskRulesTest, NewTasksGetTheirListsAndStamps) {
  testing::FakeClock clock;
  json created =
      newTaskRecord({{"title", "Courses"}, {"tags", json::array({"maison"})}}, "u1", clock);
  EXPECT_EQ(created["user_id"], "u1");
  EXPECT_EQ(created["version"], 1);
  EXPECT_EQ(created["synced"], false);
  EXPECT_EQ(created["tags"], json::array({"maison"}));
  EXPECT_EQ(created["ai_prompts"], json::array());
  EXPECT_EQ(created["ai_generated"], false);
  EXPECT_EQ(created["created_at"], clock.isoNow());
  EXPECT_TRUE(created["completed_at"].is_null());

  // A task created as done gets now; one created with its own completed_at keeps it.
  json done = newTaskRecord({{"title", "Déjà fait"}, {"status", "done"}}, "u1", clock);
  EXPECT_EQ(done["completed_at"], clock.isoNow()) << "a task made done from the start";
  json dated = newTaskRecord(
      {{"title", "Importée"}, {"status", "done"}, {"completed_at", "2026-01-01T00:00:00.000Z"}},
      "u1", clock);
  EXPECT_EQ(dated["completed_at"], "2026-01-01T00:00:00.000Z");
}

TEST(TaskRulesTest, CompletionTimeIsSetOnceAndNeverCleared) {
  testing::FakeClock clock;
  json open = task("t", "todo");
  json done = changedTaskRecord(open, {{"status", "done"}}, clock);
  EXPECT_EQ(done["completed_at"], clock.isoNow());
  // A change stamps version 1 as 2 and marks the record unsynced.
  EXPECT_EQ(done["version"], 2);
  EXPECT_EQ(done["synced"], false);

  // The clock moves so that any new stamp would differ from the first one, which shows that
  // reopening and redoing both keep the original time.
  clock.advance(std::chrono::seconds(60));
  json reopened = changedTaskRecord(done, {{"status", "todo"}}, clock);
  EXPECT_EQ(reopened["completed_at"], done["completed_at"]) << "kept when reopened";
  json doneAgain = changedTaskRecord(reopened, {{"status", "done"}}, clock);
  EXPECT_EQ(doneAgain["completed_at"], done["completed_at"]) << "the first completion stays";
  // A change that does not touch the status adds no completed_at key at all.
  EXPECT_FALSE(changedTaskRecord(open, {{"title", "x"}}, clock).contains("completed_at"));
}

TEST(TaskRulesTest, SubTasksCompleteTheirParentOnlyWhenEveryLiveOneIsDone) {
  // Merged into a child task to mark it deleted.
  const json deleted = {{"deleted_at", "2026-12-16T07:00:00.000Z"}};
  struct Case {
    const char* what;
    json parent;
    std::vector<json> children;
    bool completes;
  };
  // In "an open deleted one does not count", child b is open but deleted, so only the done child a
  // is weighed. In "every sub-task deleted", no live child is left, so the parent stays open.
  const Case cases[] = {
      {"all done", task("p", "todo"), {task("a", "done"), task("b", "done")}, true},
      {"one still open", task("p", "in-progress"), {task("a", "done"), task("b", "todo")}, false},
      {"an open deleted one does not count",
       task("p", "todo"),
       {task("a", "done"), task("b", "todo", deleted)},
       true},
      {"every sub-task deleted", task("p", "todo"), {task("a", "done", deleted)}, false},
      {"no sub-task", task("p", "todo"), {}, false},
      {"parent already done", task("p", "done"), {task("a", "done")}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(subTasksCompleteParent(c.parent, c.children), c.completes) << c.what;

  testing::FakeClock clock;
  // Starting from version 1, the completed parent is version 2, unsynced, and its completion and
  // update times are both now.
  json completed = completedParentRecord(task("p", "todo"), clock);
  EXPECT_EQ(completed["status"], "done");
  EXPECT_EQ(completed["completed_at"], clock.isoNow());
  EXPECT_EQ(completed["updated_at"], clock.isoNow());
  EXPECT_EQ(completed["version"], 2);
  EXPECT_EQ(completed["synced"], false);
}

}  // namespace
}  // namespace quill
