// The board stores' decisions that need no I/O: the built-in board templates, the column a task
// belongs to on a board, the tasks a board holds, and a board's flow figures (counts, cycle and
// lead times, throughput, WIP-limit violations, tasks per column). Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

struct ColumnTemplate {
  std::string title;
  std::string color;
  std::optional<int> wipLimit;
  bool isDone = false;
};

struct BoardTemplate {
  std::string type;  // "scrum", "kanban", "custom"
  std::string title;
  std::string description;
  std::vector<ColumnTemplate> columns;  // left to right; the last is the done column
};

inline constexpr const char* kDefaultBoardColor = "#6366f1";

// The built-in template of this type, or nullptr for an unknown type.
const BoardTemplate* boardTemplate(const std::string& type);

// The board's columns that are not deleted, by `position` (stable for equal positions).
std::vector<json> columnsOfBoard(const std::vector<json>& columns, const std::string& boardId);
// True when the board holds the task: not deleted, and on the board, or on no board while the
// board is the default board.
bool boardHoldsTask(const json& board, const json& task);
// The index in `columns` (ordered left to right) of the column the task is in: its column_id
// when that names one of them, else the first whose lower-cased title fits its status ("todo":
// "to do", "backlog", "à faire"; "in-progress": "progress", "cours"; "done": "done", "terminé" or
// the done mark). nullopt when none.
std::optional<size_t> columnIndexOfTask(const json& task, const std::vector<json>& columns);

struct BoardMetrics {
  int64_t totalTasks = 0;
  int64_t completedTasks = 0;
  int64_t inProgressTasks = 0;
  std::optional<double> avgCycleTimeHours;
  std::optional<double> avgLeadTimeHours;
  int64_t throughput = 0;
  json wipViolations = json::array();  // {columnId, columnTitle, color, currentCount, wipLimit}
  json columnDistribution = json::array();  // {columnId, columnTitle, color, taskCount}

  json toJson() const;
};

// The flow figures of `board` from every local task (deleted ones are skipped) and its columns
// (any order; deleted ones skipped). Done means status "done": a reopened task keeps its
// completion time but is not completed. Cycle time (entry into its column to completion) and
// lead time (creation to completion) average only the done tasks whose two times are present
// and readable (a completion before the entry counts 0: the two come from different clocks);
// none when no task can be measured. Throughput: done tasks completed in
// the seven days before `nowMicros`.
BoardMetrics computeBoardMetrics(const json& board, const std::vector<json>& columns,
                                 const std::vector<json>& tasks, int64_t nowMicros);

}  // namespace quill
