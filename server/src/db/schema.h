// The table registry: every table and read view the REST layer serves, described as data
// (columns with types, primary key, owner column). Both storage engines create their tables
// from it and the REST layer checks every column name against it. Immutable; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::server {

enum class ColumnType { Text, Integer, Boolean, Json, Timestamp };

// Value given on insert when the key is absent; Literal reads ColumnDef::literal as query text.
enum class ColumnDefault { None, Now, One, EmptyJsonArray, RandomUuid, Literal };

struct ColumnDef {
  std::string name;
  ColumnType type;
  ColumnDefault fallback = ColumnDefault::None;
  std::string literal{};    // the default's text when fallback is Literal ("0", "false", "{}")
  bool serverKept = false;  // kept by the server: a client write naming it is refused
  bool secret = false;      // stored sealed, never read back: a read shows whether it is set
};

// Who reaches a table's rows besides their owner (the REST layer turns this into predicates).
enum class AccessRule {
  OwnerOnly,     // the owner alone
  Shareable,     // plus the users a `shares` row names for it (resource type `shareType`)
  ShareGrant,    // the `shares` table: its owner, and the shared-with user for reading
  Comment,       // readable by whoever reads the commented resource; changed by the author
  Directory,     // every signed-in user reads `directoryColumns` of every row
  Published,     // every signed-in user reads a row one of whose `publicFlags` is true
  Notification,  // the addressee's; written for a resource's participant by its actor
};

struct TableDef {
  std::string name;         // name on the wire: /rest/v1/<name>
  std::string storageName;  // table holding the rows (a view reads its base table)
  std::vector<ColumnDef> columns;
  std::string primaryKey;
  std::string ownerColumn;     // rows belong to the user whose id is in this column
  bool readOnly = false;       // views
  std::string inserterColumn;  // when set, a user named here may insert a row for another owner
  AccessRule access = AccessRule::OwnerOnly;
  std::string shareType;                      // Shareable: the resource_type naming its rows
  std::vector<std::string> directoryColumns;  // Directory: columns readable on every row
  std::vector<std::string> publicFlags;       // Published: boolean columns opening a row
  bool serviceOnly = false;  // written and read by the server's own services only: REST and
                             // realtime do not serve it

  const ColumnDef* column(std::string_view columnName) const;
  size_t columnIndex(std::string_view columnName) const;  // npos-like: columns.size() if absent
};

// Every table the server stores (views excluded), in creation order.
const std::vector<TableDef>& storedTables();
// Every read view, each over one stored table.
const std::vector<TableDef>& readViews();
// The table or view served under this name, or nullptr.
const TableDef* findTable(std::string_view name);

// PostgreSQL type name of a column type, for messages and realtime column lists.
std::string_view postgresTypeName(ColumnType type);

}  // namespace quill::server
