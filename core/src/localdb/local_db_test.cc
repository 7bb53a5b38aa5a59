// Tests of LocalDb against real SQLite files: the declared schema, the keyed operations and index
// lookups, transactions, the key/value storage, and how opening fails on bad or newer files.
#include "quill/local_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "localdb/schema.h"
#include "localdb/test_files.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

using localdb::TempDir;

// Throws, so that a failed open aborts the test, including when it happens in SetUp.
std::unique_ptr<LocalDb> openOrDie(const fs::path& file) {
  auto db = LocalDb::open(file);
  if (!db) throw std::runtime_error(db.error().message);
  return std::move(*db);
}

// Dumps each id as JSON, so string ids appear quoted ("\"a\"") and integer ids bare ("1").
std::vector<std::string> ids(const std::vector<json>& records) {
  std::vector<std::string> out;
  for (const json& record : records) out.push_back(record["id"].dump());
  return out;
}

// Lists the named objects of one type in the file, excluding SQLite's own sqlite_ entries, by
// reading sqlite_master through a separate connection.
std::set<std::string> sqliteObjects(const fs::path& file, const std::string& type) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  // One row: the names joined by newlines (names come from the declared schema only).
  const std::string names =
      localdb::queryText(raw,
                         "SELECT group_concat(name, char(10)) FROM sqlite_master WHERE type = '" +
                             type + "' AND name NOT LIKE 'sqlite_%'");
  sqlite3_close(raw);
  std::set<std::string> result;
  std::stringstream lines(names);
  // group_concat returns one newline-joined string, and splitting it fills the set. An empty
  // result gives an empty set.
  for (std::string name; std::getline(lines, name);) result.insert(name);
  return result;
}

TEST(LocalDbSchemaTest, OpensAtVersion19WithTheDeclaredTablesAndIndexes) {
  TempDir dir;
  // A fresh file is created and migrated all the way up.
  auto db = openOrDie(dir.file("quill.db"));
  EXPECT_EQ(db->version(), 19);
  const auto& names = LocalDb::tableNames();
  ASSERT_EQ(names.size(), 35u);
  EXPECT_EQ(std::vector(names.begin(), names.begin() + 10),
            (std::vector<std::string>{"tasks", "notes", "syncQueue", "ai_cache", "folders",
                                      "task_folders", "note_folders", "tags", "task_tags",
                                      "note_tags"}));
  EXPECT_EQ(names.back(), "ai_cost_tracking");

  // local_storage is expected alongside the declared tables, and each index is expected under the
  // name "table.index".
  std::set<std::string> expectedTables{"local_storage"}, expectedIndexes;
  for (const auto& table : localdb::declaredTables()) {
    expectedTables.insert(table.name);
    for (const auto& index : table.indexes) expectedIndexes.insert(table.name + "." + index.name);
  }
  EXPECT_EQ(sqliteObjects(dir.file("quill.db"), "table"), expectedTables);
  EXPECT_EQ(sqliteObjects(dir.file("quill.db"), "index"), expectedIndexes);
  EXPECT_EQ(expectedIndexes.size(), 248u);
}

class LocalDbTest : public ::testing::Test {
 protected:
  // Each test gets a fresh in-memory database, so no state carries over between tests.
  void SetUp() override { db = openOrDie(":memory:"); }
  std::unique_ptr<LocalDb> db;
};

TEST_F(LocalDbTest, AddRefusesAnExistingKeyAndKeepsTheStoredRecord) {
  ASSERT_TRUE(db->add("notes", {{"id", "n1"}, {"title", "first"}}));
  auto again = db->add("notes", {{"id", "n1"}, {"title", "second"}});
  ASSERT_FALSE(again);
  // The duplicate key surfaces as kConstraint, and the first record is still readable unchanged.
  EXPECT_EQ(again.error().code, ErrorCode::kConstraint);
  EXPECT_EQ((*db->get("notes", "n1"))->at("title"), "first");
}

TEST_F(LocalDbTest, AutoIncrementKeysKeepGrowingAfterClear) {
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(*db->add("syncQueue", {{"entity_id", "x"}}), i);
  ASSERT_TRUE(db->clear("syncQueue"));
  EXPECT_EQ(*db->count("syncQueue"), 0);
  // Keys are not reused after clear: the fourth add gets 4, not 1.
  EXPECT_EQ(*db->add("syncQueue", {{"entity_id", "y"}}), 4);
  EXPECT_EQ((*db->get("syncQueue", 4))->at("id"), 4);
  EXPECT_EQ((*db->bulkAdd("syncQueue", {{{"a", 1}}, {{"a", 2}}})), (std::vector<json>{5, 6}));
}

TEST_F(LocalDbTest, KeyedOperations) {
  ASSERT_TRUE(db->bulkPut(
      "notes", {{{"id", "c"}, {"v", 1}}, {{"id", "a"}, {"v", 1}}, {{"id", "b"}, {"v", 1}}}));
  // Records come back in key order, not in the order they were written.
  EXPECT_EQ(ids(*db->all("notes")), (std::vector<std::string>{"\"a\"", "\"b\"", "\"c\""}));
  ASSERT_TRUE(db->put("notes", {{"id", "a"}, {"v", 2}}));
  EXPECT_EQ((*db->get("notes", "a"))->at("v"), 2);

  EXPECT_TRUE(*db->update("notes", "b", {{"v", 5}, {"title", "t"}}));
  EXPECT_EQ(**db->get("notes", "b"), (json{{"id", "b"}, {"v", 5}, {"title", "t"}}));
  // A missing key makes update return false, with no error, and the record is not created.
  EXPECT_FALSE(*db->update("notes", "zz", {{"v", 5}}));
  EXPECT_FALSE(*db->get("notes", "zz"));
  EXPECT_EQ(db->update("notes", "b", {{"id", "other"}}).error().code, ErrorCode::kBadKey);

  ASSERT_TRUE(db->remove("notes", "c"));
  // Removing a key that does not exist is not an error. With c removed earlier and a removed here,
  // only b is left.
  ASSERT_TRUE(db->bulkRemove("notes", {"a", "missing"}));
  EXPECT_EQ(*db->count("notes"), 1);
}

TEST_F(LocalDbTest, RejectsUndeclaredTablesIndexesAndBadKeys) {
  struct Case {
    const char* name;
    Result<void> result;
    const char* code;
  };
  // Keeps only success or the error of a result, so results of every type fit in one table of
  // cases.
  auto voidOf = [](auto result) -> Result<void> {
    if (!result) return tl::unexpected(result.error());
    return {};
  };
  // The table name that carries SQL is rejected as undeclared before any statement runs. The final
  // count shows tasks still exists.
  const Case cases[] = {
      {"unknown table", voidOf(db->all("notes; DROP TABLE tasks")), "no_table"},
      {"unknown index", voidOf(db->where("notes", "title", {"x"})), "no_index"},
      {"tuple of the wrong length", voidOf(db->where("notes", "[user_id+synced]", {"u1"})),
       "bad_key"},
      {"record without id", db->put("notes", {{"title", "x"}}), "bad_key"},
      {"boolean id", db->put("notes", {{"id", true}}), "bad_key"},
      {"record not an object", db->put("notes", json::array()), "bad_record"},
      {"text key on a ++id table", voidOf(db->get("syncQueue", "1")), "bad_key"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result) << c.name;
    EXPECT_EQ(codeName(c.result.error().code), c.code) << c.name;
  }
  EXPECT_EQ(*db->count("tasks"), 0);
}

TEST_F(LocalDbTest, WhereFindsKeyValuesOnly) {
  // t1, t2 and t4 share user u1. board_position is the number 1, the string "1", the float 1.0, or
  // absent on t3. synced and status include booleans and null, which are not keys.
  ASSERT_TRUE(db->bulkPut(
      "tasks", {
                   {{"id", "t1"},
                    {"user_id", "u1"},
                    {"status", "todo"},
                    {"synced", true},
                    {"board_position", 1}},
                   {{"id", "t2"},
                    {"user_id", "u1"},
                    {"status", "done"},
                    {"synced", false},
                    {"board_position", "1"}},
                   {{"id", "t3"}, {"user_id", "u2"}, {"status", "todo"}, {"synced", false}},
                   {{"id", "t4"}, {"user_id", "u1"}, {"status", nullptr}, {"board_position", 1.0}},
               }));
  struct Case {
    const char* index;
    std::vector<json> values;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"user_id", {"u1"}, {"\"t1\"", "\"t2\"", "\"t4\""}},
      {"status", {"todo", "done", "todo"}, {"\"t2\"", "\"t1\"", "\"t3\""}},
      {"[user_id+status]", {json{"u1", "todo"}}, {"\"t1\""}},
      {"board_position", {1}, {"\"t1\"", "\"t4\""}},
      {"board_position", {"1"}, {"\"t2\""}},
      {"synced", {true, false}, {}},
      {"[user_id+synced]", {json{"u1", false}}, {}},
      {"status", {nullptr}, {}},
  };
  for (const Case& c : cases) {
    auto found = db->where("tasks", c.index, c.values);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(ids(*found), c.expected) << c.index;
  }
  // The index lookup finds t1, t2 and t4 for u1. The predicate treats a missing synced as true, so
  // it keeps only t2.
  auto narrowed =
      db->allForUser("tasks", "u1", [](const json& r) { return r.value("synced", true) == false; });
  EXPECT_EQ(ids(*narrowed), (std::vector<std::string>{"\"t2\""}));
  // filter scans the whole table, so t3 of user u2 passes as well.
  auto unsynced =
      db->filter("tasks", [](const json& r) { return r.value("synced", true) == false; });
  EXPECT_EQ(ids(*unsynced), (std::vector<std::string>{"\"t2\"", "\"t3\""}));
  EXPECT_EQ(ids(*db->allForUser("tasks", "u2")), (std::vector<std::string>{"\"t3\""}));
}

TEST_F(LocalDbTest, CompoundIndexesAreNotUnique) {
  const json link = {{"task_id", "t1"}, {"folder_id", "f1"}};
  // Adding the same link twice succeeds because the compound index does not enforce uniqueness;
  // the two rows get keys 1 and 2.
  ASSERT_TRUE(db->add("task_folders", link));
  ASSERT_TRUE(db->add("task_folders", link));
  auto found = db->where("task_folders", "[task_id+folder_id]", {json{"t1", "f1"}});
  EXPECT_EQ(ids(*found), (std::vector<std::string>{"1", "2"}));
}

TEST_F(LocalDbTest, TransactionCommitsAllOrNothing) {
  // Both writes, to different tables, are undone when the body returns an error.
  auto failing = db->transaction([&]() -> Result<void> {
    EXPECT_TRUE(db->put("notes", {{"id", "n1"}}));
    EXPECT_TRUE(db->add("syncQueue", {{"entity_id", "n1"}}));
    return fail(ErrorCode::kInternal, "stop");
  });
  EXPECT_EQ(failing.error().message, "stop");
  // A thrown exception rolls back n2 and still reaches the caller.
  EXPECT_THROW(db->transaction([&]() -> Result<void> {
    EXPECT_TRUE(db->put("notes", {{"id", "n2"}}));
    throw std::runtime_error("boom");
  }),
               std::runtime_error);
  // The second add of n3 fails, which also rolls back the first add.
  auto duplicate = db->bulkAdd("notes", {{{"id", "n3"}}, {{"id", "n3"}}});
  EXPECT_EQ(duplicate.error().code, ErrorCode::kConstraint);
  EXPECT_EQ(*db->count("notes"), 0);
  EXPECT_EQ(*db->count("syncQueue"), 0);

  // The failing inner transaction undoes only its own write. The later nested one joins the outer
  // transaction, which commits both kept and joined.
  ASSERT_TRUE(db->transaction([&]() -> Result<void> {
    EXPECT_TRUE(db->put("notes", {{"id", "kept"}}));
    auto inner = db->transaction([&]() -> Result<void> {
      EXPECT_TRUE(db->put("notes", {{"id", "undone"}}));
      return fail(ErrorCode::kInternal, "inner fails");
    });
    EXPECT_FALSE(inner);
    return db->transaction([&]() -> Result<void> { return db->put("notes", {{"id", "joined"}}); });
  }));
  EXPECT_EQ(ids(*db->all("notes")), (std::vector<std::string>{"\"joined\"", "\"kept\""}));

  // A nested transaction that succeeded is still undone when its outer transaction fails.
  auto outerFails = db->transaction([&]() -> Result<void> {
    EXPECT_TRUE(db->transaction([&]() -> Result<void> { return db->put("notes", {{"id", "x"}}); }));
    return fail(ErrorCode::kInternal, "outer fails");
  });
  EXPECT_FALSE(outerFails);
  EXPECT_FALSE(*db->get("notes", "x"));
}

TEST_F(LocalDbTest, KeyValueStorage) {
  EXPECT_FALSE(*db->getItem("theme"));
  ASSERT_TRUE(db->setItem("theme", "dark"));
  // The second setItem replaces the first value.
  ASSERT_TRUE(db->setItem("theme", "light"));
  EXPECT_EQ(*db->getItem("theme"), "light");
  ASSERT_TRUE(db->removeItem("theme"));
  EXPECT_FALSE(*db->getItem("theme"));
}

TEST(SortByFieldTest, SortsKeysFirstAndKeepsTies) {
  // Record 2 has no at and record 6 has a boolean. Neither is a key, so both end up after the
  // keyed records.
  std::vector<json> records = {{{"id", 1}, {"at", "b"}}, {{"id", 2}},
                               {{"id", 3}, {"at", 5}},   {{"id", 4}, {"at", "a"}},
                               {{"id", 5}, {"at", "b"}}, {{"id", 6}, {"at", true}}};
  sortByField(records, "at");
  // Numbers come before strings (5, then "a", then "b"). The equal "b" values keep the order 1
  // then 5, and the non-keys follow in their previous order.
  EXPECT_EQ(ids(records), (std::vector<std::string>{"3", "4", "1", "5", "2", "6"}));
  sortByField(records, "at", true);
  // Descending reverses only the keyed records. 1 and 5 tie, so they keep their previous order,
  // and 2 and 6 stay last.
  EXPECT_EQ(ids(records), (std::vector<std::string>{"1", "5", "4", "3", "2", "6"}));
}

TEST(LocalDbOpenTest, RefusesUnreadableAndNewerFiles) {
  TempDir dir;
  // 4096 bytes of text that are not an SQLite file must make open fail with kDbOpen.
  std::ofstream(dir.file("garbage.db")) << std::string(4096, 'x');
  auto garbage = LocalDb::open(dir.file("garbage.db"));
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error().code, ErrorCode::kDbOpen);

  auto missingDir = LocalDb::open(dir.file("no/such/dir/quill.db"));
  ASSERT_FALSE(missingDir);
  EXPECT_EQ(missingDir.error().code, ErrorCode::kDbOpen);

  const fs::path newer = dir.file("newer.db");
  sqlite3* raw = nullptr;
  sqlite3_open(newer.c_str(), &raw);
  // Builds a file whose user_version is one above the version this build supports.
  const std::string future = "CREATE TABLE future (x); PRAGMA user_version = " +
                             std::to_string(LocalDb::kSchemaVersion + 1);
  sqlite3_exec(raw, future.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  const auto sizeBefore = fs::file_size(newer);
  auto refused = LocalDb::open(newer);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::kDbNewer);
  EXPECT_NE(refused.error().message.find("newer"), std::string::npos);
  // The refused file is left exactly as written, with the same size and no WAL file, because the
  // version is checked before journal_mode is switched.
  EXPECT_EQ(fs::file_size(newer), sizeBefore);
  EXPECT_FALSE(fs::exists(dir.file("newer.db-wal")));
}

}  // namespace
}  // namespace quill
