// The server database's schema history: numbered steps recorded in the table
// `schema_migrations` (version, name, applied_at), applied in order when an engine opens the
// database, each step in the engine's opening transaction. A database whose recorded version
// is above the newest step this server knows is refused, so an older server never writes to a
// schema it does not understand. Engines provide the few DDL operations (SchemaEditor).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/schema.h"

namespace quill::server {

// The DDL an engine offers to the migration steps. Every operation is safe to repeat (a table,
// column or index that already exists is left alone), so a database created before the history
// was recorded is brought up to date by the same steps.
class SchemaEditor {
 public:
  virtual ~SchemaEditor() = default;
  // Creates schema_migrations when absent; returns the highest recorded version (0: none).
  virtual int recordedVersion() = 0;
  virtual void recordVersion(int version, const std::string& name, int64_t appliedAtMicros) = 0;
  // Creates the table with the given columns (its primary key from `table`).
  virtual void createTable(const TableDef& table, const std::vector<const ColumnDef*>& columns) = 0;
  virtual void addColumn(const TableDef& table, const ColumnDef& column) = 0;
  // An index on the owner column, named <table>_owner_idx.
  virtual void createOwnerIndex(const TableDef& table) = 0;
  // The account tables (users, sessions, refresh tokens, PKCE flows) with their indexes.
  virtual void createAccountTables() = 0;
};

struct SchemaStep {
  int version;
  std::string name;
  // Columns this step adds to tables that already exist: {table, {column, ...}}.
  std::vector<std::pair<std::string, std::vector<std::string>>> addedColumns;
  // Tables this step creates, with all their registry columns.
  std::vector<std::string> addedTables{};
};

// Every step, oldest first; version 1 is the baseline (all tables as first released).
const std::vector<SchemaStep>& schemaHistory();
int latestSchemaVersion();

// Applies the steps above the recorded version. Throws std::runtime_error when the database
// is newer than this server.
void migrateSchema(SchemaEditor& editor);

}  // namespace quill::server
