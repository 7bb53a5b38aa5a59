// ObservedStorage over the real SQLite engine: a committed transaction publishes what it
// inserted, updated and removed, in order; a rolled-back one publishes nothing.
#include "realtime/observed_storage.h"

#include <gtest/gtest.h>

#include "db/sqlite_storage.h"
#include "testing/test_server.h"

namespace quill::server {
namespace {

class ObservedStorageTest : public ::testing::Test {
 protected:
  ObservedStorageTest()
      : storage_(openSqliteStorage(dir_.path() / "quill.db"), feed_),
        notes_(*findTable("notes")) {
    feed_.subscribe([this](const CommittedChanges& c) { published_.push_back(c); });
  }

  Row note(const std::string& id, const std::string& title) {
    return makeRow(notes_, {{"id", id}, {"user_id", "u1"}, {"title", title}});
  }
  static Predicate idIs(const std::string& id) {
    return Predicate::leaf(Condition{"id", CompareOp::Eq, {id}});
  }

  testing::TempDir dir_;
  ChangeFeed feed_;
  ObservedStorage storage_;
  const TableDef& notes_;
  std::vector<CommittedChanges> published_;
};

TEST_F(ObservedStorageTest, CommitPublishesEveryChangeInOrder) {
  auto tx = storage_.begin();
  tx->insert(notes_, note("n1", "first"));
  tx->insert(notes_, note("n2", "second"));
  tx->update(notes_, idIs("n1"), {{"title", SqlValue{std::string("renamed")}}});
  tx->remove(notes_, idIs("n2"));
  EXPECT_TRUE(published_.empty());
  tx->commit();
  ASSERT_EQ(published_.size(), 1u);
  const auto& changes = published_[0].changes;
  ASSERT_EQ(changes.size(), 4u);
  const size_t title = notes_.columnIndex("title");
  EXPECT_EQ(changes[0].type, ChangeType::Insert);
  EXPECT_EQ(changes[2].type, ChangeType::Update);
  EXPECT_EQ(changes[2].row[title], SqlValue{std::string("renamed")});
  EXPECT_EQ(changes[3].type, ChangeType::Delete);
  EXPECT_EQ(changes[3].row[title], SqlValue{std::string("second")});
  EXPECT_EQ(changes[0].table, findTable("notes"));
  EXPECT_GT(published_[0].commitMicros, 0);
}

TEST_F(ObservedStorageTest, RollbackAndFailedWritesPublishNothing) {
  {
    auto tx = storage_.begin();
    tx->insert(notes_, note("n1", "kept"));
    tx->commit();
  }
  published_.clear();
  {
    auto tx = storage_.begin();
    tx->insert(notes_, note("n2", "dropped"));
    EXPECT_THROW(tx->insert(notes_, note("n1", "duplicate")), StorageError);
  }  // destroyed without commit: rolled back
  {
    auto tx = storage_.begin();
    EXPECT_TRUE(tx->select(notes_, RowQuery{idIs("n2"), {}, {}, 0}).empty());
    tx->commit();  // a read-only transaction has nothing to publish
  }
  EXPECT_TRUE(published_.empty());
}

}  // namespace
}  // namespace quill::server
