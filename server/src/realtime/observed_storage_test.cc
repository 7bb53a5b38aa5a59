// ObservedStorage over the real engine (SQLite, or PostgreSQL with QUILL_TEST_PG): a committed
// transaction publishes what it inserted, updated and removed, in order, once the engine's lock
// is released; a rolled-back one publishes nothing; a committed one refuses further calls. Also
// the ChangeFeed's publication turns.
#include "realtime/observed_storage.h"

#include <gtest/gtest.h>

#include <thread>

#include "db/postgres_storage.h"
#include "db/sqlite_storage.h"
#include "testing/test_server.h"

namespace quill::server {
namespace {

class ObservedStorageTest : public ::testing::Test {
 protected:
  ObservedStorageTest() : storage_(openEngine(), feed_), notes_(*findTable("notes")) {
    feed_.subscribe([this](const CommittedChanges& c) { published_.push_back(c); });
  }

  std::unique_ptr<Storage> openEngine() {
    if (database_.conninfo().empty()) return openSqliteStorage(dir_.path() / "quill.db");
    return openPostgresStorage(database_.conninfo(), 2);
  }

  Row note(const std::string& id, const std::string& title) {
    return makeRow(notes_, {{"id", id}, {"user_id", "u1"}, {"title", title}});
  }
  static Predicate idIs(const std::string& id) {
    return Predicate::leaf(Condition{"id", CompareOp::Eq, {id}});
  }

  testing::TempDir dir_;
  testing::TestDatabase database_;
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

// Both engines let one transaction run at a time: publishing before the engine's transaction is
// released would leave this listener waiting for itself (the test would hang).
TEST_F(ObservedStorageTest, ListenersMayReadStorageAndCommittedTransactionsRefuseCalls) {
  std::vector<std::string> seen;
  feed_.subscribe([&](const CommittedChanges&) {
    auto tx = storage_.begin();
    for (const auto& row : tx->select(notes_, RowQuery{idIs("n1"), {}, {}, 0})) {
      seen.push_back(std::get<std::string>(row[notes_.columnIndex("title")]));
    }
  });
  auto tx = storage_.begin();
  tx->insert(notes_, note("n1", "visible"));
  tx->commit();
  EXPECT_EQ(seen, std::vector<std::string>{"visible"});
  EXPECT_THROW(tx->select(notes_, RowQuery{idIs("n1"), {}, {}, 0}), std::logic_error);
  EXPECT_THROW(tx->insert(notes_, note("n2", "late")), std::logic_error);
  EXPECT_THROW(tx->userById("u1"), std::logic_error);
  EXPECT_THROW(tx->commit(), std::logic_error);
  tx.reset();
  EXPECT_EQ(published_.size(), 1u);
}

// Places are published in the order they were reserved, whichever thread arrives first, and a
// listener that throws still hands the turn on.
TEST(ChangeFeedTest, PublishesInReservedOrder) {
  ChangeFeed feed;
  std::vector<int64_t> order;
  feed.subscribe([&](const CommittedChanges& c) {
    order.push_back(c.commitMicros);
    if (c.commitMicros == 0) throw std::runtime_error("listener failed");
  });
  const auto changed = [](int64_t marker) {
    return CommittedChanges{marker, {RowChange{findTable("notes"), ChangeType::Insert, {}}}};
  };
  const uint64_t first = feed.reserve(), second = feed.reserve(), third = feed.reserve();
  std::thread late([&] { feed.publish(third, changed(2)); });
  std::thread middle([&] { feed.publish(second, CommittedChanges{}); });  // nothing to tell
  EXPECT_THROW(feed.publish(first, changed(0)), std::runtime_error);
  middle.join();
  late.join();
  EXPECT_EQ(order, (std::vector<int64_t>{0, 2}));
}

}  // namespace
}  // namespace quill::server
