// Conversions between the wire and storage for one column: query-string text and JSON payload
// values become typed SqlValues (with PostgreSQL's error codes for bad input), and stored values
// render back as PostgreSQL's JSON would. Pure; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

#include "db/storage.h"
#include "rest/rest_error.h"

namespace quill::server {

RestResult<SqlValue> valueFromText(const ColumnDef& column, std::string_view text);
RestResult<SqlValue> valueFromJson(const ColumnDef& column, const nlohmann::json& value);
// The value an insert gives a column it does not name (NULL when the column has no default).
SqlValue defaultValue(const ColumnDef& column);
// A full row from named values; every other column takes its default.
Row rowWithDefaults(const TableDef& table, const Assignments& values);
// The JSON of a stored value; a secret column renders as true when set, null when not.
nlohmann::json renderValue(const ColumnDef& column, const SqlValue& value);
// The same JSON appended as text to `out`, without building a JSON value first (the row
// responses of every read).
void appendRenderedValue(std::string& out, const ColumnDef& column, const SqlValue& value);

}  // namespace quill::server
