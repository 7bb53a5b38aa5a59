// The declared schema of QuillmarkDB: the 35 tables in declaration order, their primary-key kind
// and their single-field and compound indexes, each tagged with the schema version that added it.
// Immutable data built once; safe to read from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::localdb {

struct IndexDecl {
  std::string name;                 // as declared: "user_id" or "[user_id+synced]"
  std::vector<std::string> fields;  // one field, or the ordered tuple of a compound index
  int since = 1;                    // schema version that added the index

  bool isCompound() const { return fields.size() > 1; }
};

struct TableDecl {
  std::string name;
  bool autoIncrement = false;  // `++id`: integer keys assigned by the database, never reused
  int since = 1;               // schema version that added the table
  std::vector<IndexDecl> indexes;

  const IndexDecl* findIndex(std::string_view indexName) const;
};

// All tables of the final schema, in declaration order.
const std::vector<TableDecl>& declaredTables();
// The declared table of that name, or nullptr.
const TableDecl* findTable(std::string_view name);

}  // namespace quill::localdb
