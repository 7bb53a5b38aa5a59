// Tests of the schema history: a database made at any earlier version, with records in it, opens
// at version 19 with every record kept, new tables empty and new indexes built over old records.
#include "localdb/migrations.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "localdb/test_files.h"
#include "quill/local_db.h"

namespace quill::localdb {
namespace {

namespace fs = std::filesystem;

// Builds database files frozen at a past schema version, then reopens them through LocalDb::open
// to check the upgrade. makeDatabaseAt migrates a raw connection only up to the given version and
// writes one record into each table that existed then. recordFor builds that record so every
// indexed field has a value, and insertRaw writes it straight into the storage table without going
// through LocalDb. schemaText dumps sqlite_master sorted by name, so an upgraded file can be
// compared with a freshly created one. Each test gets its own TempDir, removed with the fixture.
class MigrationTest : public ::testing::Test {
 protected:
  // A database file at `version`, holding one record in each table that version has.
  fs::path makeDatabaseAt(int version) {
    const fs::path file = dir.file("v" + std::to_string(version) + ".db");
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    sqlite3_exec(raw, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);  // test setup only
    // migrate stops at the given version, so the file records exactly that version and lacks every
    // later table and index.
    EXPECT_TRUE(migrate(raw, version)) << version;
    for (const TableDecl& table : declaredTables())
      if (table.since <= version) insertRaw(raw, table, recordFor(table));
    sqlite3_close(raw);
    return file;
  }

  static json recordFor(const TableDecl& table) {
    // synced is deliberately a boolean. json_extract turns it into 0, which the lookups reject, so
    // an index over synced must find nothing.
    json record = {{"user_id", "u1"},
                   {"title", "old " + table.name},
                   {"synced", false},
                   {"created_at", "2025-01-31T08:05:00.000Z"}};
    // Auto-increment tables get no id field, so insertRaw leaves the key unbound and SQLite
    // assigns 1 to the table's only row.
    if (!table.autoIncrement) record["id"] = "r-" + table.name;
    for (const IndexDecl& index : table.indexes)
      for (const std::string& field : index.fields)
        if (!record.contains(field)) record[field] = field + "-value";
    return record;
  }

  static void insertRaw(sqlite3* raw, const TableDecl& table, const json& record) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "INSERT INTO " + storageTable(table) + " (key, record) VALUES (?, ?)";
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &statement, nullptr);
    if (record.contains("id"))
      sqlite3_bind_text(statement, 1, record["id"].get<std::string>().c_str(), -1,
                        SQLITE_TRANSIENT);
    const std::string text = record.dump();
    sqlite3_bind_text(statement, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(raw);
    sqlite3_finalize(statement);
  }

  // Every table and index definition of the file, as SQLite stores it.
  static std::string schemaText(const fs::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    // Names starting with sqlite_ are SQLite's own tables and are excluded. Ordering by name makes
    // the text independent of creation order, which differs between upgraded and fresh files.
    std::string text = queryText(raw,
                                 "SELECT group_concat(type || ' ' || name || ' ' || sql, char(10)) "
                                 "FROM (SELECT * FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                                 "ORDER BY name)");
    sqlite3_close(raw);
    return text;
  }

  TempDir dir;
};

TEST_F(MigrationTest, Version17GainsEmptyTagTablesAndKeepsEveryRecord) {
  const fs::path file = makeDatabaseAt(17);
  auto db = LocalDb::open(file);
  ASSERT_TRUE(db) << db.error().message;
  EXPECT_EQ((*db)->version(), 19);
  for (const char* table : {"tags", "task_tags", "note_tags"}) EXPECT_EQ(*(*db)->count(table), 0);
  for (const TableDecl& table : declaredTables()) {
    if (table.since > 17) continue;
    auto records = (*db)->all(table.name);
    ASSERT_EQ(records->size(), 1u) << table.name;
    json expected = recordFor(table);
    // The record read back is expected to carry the assigned key as id; it is 1 because each table
    // received exactly one insert.
    if (table.autoIncrement) expected["id"] = 1;
    EXPECT_EQ(records->front(), expected) << table.name;
  }
}

TEST_F(MigrationTest, EveryEarlierVersionUpgradesToTheFreshSchema) {
  const fs::path fresh = dir.file("fresh.db");
  ASSERT_TRUE(LocalDb::open(fresh));
  const std::string expectedSchema = schemaText(fresh);
  for (int version = 1; version <= 18; ++version) {
    const fs::path file = makeDatabaseAt(version);
    auto db = LocalDb::open(file);
    ASSERT_TRUE(db) << version << ": " << db.error().message;
    EXPECT_EQ(schemaText(file), expectedSchema) << "from version " << version;
    for (const TableDecl& table : declaredTables()) {
      // Tables added after `version` start empty, and older ones keep their single record.
      const size_t expected = table.since <= version ? 1 : 0;
      EXPECT_EQ(static_cast<size_t>(*(*db)->count(table.name)), expected) << table.name;
      // Indexes added by later steps are built over the records that were already there.
      for (const IndexDecl& index : table.indexes) {
        json tuple = json::array();
        const json record = recordFor(table);
        for (const std::string& field : index.fields) tuple.push_back(record[field]);
        // A compound index is queried with the whole tuple and a single-field index with its only
        // value: [user_id+status] with ["u1","status-value"], and user_id with "u1".
        auto found = (*db)->where(table.name, index.name, {index.isCompound() ? tuple : tuple[0]});
        ASSERT_TRUE(found) << found.error().message;
        const bool hasFlag =
            std::any_of(tuple.begin(), tuple.end(), [](const json& v) { return v.is_boolean(); });
        // A boolean anywhere in the tuple must match nothing, so [user_id+synced] expects 0 even
        // where the table holds its record.
        const size_t indexed = hasFlag ? 0 : expected;
        EXPECT_EQ(found->size(), indexed)
            << "v" << version << " " << table.name << " " << index.name;
        auto counted =
            (*db)->countWhere(table.name, index.name, index.isCompound() ? tuple : tuple[0]);
        ASSERT_TRUE(counted) << counted.error().message;
        EXPECT_EQ(static_cast<size_t>(*counted), indexed)
            << "count v" << version << " " << index.name;
      }
    }
  }
}

}  // namespace
}  // namespace quill::localdb
