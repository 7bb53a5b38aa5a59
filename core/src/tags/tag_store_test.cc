// TagStore against a real local database and the real backend on loopback: names compared
// without regard to case, links set with as few backend calls as needed, deletion unlinking
// everywhere, and tags made on another device appearing after a synchronisation.
#include <gtest/gtest.h>

#include "tags/tag_rules.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Each test gets its own loopback server, temporary directory and rig, and signs up a fresh user
// before it runs, so no tags or links carry over between tests.
class TagStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.signUpNewUser("tom@example.com"); }

  // Writes `name` into `extra`, replacing any name already there, and adds the tag; on failure the
  // EXPECT records it and "" is returned so the test can go on.
  std::string tag(const std::string& name, json extra = json::object()) {
    extra["name"] = name;
    auto id = rig.run(rig.tags.addTag(extra));
    EXPECT_TRUE(id);
    return id ? *id : "";
  }
  std::string addNote(const std::string& title) {
    return rig.run(rig.notes.addNote({{"title", title}}, std::nullopt, false))->at("id");
  }
  // Counts the delivered backend requests that touch `note_tags` and do not start with "GET", so
  // creates and deletes are counted and reads are not; the count runs over the whole test, so
  // callers compare a before and an after.
  size_t tagLinkWrites() {
    size_t writes = 0;
    for (const auto& line : rig.faults.delivered()) {
      if (line.find("/rest/v1/note_tags") != std::string::npos && line.rfind("GET", 0) != 0)
        ++writes;
    }
    return writes;
  }

  TestServer server;
  TempDir dir;
  // Declared after `server` and `dir` because members are built in declaration order and the rig
  // is built from both.
  CoreRig rig{server, dir.path()};
};

// The pure rules need no store. "éTÉ" finds "Été", so case is ignored for accented letters too.
// "ancien" is deleted, so it is not found and does not rank even with usage 50, which leaves
// "Travail" (9) first. "BUR" matches only through the description "bureau". Only tag 1 is a
// favourite.
TEST(TagRulesTest, FindsSearchesAndRanksTags) {
  std::vector<json> tags = {
      {{"id", "1"}, {"name", "Été"}, {"usage_count", 2}, {"is_favorite", true}},
      {{"id", "2"}, {"name", "Travail"}, {"description", "bureau"}, {"usage_count", 9}},
      {{"id", "3"},
       {"name", "ancien"},
       {"usage_count", 50},
       {"deleted_at", "2026-01-01T00:00:00.000Z"}},
  };
  EXPECT_EQ(tagByName(tags, "éTÉ")->at("id"), "1");
  EXPECT_FALSE(tagByName(tags, "ancien"));
  EXPECT_EQ(searchTags(tags, "BUR").size(), 1u);
  EXPECT_EQ(popularTags(tags, 10).front()["id"], "2");
  EXPECT_EQ(popularTags(tags, 1).size(), 1u);
  EXPECT_EQ(favoriteTags(tags).size(), 1u);
  EXPECT_EQ(tagInput({{"name", "x"}})["color"], "#3b82f6");
}

// The second call differs only in case and gives another colour, yet it returns the first id and
// still leaves one tag, so the colour is used only when a tag is created.
TEST_F(TagStoreTest, GetOrCreateFindsANameThatDiffersOnlyInCase) {
  std::string id = tag("Urgent", {{"color", "#ef4444"}});
  auto again = rig.run(rig.tags.getOrCreateTag("uRGENT", "#3b82f6"));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, id);
  EXPECT_EQ(rig.tags.state()["tags"].size(), 1u);
}

TEST_F(TagStoreTest, SettingTheSameListMakesNoBackendCall) {
  std::string a = tag("a");
  std::string b = tag("b");
  std::string note = addNote("n");
  ASSERT_TRUE(rig.run(rig.tags.setNoteTags(note, {a, b})));
  size_t before = tagLinkWrites();
  // {b, a} holds the same ids as {a, b} in another order, so it counts as unchanged and sends no
  // link writes; the later {b} removes only `a`.
  ASSERT_TRUE(rig.run(rig.tags.setNoteTags(note, {b, a})));
  EXPECT_EQ(tagLinkWrites(), before);
  ASSERT_TRUE(rig.run(rig.tags.setNoteTags(note, {b})));
  EXPECT_EQ(rig.tags.getNoteTags(note), json::array({b}));
}

// `doomed` is linked to both notes. After the delete, neither note keeps it locally, and the
// backend's `note_tags` holds one row, the link between `first` and `kept`.
TEST_F(TagStoreTest, DeletingATagRemovesItFromEveryNoteHereAndOnTheBackend) {
  std::string doomed = tag("Supprimé");
  std::string kept = tag("Gardé");
  std::string first = addNote("un");
  std::string second = addNote("deux");
  ASSERT_TRUE(rig.run(rig.tags.setNoteTags(first, {doomed, kept})));
  ASSERT_TRUE(rig.run(rig.tags.addNoteTag(second, doomed)));
  ASSERT_TRUE(rig.run(rig.tags.deleteTag(doomed)));
  EXPECT_EQ(rig.tags.getNoteTags(first), json::array({kept}));
  EXPECT_EQ(rig.tags.getNoteTags(second), json::array());
  EXPECT_TRUE(rig.tags.getTagById(doomed).is_null());
  PostgrestQuery links = rig.backend.from("note_tags");
  links.select("*");
  EXPECT_EQ(rig.run(links.execute()).data.size(), 1u);
}

// A second rig with its own directory, on the same server, signs in as the same user and creates a
// favourite tag; this rig sees it only after `synchronize`, with its name and favourite flag
// intact.
TEST_F(TagStoreTest, ATagMadeOnAnotherDeviceAppearsAfterASynchronisation) {
  TempDir otherDir;
  CoreRig other{server, otherDir.path()};
  ASSERT_FALSE(
      other.run(other.backend.auth().signInWithPassword("tom@example.com", "correct horse 1"))
          .error);
  auto id = other.run(other.tags.addTag({{"name", "Venu d'ailleurs"}, {"is_favorite", true}}));
  ASSERT_TRUE(id);
  rig.run(rig.sync.synchronize());
  json pulled = rig.tags.getTagById(*id);
  EXPECT_EQ(pulled["name"], "Venu d'ailleurs");
  EXPECT_EQ(pulled["is_favorite"], true);
  EXPECT_EQ(rig.tags.getFavoriteTags().size(), 1u);
}

}  // namespace
}  // namespace quill
