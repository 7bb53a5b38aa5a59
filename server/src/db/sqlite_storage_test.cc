// The SQLite engine's connections: read transactions run beside an open write transaction and
// see only what was committed before they began; writing through one fails; answers stay right
// when more statement texts are used than the cache of compiled statements keeps.
#include "db/sqlite_storage.h"

#include <gtest/gtest.h>

#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

const TableDef& notes() { return *findTable("notes"); }

Row note(const std::string& id) {
  return makeRow(notes(), {{"id", id}, {"user_id", std::string("u1")}, {"title", id}});
}

RowQuery everyRow() { return RowQuery{Predicate::all({}), {{"id"}}, std::nullopt, 0}; }

TEST(SqliteStorageTest, ReadsRunBesideAWriteAndSeeOnlyCommittedRows) {
  TempDir dir;
  auto storage = openSqliteStorage(dir.path() / "quill.db", 2);
  {
    auto tx = storage->begin();
    tx->insert(notes(), note("committed"));
    tx->commit();
  }
  auto writer = storage->begin();
  writer->insert(notes(), note("pending"));
  {
    auto reader = storage->beginRead();  // does not wait for the open write
    EXPECT_EQ(reader->select(notes(), everyRow()).size(), 1u);
    EXPECT_THROW(reader->insert(notes(), note("through-a-reader")), StorageError);
  }
  writer->commit();
  writer.reset();
  EXPECT_EQ(storage->beginRead()->select(notes(), everyRow()).size(), 2u);
}

TEST(SqliteStorageTest, AnswersStayRightWhenTheStatementCacheOverflows) {
  TempDir dir;
  auto storage = openSqliteStorage(dir.path() / "quill.db", 1);
  auto tx = storage->begin();
  for (const char* id : {"a", "b", "c"}) tx->insert(notes(), note(id));
  // Many distinct texts (IN lists of every length) push the first ones out of the cache.
  for (size_t n = 1; n < 400; ++n) {
    Condition in{"id", CompareOp::In, std::vector<SqlValue>(n, SqlValue{std::string("a")})};
    ASSERT_EQ(tx->count(notes(), Predicate::leaf(in)), 1);
  }
  const auto first = tx->select(notes(), everyRow());
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(tx->select(notes(), everyRow()), first);  // the kept statement, reset and reused
  tx->commit();
}

}  // namespace
}  // namespace quill::server::testing
