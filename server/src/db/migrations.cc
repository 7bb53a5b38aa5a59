// Schema history (see migrations.h). Adding a column or a table: declare it in schema.cc and
// name it in a new step here, so existing databases gain it.
#include "db/migrations.h"

#include <set>
#include <stdexcept>

#include "util/time.h"

namespace quill::server {
namespace {

using ColumnSet = std::set<std::pair<std::string, std::string>>;  // {table, column}

// Tables that later steps create: the baseline leaves them out.
std::set<std::string> laterTables() {
  // Tables created by any step after the baseline are collected here so that applyBaseline skips
  // them and each is created by its own step.
  std::set<std::string> later;
  for (const auto& step : schemaHistory()) {
    if (step.version != 1) later.insert(step.addedTables.begin(), step.addedTables.end());
  }
  return later;
}

void createWholeTable(SchemaEditor& editor, const TableDef& table,
                      const std::vector<const ColumnDef*>& columns) {
  editor.createTable(table, columns);
  // An owner index is created only when the owner column differs from the primary key.
  if (table.ownerColumn != table.primaryKey) editor.createOwnerIndex(table);
}

// Columns that later steps add: the baseline leaves them out, so each exists from its step on.
ColumnSet laterColumns() {
  // Step 2, for example, contributes {profiles, custom_api_key}, {profiles, google_api_key} and
  // two more pairs.
  ColumnSet later;
  for (const auto& step : schemaHistory()) {
    if (step.version == 1) continue;
    for (const auto& [table, columns] : step.addedColumns) {
      for (const auto& column : columns) later.emplace(table, column);
    }
  }
  return later;
}

// Account tables come first. Then each registry table is created without later tables and later
// columns. So profiles starts without the four key columns that step 2 adds, and ai_usage,
// embeddings and embedding_queue wait for step 3.
void applyBaseline(SchemaEditor& editor) {
  const ColumnSet later = laterColumns();
  const std::set<std::string> tablesLater = laterTables();
  editor.createAccountTables();
  for (const auto& table : storedTables()) {
    if (tablesLater.count(table.storageName)) continue;
    std::vector<const ColumnDef*> columns;
    for (const auto& column : table.columns) {
      if (!later.count({table.storageName, column.name})) columns.push_back(&column);
    }
    createWholeTable(editor, table, columns);
    // A database made before the history was recorded may miss baseline columns.
    for (const auto* column : columns) editor.addColumn(table, *column);
  }
}

void applyStep(SchemaEditor& editor, const SchemaStep& step) {
  // The baseline is derived from the registry minus later steps; the version-1 entry's own lists
  // are not read.
  if (step.version == 1) return applyBaseline(editor);
  for (const auto& tableName : step.addedTables) {
    const TableDef* table = findTable(tableName);
    // A step naming something missing from the registry throws before it is recorded, so
    // migrateSchema stops and the version stays unrecorded.
    if (!table) {
      throw std::logic_error("schema step " + std::to_string(step.version) + " names table " +
                             tableName + ", which the registry lacks");
    }
    std::vector<const ColumnDef*> columns;
    for (const auto& column : table->columns) columns.push_back(&column);
    // A table added by a step gets every registry column, with no filtering against still-later
    // steps.
    createWholeTable(editor, *table, columns);
  }
  for (const auto& [tableName, columns] : step.addedColumns) {
    const TableDef* table = findTable(tableName);
    for (const auto& name : columns) {
      // A missing table also lands here, with column null, and throws the same error.
      const ColumnDef* column = table ? table->column(name) : nullptr;
      if (!column) {
        throw std::logic_error("schema step " + std::to_string(step.version) + " names " +
                               tableName + "." + name + ", which the registry lacks");
      }
      editor.addColumn(*table, *column);
    }
  }
}

}  // namespace

const std::vector<SchemaStep>& schemaHistory() {
  // Versions must ascend in vector order: latestSchemaVersion reads back() and migrateSchema
  // applies the steps in this order.
  static const std::vector<SchemaStep> steps = {
      {1, "baseline: accounts and every record table", {}},
      {2,
       "profiles: the user's own AI provider keys",
       {{"profiles",
         {"custom_api_key", "google_api_key", "anthropic_api_key", "api_key_updated_at"}}}},
      {3,
       "the AI service's usage ledger and the semantic index with its queue",
       {},
       {"ai_usage", "embeddings", "embedding_queue"}},
  };
  return steps;
}

int latestSchemaVersion() { return schemaHistory().back().version; }

void migrateSchema(SchemaEditor& editor) {
  const int recorded = editor.recordedVersion();
  // The version check runs before any step, so a newer database is not altered. The test confirms
  // that version 999 and the others remain.
  if (recorded > latestSchemaVersion()) {
    throw std::runtime_error("the database schema is at version " + std::to_string(recorded) +
                             ", newer than this server's " + std::to_string(latestSchemaVersion()) +
                             "; use a newer server");
  }
  for (const auto& step : schemaHistory()) {
    // A recorded version of 0 applies every step, including the baseline; a recorded 2 applies
    // only step 3.
    if (step.version <= recorded) continue;
    applyStep(editor, step);
    // The version is recorded after its step's DDL has run; a throw from applyStep skips recording
    // that step.
    editor.recordVersion(step.version, step.name, nowMicros());
  }
}

}  // namespace quill::server
