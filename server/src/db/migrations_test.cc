// Schema history on both engines: a new database records every step; a database made before
// the history (a table lacking later columns, no schema_migrations) is completed with its rows
// kept; a database from a newer server is refused and left untouched. The PostgreSQL cases run
// when QUILL_TEST_PG is set (scripts/test-postgres.sh).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "db/migrations.h"
#include "db/postgres_connection.h"
#include "db/postgres_storage.h"
#include "db/sqlite_statement.h"
#include "db/sqlite_storage.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// One engine under test: how to open it and how to run raw SQL beside it.
struct Engine {
  // open builds a new Storage on each call. sql runs statements over a separate connection, so a
  // test can reshape the schema between opens.
  std::function<std::unique_ptr<Storage>()> open;
  std::function<std::vector<Row>(const std::string& sql)> sql;
};

// The parameter is the engine name, and it also becomes each instance's name suffix.
class MigrationsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgres") {
      // Skipping here ends SetUp early, so engine_ stays empty and GoogleTest does not run the
      // test body.
      if (postgresUnderTest().empty()) GTEST_SKIP() << "QUILL_TEST_PG is not set";
      const std::string conninfo = database_.conninfo();
      // conninfo is captured by value so the stored lambdas keep their own copy.
      engine_.open = [conninfo] { return openPostgresStorage(conninfo, 1); };
      engine_.sql = [conninfo](const std::string& sql) {
        // Each call opens a new connection, which closes when the statement ends.
        return PgConnection(conninfo).query(sql);
      };
      return;
    }
    // The SQLite file lives in the per-test temporary directory, so each test starts without a
    // database.
    const auto file = dir_.path() / "quill.db";
    engine_.open = [file] { return openSqliteStorage(file); };
    engine_.sql = [file](const std::string& sql) {
      sqlite3* db = nullptr;
      sqlite3_open(file.c_str(), &db);
      std::vector<Row> rows;
      {
        SqliteStatement statement(db, sql);
        while (statement.step()) rows.push_back(statement.row());
      }
      sqlite3_close(db);
      return rows;
    };
  }

  std::vector<int64_t> recordedVersions() {
    std::vector<int64_t> versions;
    for (const auto& row : engine_.sql("SELECT version FROM schema_migrations ORDER BY version")) {
      // The version column must come back as int64_t; any other alternative throws
      // std::bad_variant_access.
      versions.push_back(std::get<int64_t>(row.at(0)));
    }
    return versions;
  }

  std::vector<int64_t> allVersions() {
    std::vector<int64_t> versions;
    for (const auto& step : schemaHistory()) versions.push_back(step.version);
    return versions;
  }

  TempDir dir_;
  TestDatabase database_;
  Engine engine_;
};

TEST_P(MigrationsTest, NewDatabaseRecordsEveryStepOnceAndReopensUnchanged) {
  engine_.open();
  EXPECT_EQ(recordedVersions(), allVersions());
  // If the second open applied a step again, a duplicate row would appear and the comparison would
  // fail.
  engine_.open();  // a second start applies nothing again
  EXPECT_EQ(recordedVersions(), allVersions());
  // Selecting custom_api_key only succeeds if step 2's column exists.
  EXPECT_EQ(engine_.sql("SELECT custom_api_key FROM profiles").size(), 0u);
}

TEST_P(MigrationsTest, ADatabaseOfAnEarlierStepGainsTheTablesOfTheLaterOnes) {
  engine_.open();
  // Dropping a step-3 table and deleting step 3's record makes the next open rerun step 3. That
  // run must create embeddings while ai_usage and embedding_queue already exist.
  engine_.sql("DROP TABLE embeddings");
  engine_.sql("DELETE FROM schema_migrations WHERE version = 3");
  auto storage = engine_.open();
  EXPECT_EQ(recordedVersions(), allVersions());
  EXPECT_EQ(engine_.sql("SELECT model, vector FROM embeddings").size(), 0u);
}

TEST_P(MigrationsTest, DatabaseFromBeforeTheHistoryIsCompletedWithItsRowsKept) {
  // The hand-made profiles table has only id and email, and there is no schema_migrations. The
  // open starts from version 0, and the baseline's addColumn supplies columns such as role.
  engine_.sql("CREATE TABLE profiles (id TEXT PRIMARY KEY NOT NULL, email TEXT)");
  engine_.sql("INSERT INTO profiles (id, email) VALUES ('u1', 'a@example.com')");
  auto storage = engine_.open();
  EXPECT_EQ(recordedVersions(), allVersions());
  const auto rows = engine_.sql("SELECT email, anthropic_api_key, role FROM profiles");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], SqlValue{std::string("a@example.com")});
  // An added column reads as SQL NULL, shown as an empty SqlValue, in the kept row.
  EXPECT_EQ(rows[0][1], SqlValue{});
  auto tx = storage->begin();
  // Reading through Storage with the registry's full column list shows that the completed table
  // matches the registry.
  EXPECT_EQ(tx->select(*findTable("profiles"), RowQuery{}).size(), 1u);
}

TEST_P(MigrationsTest, DatabaseOfANewerServerIsRefusedAndLeftAlone) {
  engine_.open();
  // Version 999 exceeds the latest step, so the next open must throw before any step runs.
  engine_.sql("INSERT INTO schema_migrations (version, name, applied_at) VALUES (999, 'later', 0)");
  try {
    engine_.open();
    FAIL() << "a newer schema was opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("newer than this server"), std::string::npos) << e.what();
  }
  auto versions = allVersions();
  versions.push_back(999);
  // The list still holds every step plus 999, so the refused open wrote nothing.
  EXPECT_EQ(recordedVersions(), versions);
}

// The lambda names each instance after its engine, giving suffixes "sqlite" and "postgres".
INSTANTIATE_TEST_SUITE_P(Engines, MigrationsTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace quill::server::testing
