// The note store's pure rules: the fetch merge (one table of cases), the block envelope on
// write, record building and the dropped-change toast text.
#include <gtest/gtest.h>

#include "notes/note_rules.h"
#include "sync/sync_queue.h"

namespace quill {
namespace {

json note(const std::string& id, int version, bool synced) {
  return {{"id", id}, {"version", version}, {"synced", synced}, {"title", id}};
}

struct MergeCase {
  const char* what;
  std::vector<json> local;
  std::vector<json> rows;            // converted rows left after queued deletions were skipped
  std::set<std::string> returned;    // every id the backend returned
  std::vector<std::string> putIds;
  std::vector<std::string> removedIds;
};

std::vector<std::string> idsOf(const std::vector<json>& notes) {
  std::vector<std::string> ids;
  for (const auto& n : notes) ids.push_back(n["id"]);
  return ids;
}

TEST(NoteRulesTest, FetchMergeKeepsTheNewestLocalEdit) {
  const MergeCase cases[] = {
      {"unsynced local kept against a higher version", {note("a", 2, false)}, {note("a", 9, true)},
       {"a"}, {}, {}},
      {"unsynced local kept against the same version", {note("a", 2, false)}, {note("a", 2, true)},
       {"a"}, {}, {}},
      {"synced v5 not replaced by v4", {note("a", 5, true)}, {note("a", 4, true)}, {"a"}, {}, {}},
      {"synced v5 replaced by v5", {note("a", 5, true)}, {note("a", 5, true)}, {"a"}, {"a"}, {}},
      {"backend-only note added", {}, {note("b", 1, true)}, {"b"}, {"b"}, {}},
      {"empty backend keeps every local note", {note("a", 1, true), note("b", 1, false)}, {}, {},
       {}, {}},
      {"synced note gone from the backend is removed, unsynced stays",
       {note("a", 1, true), note("b", 1, false), note("c", 1, true)}, {note("c", 1, true)}, {"c"},
       {"c"}, {"a"}},
      {"queued delete not revived and not removed", {note("d", 2, false)}, {}, {"d"}, {}, {}},
  };
  for (const auto& c : cases) {
    FetchMergePlan plan = planFetchMerge(c.local, c.rows, c.returned);
    EXPECT_EQ(idsOf(plan.put), c.putIds) << c.what;
    EXPECT_EQ(plan.remove, c.removedIds) << c.what;
  }
}

TEST(NoteRulesTest, ContentBlocksAreWrappedOnceInAnEnvelope) {
  json blocks = json::array({{{"id", "b1"}, {"type", "paragraph"}}});
  json bare = changedNoteRecord(note("a", 1, true), {{"content_blocks", blocks}}, "T");
  EXPECT_EQ(bare["content_blocks"], json({{"blocks", blocks}, {"version", 1}}));
  json again = changedNoteRecord(bare, {{"title", "x"}}, "T");
  EXPECT_EQ(again["content_blocks"], bare["content_blocks"]);
  EXPECT_FALSE(changedNoteRecord(note("a", 1, true), json::object(), "T").contains("content_blocks"));
}

TEST(NoteRulesTest, BuildsNewAndChangedRecords) {
  json created = newNoteRecord({{"title", "T"}, {"user_id", "someone else"}}, "n1", "u1", "NOW");
  EXPECT_EQ(created["user_id"], "u1");
  EXPECT_EQ(created["version"], 1);
  EXPECT_EQ(created["synced"], false);
  EXPECT_EQ(created["content_format"], "blocks");
  EXPECT_EQ(created["created_at"], "NOW");

  json changed = changedNoteRecord(created, {{"id", "other"}, {"user_id", "u2"}, {"title", "U"}}, "LATER");
  EXPECT_EQ(changed["id"], "n1");
  EXPECT_EQ(changed["user_id"], "u1");
  EXPECT_EQ(changed["title"], "U");
  EXPECT_EQ(changed["version"], 2);
  EXPECT_EQ(changed["updated_at"], "LATER");
}

TEST(NoteRulesTest, DroppedChangeToastNamesTheTitleOrTheId) {
  QueueEntry titled{1, "note", "n1", "update", {{"title", "Courses"}}, "", 3};
  QueueEntry untitled{2, "note", "n2", "update", {{"title", ""}}, "", 3};
  EXPECT_EQ(droppedChangeTitle(titled),
            "Synchronisation échouée — Les modifications de \"Courses\" n'ont pas pu être "
            "sauvegardées.");
  EXPECT_EQ(droppedChangeTitle(untitled),
            "Synchronisation échouée — Les modifications de \"n2\" n'ont pas pu être "
            "sauvegardées.");
}

}  // namespace
}  // namespace quill
