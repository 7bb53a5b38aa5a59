// Column entry times of tasks (see column_entry.h).
#include "rest/column_entry.h"

#include "util/time.h"

namespace quill::server {
namespace {

constexpr const char* kColumn = "column_id";
constexpr const char* kEntered = "moved_to_column_at";

}  // namespace

// Both columns must exist; any table lacking either one has no entry time to keep.
bool keepsColumnEntry(const TableDef& table) {
  return table.column(kColumn) && table.column(kEntered);
}

std::optional<std::pair<std::string, SqlValue>> columnEntryChange(
    const TableDef& table, const Row* before, const SqlValue& newColumn, int64_t nowMicros) {
  if (!keepsColumnEntry(table)) return std::nullopt;
  // A null (monostate) column means the task is leaving every column.
  const bool leaves = std::holds_alternative<std::monostate>(newColumn);
  // A new row with no column needs no stamp; an existing row whose column value is unchanged also
  // gets none. For example, c1 to c1 gives nullopt, c1 to c2 gives a stamp, and c1 to null gives a
  // null entry time.
  if (!before) {
    if (leaves) return std::nullopt;
  } else if ((*before)[table.columnIndex(kColumn)] == newColumn) {
    return std::nullopt;
  }
  SqlValue entered = leaves ? SqlValue{} : SqlValue{formatTableTimestamp(nowMicros)};
  return std::make_pair(std::string(kEntered), std::move(entered));
}

}  // namespace quill::server
