// The schema history of QuillmarkDB as migrations: step N creates the tables and indexes that
// version N added, and records N in `PRAGMA user_version`. Also the SQL names and key
// expressions shared by the schema and the queries. Called by LocalDb::open on its own thread.
#pragma once

#include <sqlite3.h>

#include <string>

#include "localdb/schema.h"
#include "quill/error.h"

namespace quill::localdb {

// The SQL table that stores a declared table's records: columns (key, record).
std::string storageTable(const TableDecl& table);
// The SQL expression of one indexed field, as the indexes hold it.
std::string keyExpression(const std::string& field);
// The SQL test that a field holds a key kind (text or number). Index lookups add it so that
// booleans (which json_extract turns into 1 and 0), lists and objects never match. Indexes do
// not carry it: a partial or CASE index makes every replace of a record far slower.
std::string keyKindTest(const std::string& field);
// The name of the key/value table kept in the same file.
inline constexpr const char* kKeyValueTable = "local_storage";

// The refusal of a file that records a schema version above 19.
Error newerDatabaseError(int version);
// The version recorded in the file (0 for a new file).
Result<int> readSchemaVersion(sqlite3* db);
// Applies the steps after the recorded version up to `target`, each in its own transaction.
// Refuses with "db_newer" when the file already records a version above 19.
Result<void> migrate(sqlite3* db, int target);

}  // namespace quill::localdb
