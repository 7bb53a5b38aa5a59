// Board rules: the templates, the column a task belongs to, and the flow figures (which tasks
// count, which can be measured, WIP violations, distribution).
#include "boards/board_rules.h"

#include <gtest/gtest.h>

#include "quill/common/time.h"

namespace quill {
namespace {

// Dereferences the parse result unchecked, so it is only given literals that parse.
int64_t at(const char* text) { return common::parseTimestamp(text)->epochMicros; }

// A column on board "b", not done and without wip_limit unless extra sets them; update lets extra
// override any default.
json column(const std::string& id, const std::string& title, int position,
            json extra = json::object()) {
  json record = {{"id", id},           {"board_id", "b"},
                 {"title", title},     {"position", position},
                 {"color", "#3b82f6"}, {"is_done_column", false}};
  record.update(extra);
  return record;
}

json task(const std::string& id, const std::string& status, json extra = json::object()) {
  // created_at is null by default, so lead time is unmeasured unless extra supplies it.
  json record = {{"id", id}, {"status", status}, {"board_id", "b"}, {"created_at", nullptr}};
  record.update(extra);
  return record;
}

// Listed out of position order (Done first) so every test goes through columnsOfBoard's sort;
// sorted, the indices are Backlog 0, To Do 1, In Progress 2, Review 3, Done 4.
const std::vector<json> kScrum = {column("done", "Done", 4, {{"is_done_column", true}}),
                                  column("backlog", "Backlog", 0),
                                  column("todo", "To Do", 1, {{"wip_limit", 10}}),
                                  column("progress", "In Progress", 2, {{"wip_limit", 3}}),
                                  column("review", "Review", 3, {{"wip_limit", 5}})};
// A default board, so tasks with a null board_id count toward it.
const json kBoard = {{"id", "b"}, {"is_default", true}};

TEST(BoardRules, TemplatesHaveTheirColumnsAndOneDoneColumnLast) {
  struct Case {
    const char* type;
    const char* title;
    std::vector<std::optional<int>> limits;
  };
  for (const Case& c : {Case{"scrum", "My Scrum Board", {std::nullopt, 10, 3, 5, std::nullopt}},
                        Case{"kanban", "My Kanban Board", {std::nullopt, 5, std::nullopt}},
                        Case{"custom", "My Board", {std::nullopt, std::nullopt}}}) {
    const BoardTemplate* chosen = boardTemplate(c.type);
    ASSERT_NE(chosen, nullptr) << c.type;
    EXPECT_EQ(chosen->title, c.title);
    ASSERT_EQ(chosen->columns.size(), c.limits.size());
    for (size_t i = 0; i < c.limits.size(); ++i) {
      EXPECT_EQ(chosen->columns[i].wipLimit, c.limits[i]) << c.type << " " << i;
      // Only the last column of each template may be the done column.
      EXPECT_EQ(chosen->columns[i].isDone, i + 1 == c.limits.size()) << c.type << " " << i;
    }
  }
  EXPECT_EQ(boardTemplate("nope"), nullptr);
}

TEST(BoardRules, ATaskIsInItsColumnOrTheFirstThatFitsItsStatus) {
  auto ordered = columnsOfBoard(kScrum, "b");
  struct Case {
    json task;
    std::optional<size_t> index;
  };
  for (const Case& c : {Case{task("t", "todo"), 0},  // Backlog before To Do
                        Case{task("p", "in-progress"), 2}, Case{task("d", "done"), 4},
                        Case{task("r", "done", {{"column_id", "review"}}), 3},
                        Case{task("x", "todo", {{"column_id", "deleted-column"}}), std::nullopt},
                        Case{task("u", "unknown"), std::nullopt}}) {
    EXPECT_EQ(columnIndexOfTask(c.task, ordered), c.index) << c.task.dump();
  }
  // Accented titles must still match after case folding.
  std::vector<json> french = {column("a", "À faire", 0), column("c", "En cours", 1),
                              column("t", "Terminé", 2)};
  EXPECT_EQ(columnIndexOfTask(task("t", "todo"), french), 0u);
  EXPECT_EQ(columnIndexOfTask(task("t", "in-progress"), french), 1u);
  EXPECT_EQ(columnIndexOfTask(task("t", "done"), french), 2u);
}

TEST(BoardRules, MetricsCountTheBoardsTasksAndMeasureOnlyWhatCanBeMeasured) {
  int64_t now = at("2026-03-10T12:00:00Z");
  // Of these 11 tasks, "gone" is deleted and "other" is on another board, leaving 9; a, b and c
  // are done and e to h are in progress.
  std::vector<json> tasks = {
      // Measured: lead 10 h, cycle 2 h, inside the last week.
      task("a", "done",
           {{"column_id", "done"},
            {"created_at", "2026-03-09T00:00:00.000Z"},
            {"moved_to_column_at", "2026-03-09T08:00:00.000Z"},
            {"completed_at", "2026-03-09T10:00:00.000Z"}}),
      // Done without completion time: counted as done, not measured.
      task("b", "done", {{"column_id", "done"}, {"created_at", "2026-03-01T00:00:00.000Z"}}),
      // Completed before it entered its column: cycle 0; lead 30 h; older than a week.
      task("c", "done",
           {{"column_id", "done"},
            {"created_at", "2026-02-01T00:00:00.000Z"},
            {"moved_to_column_at", "2026-02-03T00:00:00.000Z"},
            {"completed_at", "2026-02-02T06:00:00.000Z"}}),
      // Reopened: keeps its completion time but is not completed.
      task("d", "todo", {{"column_id", "todo"}, {"completed_at", "2026-03-09T00:00:00.000Z"}}),
      task("e", "in-progress"), task("f", "in-progress"), task("g", "in-progress"),
      task("h", "in-progress"),
      task("loose", "todo", {{"board_id", nullptr}}),  // default board: counted, in Backlog
      task("gone", "done", {{"deleted_at", "2026-03-01T00:00:00.000Z"}}),
      task("other", "done", {{"board_id", "elsewhere"}})};
  BoardMetrics metrics = computeBoardMetrics(kBoard, kScrum, tasks, now);
  EXPECT_EQ(metrics.totalTasks, 9);
  EXPECT_EQ(metrics.completedTasks, 3);
  EXPECT_EQ(metrics.inProgressTasks, 4);
  // Cycle averages a (2 h) and c (0 h) to 1; lead averages a (10 h) and c (created 30 h before
  // completion) to 20; b has no completion time and is skipped.
  EXPECT_DOUBLE_EQ(*metrics.avgCycleTimeHours, 1.0);
  EXPECT_DOUBLE_EQ(*metrics.avgLeadTimeHours, 20.0);
  EXPECT_EQ(metrics.throughput, 1);
  // In Progress holds 4 with a limit of 3; To Do holds 1 of 10.
  ASSERT_EQ(metrics.wipViolations.size(), 1u);
  EXPECT_EQ(metrics.wipViolations[0]["columnId"], "progress");
  EXPECT_EQ(metrics.wipViolations[0]["currentCount"], 4);
  EXPECT_EQ(metrics.wipViolations[0]["wipLimit"], 3);
  std::vector<int64_t> counts;
  for (const auto& figure : metrics.columnDistribution) counts.push_back(figure["taskCount"]);
  EXPECT_EQ(counts, (std::vector<int64_t>{1, 1, 4, 0, 3}));

  json notDefault = {{"id", "b"}, {"is_default", false}};
  // Without the default mark the loose task is dropped: 9 becomes 8.
  EXPECT_EQ(computeBoardMetrics(notDefault, kScrum, tasks, now).totalTasks, 8);
}

TEST(BoardRules, AWipLimitIsExceededOnlyAboveItAndZeroMeansNone) {
  std::vector<json> columns = {column("c", "In Progress", 0, {{"wip_limit", 3}}),
                               column("z", "Zero", 1, {{"wip_limit", 0}})};
  // Three copies with the same id: the metrics count each record, with no deduplication.
  std::vector<json> three(3, task("t", "in-progress"));
  // Passes nowMicros 0; only throughput depends on it, and none of these tasks is done.
  EXPECT_TRUE(computeBoardMetrics(kBoard, columns, three, 0).wipViolations.empty());
  three.push_back(task("t", "in-progress"));
  EXPECT_EQ(computeBoardMetrics(kBoard, columns, three, 0).wipViolations.size(), 1u);
  std::vector<json> inZero(5, task("t", "todo", {{"column_id", "z"}}));
  // Five tasks in a column whose limit is 0 give no violation, since 0 means no limit.
  EXPECT_TRUE(computeBoardMetrics(kBoard, columns, inZero, 0).wipViolations.empty());
}

TEST(BoardRules, NoMeasurableTaskGivesNoAverages) {
  // A done task with no times counts as done but yields no averages, which toJson writes as null.
  BoardMetrics metrics = computeBoardMetrics(kBoard, kScrum, {task("b", "done")}, 0);
  EXPECT_FALSE(metrics.avgCycleTimeHours);
  EXPECT_FALSE(metrics.avgLeadTimeHours);
  EXPECT_TRUE(metrics.toJson()["avgLeadTimeHours"].is_null());
}

}  // namespace
}  // namespace quill
