// Tasks keep when they entered their board column (`moved_to_column_at`), a time only the server
// writes: a write that gives a task a column other than the one it had (a new task placed in a
// column included) stamps it with the time of the write; leaving every column clears it. Other
// tables and writes that do not name the column are left alone. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/schema.h"
#include "db/storage.h"

namespace quill::server {

// True when the table keeps a column entry time (tasks).
bool keepsColumnEntry(const TableDef& table);
// The assignment a write owes the row: `before` is the stored row (nullptr for a new one),
// `newColumn` the column the write gives it. nullopt when the column does not change.
std::optional<std::pair<std::string, SqlValue>> columnEntryChange(
    const TableDef& table, const Row* before, const SqlValue& newColumn, int64_t nowMicros);

}  // namespace quill::server
