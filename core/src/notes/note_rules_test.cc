// The note store's pure rules: the block envelope on write and record building.
#include <gtest/gtest.h>

#include "fake_clock.h"
#include "notes/note_rules.h"

namespace quill {
namespace {

// A minimal stored note whose title equals its id.
json note(const std::string& id, int version, bool synced) {
  return {{"id", id}, {"version", version}, {"synced", synced}, {"title", id}};
}

TEST(NoteRulesTest, ContentBlocksAreWrappedOnceInAnEnvelope) {
  testing::FakeClock clock;
  json blocks = json::array({{{"id", "b1"}, {"type", "paragraph"}}});
  json bare = changedNoteRecord(note("a", 1, true), {{"content_blocks", blocks}}, clock);
  // A bare list is wrapped into an envelope with version 1.
  EXPECT_EQ(bare["content_blocks"], json({{"blocks", blocks}, {"version", 1}}));
  json again = changedNoteRecord(bare, {{"title", "x"}}, clock);
  // Changing another field keeps the envelope as it is, not nested a second time.
  EXPECT_EQ(again["content_blocks"], bare["content_blocks"]);
  EXPECT_FALSE(
      changedNoteRecord(note("a", 1, true), json::object(), clock).contains("content_blocks"));
}

TEST(NoteRulesTest, BuildsNewAndChangedRecordsFromTheClock) {
  testing::FakeClock clock;
  // The given user_id is replaced by the userId argument.
  json created = newNoteRecord({{"title", "T"}, {"user_id", "someone else"}}, "u1", clock);
  EXPECT_EQ(created["user_id"], "u1");
  EXPECT_EQ(created["version"], 1);
  EXPECT_EQ(created["synced"], false);
  EXPECT_EQ(created["content_format"], "blocks");
  EXPECT_EQ(created["created_at"], clock.isoNow());
  // A generated id of 36 characters.
  EXPECT_EQ(created["id"].get<std::string>().size(), 36u);

  // Moves the clock five seconds on, so updated_at must differ from the creation stamp.
  clock.advance(std::chrono::seconds(5));
  json changed = changedNoteRecord(
      created, {{"id", "other"}, {"user_id", "u2"}, {"created_at", "x"}, {"title", "U"}}, clock);
  EXPECT_EQ(changed["id"], created["id"]);
  EXPECT_EQ(changed["user_id"], "u1");
  EXPECT_EQ(changed["created_at"], created["created_at"]);
  EXPECT_EQ(changed["title"], "U");
  EXPECT_EQ(changed["version"], 2);
  EXPECT_EQ(changed["updated_at"], clock.isoNow());
  EXPECT_NE(changed["updated_at"], created["updated_at"]);
}

}  // namespace
}  // namespace quill
