// libFuzzer target for the REST query-string parser: the first byte picks a table or read view,
// the rest is a raw query string, split and percent-decoded as the HTTP layer does, then parsed.
// A parse that succeeds must name only the table's own columns (storage trusts those names);
// anything else aborts. Single-threaded: libFuzzer calls the entry point in a loop.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/schema.h"
#include "fuzz_check.h"
#include "http/url.h"
#include "rest/query_parser.h"

namespace quill::server {
namespace {

const std::vector<const TableDef*>& servedTables() {
  static const std::vector<const TableDef*> tables = [] {
    std::vector<const TableDef*> all;
    for (const auto& t : storedTables()) all.push_back(&t);
    for (const auto& v : readViews()) all.push_back(&v);
    return all;
  }();
  return tables;
}

using fuzz::require;

void requireColumn(const TableDef& table, std::string_view name) {
  require(table.column(name) != nullptr, "a parsed query names only the table's columns");
}

void requireKnownColumns(const TableDef& table, const Predicate& predicate) {
  if (predicate.kind == Predicate::Kind::Condition)
    requireColumn(table, predicate.condition.column);
  for (const auto& child : predicate.children) requireKnownColumns(table, child);
}

void requireKnownColumns(const TableDef& table, const ParsedQuery& query) {
  for (const auto& item : query.select) {
    require(item.column >= table.columns.data() &&
                item.column < table.columns.data() + table.columns.size(),
            "a selected column is one of the table's own");
  }
  requireKnownColumns(table, query.where);
  for (const auto& term : query.order) requireColumn(table, term.column);
  for (const auto* names : {&query.columns, &query.onConflict}) {
    if (!*names) continue;
    for (const auto& name : **names) requireColumn(table, name);
  }
  require((!query.limit || *query.limit >= 0) && query.offset >= 0,
          "limit and offset are not negative");
}

}  // namespace
}  // namespace quill::server

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill::server;
  if (size == 0) return 0;
  const auto& tables = servedTables();
  const TableDef& table = *tables[data[0] % tables.size()];
  const std::string_view queryString(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto target = parseTarget("/rest/v1/" + table.name + "?" + std::string(queryString));
  if (!target) return 0;
  const auto parsed = parseQuery(table, target->query);
  if (parsed) requireKnownColumns(table, *parsed);
  return 0;
}
