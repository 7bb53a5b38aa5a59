// The table registry (see schema.h). Adding a table is adding one entry to tableList().
#include "db/schema.h"

namespace quill::server {
namespace {

using T = ColumnType;
using D = ColumnDefault;

std::vector<ColumnDef> noteColumns() {
  return {{"id", T::Text, D::RandomUuid},
          {"user_id", T::Text},
          {"title", T::Text},
          {"content", T::Text},
          {"content_blocks", T::Json},
          {"content_format", T::Text},
          {"template_type", T::Text},
          {"tags", T::Json, D::EmptyJsonArray},
          {"version", T::Integer, D::One},
          {"created_at", T::Timestamp, D::Now},
          {"updated_at", T::Timestamp, D::Now},
          {"deleted_at", T::Timestamp}};
}

std::vector<ColumnDef> profileColumns() {
  return {{"id", T::Text},
          {"email", T::Text},
          {"full_name", T::Text},
          {"avatar_url", T::Text},
          {"created_at", T::Timestamp, D::Now},
          {"updated_at", T::Timestamp, D::Now}};
}

struct Registry {
  std::vector<TableDef> stored;
  std::vector<TableDef> views;
};

const Registry& registry() {
  static const Registry r = [] {
    Registry reg;
    reg.stored.push_back({"notes", "notes", noteColumns(), "id", "user_id"});
    reg.stored.push_back({"profiles", "profiles", profileColumns(), "id", "id"});
    reg.views.push_back({"notes_decrypted", "notes", noteColumns(), "id", "user_id", true});
    return reg;
  }();
  return r;
}

}  // namespace

const ColumnDef* TableDef::column(std::string_view columnName) const {
  for (const auto& c : columns) {
    if (c.name == columnName) return &c;
  }
  return nullptr;
}

size_t TableDef::columnIndex(std::string_view columnName) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == columnName) return i;
  }
  return columns.size();
}

const std::vector<TableDef>& storedTables() { return registry().stored; }

const TableDef* findTable(std::string_view name) {
  for (const auto* list : {&registry().stored, &registry().views}) {
    for (const auto& table : *list) {
      if (table.name == name) return &table;
    }
  }
  return nullptr;
}

std::string_view postgresTypeName(ColumnType type) {
  switch (type) {
    case ColumnType::Text: return "text";
    case ColumnType::Integer: return "int8";
    case ColumnType::Boolean: return "bool";
    case ColumnType::Json: return "jsonb";
    case ColumnType::Timestamp: return "timestamptz";
  }
  return "text";
}

}  // namespace quill::server
