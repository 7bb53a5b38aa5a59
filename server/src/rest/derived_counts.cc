// Derived counts (see derived_counts.h).
#include "rest/derived_counts.h"

#include <set>

#include "db/schema.h"

namespace quill::server {

void keepDerivedCounts(Transaction& tx, const TableDef& table, const std::vector<Row>& rows) {
  if (table.name != "template_favorites" || rows.empty()) return;
  const size_t templateIndex = table.columnIndex("template_id");
  std::set<std::string> templates;
  for (const auto& row : rows) {
    if (const auto* id = std::get_if<std::string>(&row[templateIndex])) templates.insert(*id);
  }
  const TableDef& counted = *findTable("project_templates");
  for (const auto& id : templates) {
    const Predicate named =
        Predicate::leaf(Condition{"template_id", CompareOp::Eq, {SqlValue(id)}});
    const int64_t favourites = tx.count(table, named);
    tx.update(counted, Predicate::leaf(Condition{"id", CompareOp::Eq, {SqlValue(id)}}),
              {{"favorite_count", favourites}});
  }
}

}  // namespace quill::server
