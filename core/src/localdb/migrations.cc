// Migration steps 1..19 of the local database, derived from the declared schema: every table and
// index carries the version that added it, so step N creates exactly those. No step drops a table
// or rewrites a record. Runs on the thread that opens the LocalDb.
#include "localdb/migrations.h"

#include <vector>

#include "localdb/sqlite.h"
#include "quill/local_db.h"

namespace quill::localdb {
namespace {

constexpr int kLatestVersion = LocalDb::kSchemaVersion;

std::string createTableSql(const TableDecl& table) {
  const std::string key = table.autoIncrement ? "key INTEGER PRIMARY KEY AUTOINCREMENT"
                                              : "key PRIMARY KEY";  // text or number, kept as given
  // WITHOUT ROWID stores records clustered by the declared key; auto-increment tables keep their
  // rowid because SQLite does not allow AUTOINCREMENT on a WITHOUT ROWID table.
  return "CREATE TABLE " + storageTable(table) + " (" + key + ", record TEXT NOT NULL)" +
         (table.autoIncrement ? "" : " WITHOUT ROWID");
}

std::string createIndexSql(const TableDecl& table, const IndexDecl& index) {
  std::string columns;
  for (const std::string& field : index.fields)
    columns += (columns.empty() ? "" : ", ") + keyExpression(field);
  // The index name joins table and index name, so table tasks with index [user_id+status] gives
  // the quoted name "tasks.[user_id+status]", and indexes of different tables never collide. The
  // columns are the keyExpression texts in declared field order, so lookups that use the same
  // expressions can use the index.
  return "CREATE INDEX " + quoteIdentifier(table.name + "." + index.name) + " ON " +
         storageTable(table) + " (" + columns + ")";
}

std::vector<std::string> stepStatements(int version) {
  std::vector<std::string> statements;
  // The key/value table belongs to no declared table, so step 1 creates it explicitly.
  if (version == 1)
    statements.push_back(std::string("CREATE TABLE ") + kKeyValueTable +
                         " (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID");
  // Each table comes before its own indexes, so a CREATE INDEX always follows the CREATE TABLE it
  // needs. An index tagged later than its table lands in a later step and is built over rows
  // already present.
  for (const TableDecl& table : declaredTables()) {
    if (table.since == version) statements.push_back(createTableSql(table));
    for (const IndexDecl& index : table.indexes)
      if (index.since == version) statements.push_back(createIndexSql(table, index));
  }
  // The version is written last, inside the same transaction, so the recorded version moves only
  // when every statement of the step has succeeded.
  statements.push_back("PRAGMA user_version = " + std::to_string(version));
  return statements;
}

// One step in one transaction; skipped when another connection applied it meanwhile.
Result<void> applyStep(sqlite3* db, int version) {
  // IMMEDIATE takes the write lock before the version is read, so two connections cannot both see
  // the old version and run the same CREATE statements.
  if (int rc = execute(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK)
    return tl::unexpected(sqliteError(db, rc, "Cannot upgrade the local database"));
  auto current = readSchemaVersion(db);
  // If another connection already committed this step, the recorded version is not below it, and
  // the empty transaction is simply committed.
  if (current && *current < version) {
    for (const std::string& sql : stepStatements(version)) {
      if (int rc = execute(db, sql); rc != SQLITE_OK) {
        Error error =
            sqliteError(db, rc,
                        "Cannot upgrade the local database to version " + std::to_string(version));
        // Rolling back discards the tables and indexes this step already created, leaving the file
        // at the previous version.
        execute(db, "ROLLBACK");
        return tl::unexpected(error);
      }
    }
  }
  if (int rc = execute(db, "COMMIT"); rc != SQLITE_OK) {
    Error error = sqliteError(db, rc, "Cannot upgrade the local database");
    execute(db, "ROLLBACK");
    return tl::unexpected(error);
  }
  return {};
}

}  // namespace

std::string storageTable(const TableDecl& table) { return quoteIdentifier(table.name); }

namespace {
std::string fieldPath(const std::string& field) { return "'$.\"" + field + "\"'"; }
}  // namespace

std::string keyExpression(const std::string& field) {
  return "json_extract(record, " + fieldPath(field) + ")";
}

std::string keyKindTest(const std::string& field) {
  return "json_type(record, " + fieldPath(field) + ") IN ('text', 'integer', 'real')";
}

Error newerDatabaseError(int version) {
  return Error{ErrorCode::kDbNewer,
               "The local database was written by a newer version of Quillmarke "
               "(schema version " +
                   std::to_string(version) + ", this program knows up to " +
                   std::to_string(kLatestVersion) +
                   "); it was left untouched. Please update the application."};
}

Result<int> readSchemaVersion(sqlite3* db) {
  Statement statement(db, "PRAGMA user_version");
  if (!statement.ok())
    return tl::unexpected(sqliteError(db, statement.prepareCode(),
                                      "Cannot read the local database"));
  const int rc = statement.step();
  if (rc != SQLITE_ROW)
    return tl::unexpected(sqliteError(db, rc, "Cannot read the local database"));
  return static_cast<int>(statement.columnInt(0));
}

Result<void> migrate(sqlite3* db, int target) {
  auto current = readSchemaVersion(db);
  if (!current) return tl::unexpected(current.error());
  if (*current > kLatestVersion) return tl::unexpected(newerDatabaseError(*current));
  // For example, a file at 17 with target 19 runs step 18 and then step 19, while a new file at 0
  // runs every step from 1. A target at or below the current version runs nothing.
  for (int version = *current + 1; version <= target; ++version)
    if (auto step = applyStep(db, version); !step) return step;
  return {};
}

}  // namespace quill::localdb
