// The sync queue on a real local database: queue order, owners, retry counting and the failed
// state, and writeLocalAndQueue committing the local write and its entry together or not at all.
#include <gtest/gtest.h>

#include "fake_clock.h"
#include "quill/local_db.h"
#include "sync/sync_queue.h"
#include "test_backend.h"

namespace quill {
namespace {

// Each test gets a new database file in its own temporary directory. Member order matters: `db`
// must be opened before `queue` binds to `*db`. The dereference of `open` assumes that opening
// succeeds.
class SyncQueueTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::FakeClock clock;
  std::unique_ptr<LocalDb> db = std::move(*LocalDb::open(dir.path() / "db.sqlite"));
  SyncQueue queue{*db, clock};
};

TEST_F(SyncQueueTest, KeepsQueueOrderOwnersAndTheFailedState) {
  // A task entry for another owner sits between the two note entries, so `list("note")` must both
  // filter by type and keep insertion order.
  ASSERT_TRUE(queue.add({"note", "n1", "create", {{"title", "a"}}, "u1"}));
  ASSERT_TRUE(queue.add({"task", "t1", "create", json::object(), "u2"}));
  ASSERT_TRUE(queue.add({"note", "n1", "update", {{"title", "b"}}, "u1"}));
  auto notes = queue.list("note");
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->size(), 2u);
  EXPECT_EQ((*notes)[0].operation, "create");
  EXPECT_EQ((*notes)[1].operation, "update");
  // Entry ids grow with insertion, so the earlier change has the smaller id.
  EXPECT_LT((*notes)[0].id, (*notes)[1].id);
  EXPECT_EQ(queue.entriesOf("u1")->size(), 2u);
  EXPECT_EQ(queue.entriesOf("u2")->size(), 1u);

  // `countFailure` raises `retryCount` and records the error; the entry is re-read because the
  // listed copy is not updated.
  ASSERT_TRUE(queue.countFailure((*notes)[0], "refused"));
  auto counted = queue.list("note")->at(0);
  EXPECT_EQ(counted.retryCount, 1);
  EXPECT_EQ(counted.lastError, "refused");
  ASSERT_TRUE(queue.markFailed(counted, "refused again"));
  auto failed = queue.list("note")->at(0);
  EXPECT_TRUE(failed.failed());
  // `retry` clears the failed state and resets `retryCount` to 0, giving the entry a fresh round
  // of attempts.
  ASSERT_TRUE(queue.retry(failed));
  auto again = queue.list("note")->at(0);
  EXPECT_FALSE(again.failed());
  EXPECT_EQ(again.retryCount, 0);
}

TEST_F(SyncQueueTest, EntryWithoutOwnerBelongsToTheOwnerOfItsData) {
  // The row is written straight to the table with no owner column, so ownership can only come from
  // `data.user_id`.
  ASSERT_TRUE(db->add("syncQueue", {{"entity_type", "note"},
                                    {"entity_id", "n1"},
                                    {"operation", "create"},
                                    {"data", {{"user_id", "u7"}}},
                                    {"timestamp", "T"},
                                    {"retry_count", 0}}));
  EXPECT_EQ(queue.entriesOf("u7")->size(), 1u);
  EXPECT_EQ(queue.countsOf("u7")->pending, 1);
}

TEST_F(SyncQueueTest, LocalWriteAndEntryCommitTogetherOrNotAtAll) {
  json note = {{"id", "n1"}, {"user_id", "u1"}, {"title", "a"}};
  // The callback puts the note and then returns an error, so the test can show that the
  // already-written row is rolled back and no queue entry is left.
  auto failed = queue.writeLocalAndQueue(
      [&]() -> Result<void> {
        if (auto put = db->put("notes", note); !put) return put;
        return fail(ErrorCode::kDb, "disk full");  // the write fails after the record went in
      },
      {"note", "n1", "create", note, "u1"});
  EXPECT_FALSE(failed);
  EXPECT_FALSE(*db->get("notes", "n1"));
  EXPECT_EQ(*queue.count(), 0);

  auto stored = queue.writeLocalAndQueue([&] { return db->put("notes", note); },
                                         {"note", "n1", "create", note, "u1"});
  ASSERT_TRUE(stored);
  EXPECT_TRUE(*db->get("notes", "n1"));
  // On success `writeLocalAndQueue` yields the id of the entry it queued.
  EXPECT_EQ(queue.list("note")->at(0).id, *stored);
}

}  // namespace
}  // namespace quill
