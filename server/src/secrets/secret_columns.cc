// Secret columns (see secret_columns.h). A sealed value is bound to "<table>.<column>/<user>",
// so it cannot be moved to another user's row or another column and still open.
#include "secrets/secret_columns.h"

#include <stdexcept>

namespace quill::server {
namespace {

std::string contextOf(const TableDef& table, const std::string& column, const std::string& userId) {
  return table.storageName + "." + column + "/" + userId;
}

void sealValue(const SecretBox& box, const TableDef& table, const std::string& column,
               const std::string& userId, SqlValue& value) {
  if (const auto* plain = std::get_if<std::string>(&value)) {
    value = box.seal(*plain, contextOf(table, column, userId));
  }
}

}  // namespace

void sealSecretColumns(const SecretBox& box, const TableDef& table, const std::string& userId,
                       Row& row) {
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].secret) sealValue(box, table, table.columns[i].name, userId, row[i]);
  }
}

void sealSecretColumns(const SecretBox& box, const TableDef& table, const std::string& userId,
                       Assignments& changes) {
  for (auto& [name, value] : changes) {
    const ColumnDef* column = table.column(name);
    if (column && column->secret) sealValue(box, table, name, userId, value);
  }
}

std::optional<std::string> providerKey(Storage& storage, const SecretBox& box,
                                       const std::string& userId, const std::string& column) {
  const TableDef& profiles = *findTable("profiles");
  const ColumnDef* def = profiles.column(column);
  if (!def || !def->secret) throw std::invalid_argument(column + " is not a provider-key column");
  auto tx = storage.beginRead();  // read on every AI request: never wait on the writer
  const auto rows = tx->select(
      profiles,
      RowQuery{Predicate::leaf(Condition{profiles.primaryKey, CompareOp::Eq, {userId}}), {}, 1, 0});
  if (rows.empty()) return std::nullopt;
  const auto* sealed = std::get_if<std::string>(&rows[0][profiles.columnIndex(column)]);
  if (!sealed) return std::nullopt;
  return box.open(*sealed, contextOf(profiles, column, userId));
}

}  // namespace quill::server
