// Derived counts (see derived_counts.h).
#include "rest/derived_counts.h"

#include <set>

#include "db/schema.h"

namespace quill::server {

namespace {

// `counted` of each template named by `rows` = the number of `table` rows naming it.
void recount(Transaction& tx, const TableDef& table, const std::vector<Row>& rows,
             const char* counted) {
  // The same column is read in the rows of both counted tables.
  const size_t templateIndex = table.columnIndex("template_id");
  // The set recounts each template once even when several rows name it; rows whose template_id is
  // not text, such as null, are skipped.
  std::set<std::string> templates;
  for (const auto& row : rows) {
    if (const auto* id = std::get_if<std::string>(&row[templateIndex])) templates.insert(*id);
  }
  const TableDef& owner = *findTable("project_templates");
  for (const auto& id : templates) {
    const Predicate named =
        Predicate::leaf(Condition{"template_id", CompareOp::Eq, {SqlValue(id)}});
    // The count runs in the writing transaction, so it already includes rows this write added or
    // removed; a full recount keeps the total exact instead of adding or subtracting one.
    const int64_t count = tx.count(table, named);
    tx.update(owner, Predicate::leaf(Condition{"id", CompareOp::Eq, {SqlValue(id)}}),
              {{counted, count}});
  }
}

}  // namespace

// An empty write does nothing, and tables other than the two counted ones are left alone.
void keepDerivedCounts(Transaction& tx, const TableDef& table, const std::vector<Row>& rows) {
  if (rows.empty()) return;
  if (table.name == "template_favorites") recount(tx, table, rows, "favorite_count");
  if (table.name == "template_usage") recount(tx, table, rows, "usage_count");
}

}  // namespace quill::server
