// Pure rules of the board stores (see board_rules.h). Any thread.
#include "boards/board_rules.h"

#include <algorithm>

#include "quill/common/time.h"
#include "stores/record_helpers.h"
#include "stores/text_search.h"

namespace quill {
namespace {

// Built once on first call and kept for the program's life, so the pointers boardTemplate returns
// stay valid; each column lists title, color, WIP limit (none when nullopt) and the done mark.
const std::vector<BoardTemplate>& templates() {
  static const std::vector<BoardTemplate> all = {
      {"scrum",
       "My Scrum Board",
       "Scrum board with backlog, sprint planning, and review columns",
       {{"Backlog", "#64748b", std::nullopt, false},
        {"To Do", "#3b82f6", 10, false},
        {"In Progress", "#f59e0b", 3, false},
        {"Review", "#8b5cf6", 5, false},
        {"Done", "#10b981", std::nullopt, true}}},
      {"kanban",
       "My Kanban Board",
       "Simple Kanban board for task workflow",
       {{"To Do", "#3b82f6", std::nullopt, false},
        {"In Progress", "#f59e0b", 5, false},
        {"Done", "#10b981", std::nullopt, true}}},
      {"custom",
       "My Board",
       "Custom board",
       {{"To Do", "#3b82f6", std::nullopt, false}, {"Done", "#10b981", std::nullopt, true}}},
  };
  return all;
}

// One hour is 3.6e9 microseconds and a week 604,800,000,000, matching the microsecond instants
// that instant() returns.
constexpr double kMicrosPerHour = 3600.0 * 1e6;
constexpr int64_t kWeekMicros = int64_t{7} * 24 * 3600 * 1000000;

// Plain substring search, so the title "in progress" matches the word "progress".
bool hasAny(const std::string& title, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const char* word) { return title.find(word) != std::string::npos; });
}

bool fitsStatus(const json& column, const std::string& status) {
  // The words below are lower-case because they are matched against the folded title, e.g. "To Do"
  // folds to "to do".
  std::string title = foldCase(textOf(column, "title"));
  if (status == "todo") return hasAny(title, {"to do", "backlog", "à faire"});
  if (status == "in-progress") return hasAny(title, {"progress", "cours"});
  if (status == "done") {
    // The done mark alone is enough, whatever the title says; any other status fits no column.
    return flagOf(column, "is_done_column") || hasAny(title, {"done", "terminé"});
  }
  return false;
}

// nullopt both for a missing or empty field and for text that does not parse as a timestamp.
std::optional<int64_t> instant(const json& record, const char* field) {
  auto text = textOf(record, field);
  if (text.empty()) return std::nullopt;
  auto parsed = common::parseTimestamp(text);
  if (!parsed) return std::nullopt;
  return parsed->epochMicros;
}

// The hours from `from` to `to` when both are readable; 0 when `to` comes first (the entry
// into a column is stamped by the server's clock, the completion by the device's).
std::optional<double> hoursBetween(const json& task, const char* from, const char* to) {
  auto start = instant(task, from);
  auto end = instant(task, to);
  if (!start || !end) return std::nullopt;
  if (*end < *start) return 0.0;
  // E.g. entry at 08:00 and completion at 10:00 differ by 7.2e9 microseconds, which gives 2.0
  // hours.
  return static_cast<double>(*end - *start) / kMicrosPerHour;
}

// Running average that ignores nullopt, so unmeasurable tasks neither count nor pull the mean
// toward zero; with nothing added it yields nullopt rather than dividing by zero.
struct Mean {
  double sum = 0;
  int64_t count = 0;
  void add(std::optional<double> value) {
    if (!value) return;
    sum += *value;
    ++count;
  }
  std::optional<double> value() const {
    if (count == 0) return std::nullopt;
    return sum / static_cast<double>(count);
  }
};

// A missing average becomes JSON null, a present one a number.
json optionalNumber(const std::optional<double>& value) { return value ? json(*value) : json(); }

std::optional<int64_t> wipLimitOf(const json& column) {
  auto limit = column.find("wip_limit");
  if (limit == column.end() || !limit->is_number()) return std::nullopt;
  int64_t value = limit->get<int64_t>();
  // Zero, negative or non-numeric limits all mean no limit, so such a column never reports a
  // violation.
  if (value <= 0) return std::nullopt;
  return value;
}

}  // namespace

const BoardTemplate* boardTemplate(const std::string& type) {
  for (const auto& candidate : templates()) {
    // Exact, case-sensitive match against the three built-in types.
    if (candidate.type == type) return &candidate;
  }
  return nullptr;
}

std::vector<json> columnsOfBoard(const std::vector<json>& columns, const std::string& boardId) {
  std::vector<json> ofBoard;
  for (const auto& column : columns) {
    if (textOf(column, "board_id") == boardId && !isDeleted(column)) ofBoard.push_back(column);
  }
  // stable_sort keeps the input order of columns sharing a position.
  std::stable_sort(ofBoard.begin(), ofBoard.end(), [](const json& a, const json& b) {
    return integerOf(a, "position") < integerOf(b, "position");
  });
  return ofBoard;
}

bool boardHoldsTask(const json& board, const json& task) {
  if (isDeleted(task)) return false;
  std::string boardId = textOf(task, "board_id");
  // A task on no board belongs only to the default board.
  if (boardId.empty()) return flagOf(board, "is_default");
  return boardId == idOf(board);
}

std::optional<size_t> columnIndexOfTask(const json& task, const std::vector<json>& columns) {
  std::string columnId = textOf(task, "column_id");
  if (!columnId.empty()) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (idOf(columns[i]) == columnId) return i;
    }
    // An explicit column_id that names none of the columns (e.g. a deleted one) gives nullopt
    // without falling back to the status.
    return std::nullopt;
  }
  std::string status = textOf(task, "status");
  for (size_t i = 0; i < columns.size(); ++i) {
    if (fitsStatus(columns[i], status)) return i;
  }
  return std::nullopt;
}

json BoardMetrics::toJson() const {
  return {{"totalTasks", totalTasks},
          {"completedTasks", completedTasks},
          {"inProgressTasks", inProgressTasks},
          {"avgCycleTimeHours", optionalNumber(avgCycleTimeHours)},
          {"avgLeadTimeHours", optionalNumber(avgLeadTimeHours)},
          {"throughput", throughput},
          {"wipViolations", wipViolations},
          {"columnDistribution", columnDistribution}};
}

BoardMetrics computeBoardMetrics(const json& board, const std::vector<json>& columns,
                                 const std::vector<json>& tasks, int64_t nowMicros) {
  BoardMetrics metrics;
  std::vector<json> ordered = columnsOfBoard(columns, idOf(board));
  // Task counts per column, indexed in parallel with ordered.
  std::vector<int64_t> perColumn(ordered.size(), 0);
  Mean cycle;
  Mean lead;
  const int64_t weekAgo = nowMicros - kWeekMicros;
  for (const auto& task : tasks) {
    if (!boardHoldsTask(board, task)) continue;
    ++metrics.totalTasks;
    std::string status = textOf(task, "status");
    // In-progress and done come from the status field alone, not from the column the task sits in.
    if (status == "in-progress") ++metrics.inProgressTasks;
    if (status == "done") {
      ++metrics.completedTasks;
      cycle.add(hoursBetween(task, "moved_to_column_at", "completed_at"));
      lead.add(hoursBetween(task, "created_at", "completed_at"));
      auto completed = instant(task, "completed_at");
      // The boundary is inclusive: a completion exactly seven days before nowMicros still counts.
      if (completed && *completed >= weekAgo) ++metrics.throughput;
    }
    // A task whose column cannot be found is still in the totals but in no column's count.
    if (auto index = columnIndexOfTask(task, ordered)) ++perColumn[*index];
  }
  metrics.avgCycleTimeHours = cycle.value();
  metrics.avgLeadTimeHours = lead.value();
  for (size_t i = 0; i < ordered.size(); ++i) {
    const json& column = ordered[i];
    json figure = {{"columnId", idOf(column)},
                   {"columnTitle", textOf(column, "title")},
                   {"color", textOf(column, "color")}};
    auto limit = wipLimitOf(column);
    // Strictly above the limit: 3 tasks under a limit of 3 is no violation, 4 is one.
    if (limit && perColumn[i] > *limit) {
      // Copied before taskCount is added, so a violation carries currentCount and wipLimit but no
      // taskCount.
      json violation = figure;
      violation["currentCount"] = perColumn[i];
      violation["wipLimit"] = *limit;
      metrics.wipViolations.push_back(std::move(violation));
    }
    figure["taskCount"] = perColumn[i];
    metrics.columnDistribution.push_back(std::move(figure));
  }
  return metrics;
}

}  // namespace quill
