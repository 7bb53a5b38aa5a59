// Parser of PostgREST query strings for one table: select lists, filters (eq neq gt gte lt lte
// like ilike is in, with not.), or/and trees, order, limit/offset, columns and on_conflict.
// Every column name is checked against the table; every value is converted to the column's
// type here, so storage receives only known names and typed values. Secret columns may be
// selected (they read as a "set" flag) but neither filter nor order: to those they do not exist.
// Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/storage.h"
#include "http/message.h"
#include "rest/rest_error.h"

namespace quill::server {

struct SelectItem {
  std::string outputName;   // alias or column name
  const ColumnDef* column;  // points into the TableDef
};

struct ParsedQuery {
  std::vector<SelectItem> select;  // every column when `select` is absent or "*"
  Predicate where;                 // AND of every filter and logic tree
  std::vector<OrderTerm> order;
  std::optional<int64_t> limit;
  int64_t offset = 0;
  std::optional<std::vector<std::string>> columns;     // ?columns= for writes
  std::optional<std::vector<std::string>> onConflict;  // ?on_conflict= for upserts
};

RestResult<ParsedQuery> parseQuery(const TableDef& table, const QueryParams& params);

// Parses an `in` list "(a,\"b,c\",d)" into its elements.
RestResult<std::vector<std::string>> parseInList(std::string_view text);

}  // namespace quill::server
