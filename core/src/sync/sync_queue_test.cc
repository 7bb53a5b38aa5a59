// The sync queue on a real local database: queue order per entity type, retry counting, and
// writeLocalAndQueue committing the local write and its entry together or not at all.
#include <gtest/gtest.h>

#include "quill/local_db.h"
#include "sync/sync_queue.h"
#include "test_backend.h"

namespace quill {
namespace {

class SyncQueueTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  std::unique_ptr<LocalDb> db = std::move(*LocalDb::open(dir.path() / "db.sqlite"));
  SyncQueue queue{*db};
};

TEST_F(SyncQueueTest, ListsOneEntityTypeInQueueOrderAndCountsRetries) {
  ASSERT_TRUE(queue.add("note", "n1", "create", {{"title", "a"}}));
  ASSERT_TRUE(queue.add("task", "t1", "create", json::object()));
  ASSERT_TRUE(queue.add("note", "n1", "update", {{"title", "b"}}));
  auto notes = queue.list("note");
  ASSERT_TRUE(notes);
  ASSERT_EQ(notes->size(), 2u);
  EXPECT_EQ((*notes)[0].operation, "create");
  EXPECT_EQ((*notes)[1].operation, "update");
  EXPECT_LT((*notes)[0].id, (*notes)[1].id);
  EXPECT_EQ((*notes)[0].retryCount, 0);

  ASSERT_TRUE(queue.raiseRetryCount((*notes)[0]));
  ASSERT_TRUE(queue.remove((*notes)[1].id));
  auto after = queue.list("note");
  ASSERT_EQ(after->size(), 1u);
  EXPECT_EQ((*after)[0].retryCount, 1);
}

TEST_F(SyncQueueTest, LocalWriteAndEntryCommitTogetherOrNotAtAll) {
  json note = {{"id", "n1"}, {"user_id", "u1"}, {"title", "a"}};
  auto failed = queue.writeLocalAndQueue(
      [&]() -> Result<void> {
        if (auto put = db->put("notes", note); !put) return put;
        return fail("db", "disk full");  // the write fails after the record went in
      },
      "note", "n1", "create", note);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(*db->get("notes", "n1"));
  EXPECT_EQ(*queue.count(), 0);

  auto stored = queue.writeLocalAndQueue([&] { return db->put("notes", note); }, "note", "n1",
                                         "create", note);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(*db->get("notes", "n1"));
  EXPECT_EQ(queue.list("note")->at(0).id, *stored);
}

}  // namespace
}  // namespace quill
