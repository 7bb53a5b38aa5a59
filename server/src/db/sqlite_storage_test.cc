// The SQLite engine's connections: read transactions run beside an open write transaction and
// see only what was committed before they began; writing through one fails; answers stay right
// when more statement texts are used than the cache of compiled statements keeps; another
// program can open the file only when access is shared.
#include "db/sqlite_storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>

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

// Run in a separate process (this test program again, see below): reads the file named by
// QUILL_TEST_PROBE_DB with plain SQLite and passes only if that works.
TEST(SqliteProbe, ReadsTheNamedFile) {
  const char* file = std::getenv("QUILL_TEST_PROBE_DB");
  if (!file) GTEST_SKIP() << "run by AnotherProgramOpensTheFileOnlyWhenAccessIsShared";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db, "SELECT count(*) FROM notes", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  EXPECT_EQ(rc, SQLITE_OK);
}

// Whether another process can read the file. A new program, not a fork: a forked child would
// inherit this process's idea of the locks it holds.
bool anotherProgramCanRead(const std::filesystem::path& file) {
  const std::string variable = "QUILL_TEST_PROBE_DB=" + file.string();
  std::string filter = "--gtest_filter=SqliteProbe.ReadsTheNamedFile";
  char* argv[] = {const_cast<char*>("quillserver_tests"), filter.data(), nullptr};
  char* envp[] = {const_cast<char*>(variable.c_str()), nullptr};
  posix_spawn_file_actions_t quiet;  // the probe's own report would only confuse this one's
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", &quiet, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SqliteStorageTest, AnotherProgramOpensTheFileOnlyWhenAccessIsShared) {
  TempDir dir;
  const auto file = dir.path() / "quill.db";
  {
    auto storage = openSqliteStorage(file, 1, SqliteAccess::Exclusive);
    EXPECT_FALSE(anotherProgramCanRead(file));
  }
  EXPECT_TRUE(anotherProgramCanRead(file));  // released with the storage
  auto storage = openSqliteStorage(file, 1, SqliteAccess::Shared);
  EXPECT_TRUE(anotherProgramCanRead(file));
}

}  // namespace
}  // namespace quill::server::testing
