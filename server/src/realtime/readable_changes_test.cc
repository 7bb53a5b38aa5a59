// The realtime read check over the real engine (SQLite, or PostgreSQL with QUILL_TEST_PG): a
// row is readable by another user only when the REST read rule reaches it and it has not changed
// since the commit being delivered.
#include "realtime/readable_changes.h"

#include <gtest/gtest.h>

#include "db/postgres_storage.h"
#include "db/sqlite_storage.h"
#include "testing/test_server.h"

namespace quill::server {
namespace {

class ReadableChangesTest : public ::testing::Test {
 protected:
  std::unique_ptr<Storage> openEngine() {
    if (database_.conninfo().empty()) return openSqliteStorage(dir_.path() / "quill.db");
    return openPostgresStorage(database_.conninfo(), 2);
  }

  testing::TempDir dir_;
  testing::TestDatabase database_;
  std::unique_ptr<Storage> storage_ = openEngine();
};

// A template written while private and published by the next commit: the first change would
// show what was never public, so only the second one reaches another user. An unshared note
// reaches nobody else.
TEST_F(ReadableChangesTest, OnlyRowsReadableAsCommittedReachOthers) {
  const TableDef& templates = *findTable("project_templates");
  const TableDef& notes = *findTable("notes");
  const Predicate byId = Predicate::leaf(Condition{"id", CompareOp::Eq, {std::string("t1")}});
  CommittedChanges committed;
  {
    auto tx = storage_->begin();
    const Row draft = makeRow(templates, {{"id", std::string("t1")},
                                          {"user_id", std::string("ana")},
                                          {"name", std::string("secret draft")},
                                          {"is_public", int64_t{0}},
                                          {"is_predefined", int64_t{0}}});
    tx->insert(templates, draft);
    const Row note = makeRow(notes, {{"id", std::string("n1")}, {"user_id", std::string("ana")}});
    tx->insert(notes, note);
    committed.changes = {{&templates, ChangeType::Insert, draft},
                         {&notes, ChangeType::Insert, note}};
    tx->commit();
  }
  {
    auto tx = storage_->begin();
    const auto published =
        tx->update(templates, byId,
                   {{"name", std::string("launch plan")}, {"is_public", int64_t{1}}});
    ASSERT_EQ(published.size(), 1u);
    committed.changes.push_back({&templates, ChangeType::Update, published[0]});
    tx->commit();
  }
  const ReadAnswers answers =
      readableChanges(*storage_, committed, {{0, "ben"}, {1, "ben"}, {2, "ben"}, {2, "cleo"}});
  EXPECT_EQ(answers, (ReadAnswers{{2, "ben"}, {2, "cleo"}}));
}

}  // namespace
}  // namespace quill::server
