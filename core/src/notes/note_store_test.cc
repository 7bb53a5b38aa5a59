// NoteStore against a real local database and the real backend on loopback, with faults
// injected in the HTTP layer: online and offline writes, the queue and its replay, the fetch
// merge, the dropped-change toast and the patches published to the UI.
#include <gtest/gtest.h>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

class NoteStoreTest : public ::testing::Test {
 protected:
  // Each test starts signed in as a new account on the loopback server.
  void SetUp() override { userId = rig.signUpNewUser("nora@example.com"); }

  void goOffline() {
    rig.faults.setOffline(true);
    rig.run(rig.backend.checkConnectivity());
  }
  void goOnline() {
    rig.faults.setOffline(false);
    // Also clears the failure predicate, so an earlier failWhen does not outlive going online.
    rig.faults.failWhen({});
    rig.run(rig.backend.checkConnectivity());
  }
  // Does not wait by default. A failure is reported as a test failure, and an empty json is
  // returned so the test can go on.
  json add(json note, bool wait = false) {
    auto added = rig.run(rig.notes.addNote(std::move(note), std::nullopt, wait));
    EXPECT_TRUE(added) << added.error().message;
    return added ? *added : json();
  }
  json update(const std::string& id, json changes) {
    auto updated = rig.run(rig.notes.updateNote(id, std::move(changes), false));
    EXPECT_TRUE(updated) << updated.error().message;
    return updated ? *updated : json();
  }
  // The ids of the published list, in list order.
  std::vector<std::string> visibleIds() {
    std::vector<std::string> ids;
    json state = rig.notes.state();
    for (const auto& n : state["notes"]) ids.push_back(n["id"]);
    return ids;
  }

  // The declaration order matters: rig is built from server and dir.
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  std::string userId;
};

TEST_F(NoteStoreTest, OnlineAddReachesTheBackendAndRetiresItsQueueEntry) {
  json note = add({{"title", "En ligne"}, {"content", "texte"}});
  std::string id = note["id"];
  EXPECT_EQ(note["user_id"], userId);
  EXPECT_EQ(rig.backendNote(id)["title"], "En ligne");
  // After an online add the note is marked synced locally and its queue entry is gone.
  EXPECT_EQ(rig.localNote(id)->at("synced"), true);
  EXPECT_TRUE(rig.queued().empty());
}

TEST_F(NoteStoreTest, OfflineChangesQueueInOrderAndSyncReplaysThem) {
  goOffline();
  std::string id = add({{"title", "Hors ligne"}})["id"];
  update(id, {{"title", "Deux"}});
  update(id, {{"title", "Trois"}});
  EXPECT_EQ(rig.localNote(id)->at("synced"), false);
  std::vector<std::string> operations;
  for (const auto& entry : rig.queued()) operations.push_back(entry.operation);
  EXPECT_EQ(operations, (std::vector<std::string>{"create", "update", "update"}));

  goOnline();
  rig.run(rig.notes.syncNotes());
  EXPECT_TRUE(rig.queued().empty());
  EXPECT_EQ(rig.localNote(id)->at("synced"), true);
  json row = rig.backendNote(id);
  EXPECT_EQ(row["title"], "Trois");
  // The three queued writes are replayed in order, so the backend row ends at version 3 with the
  // last title.
  EXPECT_EQ(row["version"], 3);
}

TEST_F(NoteStoreTest, FailedWaitedWriteIsRaisedAndStaysQueuedOnce) {
  // Every request to the notes REST path fails. The test shows this comes back as kOffline.
  rig.faults.failWhen([](const HttpRequest& r) {
    return r.url.find("/rest/v1/notes") != std::string::npos;
  });
  auto added = rig.run(rig.notes.addNote({{"title", "Refusée"}}, std::nullopt, true));
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().code, ErrorCode::kOffline);
  EXPECT_EQ(rig.notes.state()["error"], added.error().message);
  // The waited write fails, yet the create stays queued exactly once and the note stays in the
  // list.
  ASSERT_EQ(rig.queued().size(), 1u);
  EXPECT_EQ(rig.queued()[0].operation, "create");
  EXPECT_EQ(visibleIds().size(), 1u);
}

TEST_F(NoteStoreTest, FourthRefusedReplayMarksTheEntryFailedWithTheToast) {
  goOffline();
  std::string id = add({{"title", "Courses"}})["id"];
  goOnline();
  // Refusals, unlike failures, raise the entry's retryCount by one on each replay.
  rig.faults.refuseWhen([](const HttpRequest& r) {
    return r.url.find("/rest/v1/notes") != std::string::npos;
  });
  for (int attempt = 1; attempt <= 3; ++attempt) {
    rig.run(rig.notes.syncNotes());
    ASSERT_EQ(rig.queued().size(), 1u);
    EXPECT_EQ(rig.queued()[0].retryCount, attempt);
  }
  // No toast is shown during the first three refusals.
  EXPECT_TRUE(rig.eventsNamed("toast").empty());
  rig.run(rig.notes.syncNotes());
  ASSERT_EQ(rig.queued().size(), 1u);
  EXPECT_TRUE(rig.queued()[0].failed());
  rig.run(rig.notes.syncNotes());  // a failed entry is not tried again by itself
  // The count stays at 4 because the failed entry was skipped.
  EXPECT_EQ(rig.queued()[0].retryCount, 4);
  auto toasts = rig.eventsNamed("toast");
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].payload["type"], "error");
  EXPECT_EQ(toasts[0].payload["title"],
            "Synchronisation échouée — Les modifications de \"Courses\" n'ont pas pu être "
            "sauvegardées.");
  EXPECT_EQ(rig.localNote(id)->at("synced"), false);
}

TEST_F(NoteStoreTest, QueuedDeleteIsNotBroughtBackByFetch) {
  std::string id = add({{"title", "À supprimer"}})["id"];
  goOffline();
  ASSERT_TRUE(rig.run(rig.notes.deleteNote(id)));
  EXPECT_TRUE(visibleIds().empty());
  ASSERT_EQ(rig.queued().back().operation, "delete");

  goOnline();
  rig.run(rig.notes.fetchNotes());
  EXPECT_TRUE(visibleIds().empty());
  // The fetch leaves the local row with deleted_at set while its delete is still queued.
  EXPECT_FALSE(rig.localNote(id)->at("deleted_at").is_null());
  rig.run(rig.notes.syncNotes());
  EXPECT_FALSE(rig.backendNote(id)["deleted_at"].is_null());
}

TEST_F(NoteStoreTest, FetchBringsOtherDevicesNotesAndKeepsUnsyncedLocalOnes) {
  TempDir otherDir;
  // A second device on the same server, with its own local database.
  CoreRig other{server, otherDir.path()};
  ASSERT_FALSE(
      other.run(other.backend.auth().signInWithPassword("nora@example.com", "correct horse 1"))
          .error);
  std::string remote =
      other.run(other.notes.addNote({{"title", "Autre appareil"}}, std::nullopt, true))->at("id");

  goOffline();
  std::string local = add({{"title", "Locale"}})["id"];
  goOnline();
  rig.run(rig.notes.fetchNotes());
  auto ids = visibleIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), remote), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), local), ids.end());
  // The fetch neither drops the unsynced local note nor marks it synced.
  EXPECT_EQ(rig.localNote(local)->at("synced"), false);
  EXPECT_FALSE(rig.notes.state()["loading"]);

  // A later fetch reads whole rows only for what changed elsewhere, and still brings it.
  ASSERT_TRUE(other.run(other.notes.updateNote(remote, {{"title", "Renommée"}}, true)));
  rig.run(rig.notes.fetchNotes());
  EXPECT_EQ(rig.localNote(remote)->at("title"), "Renommée");
  EXPECT_EQ(rig.localNote(local)->at("synced"), false);
}

TEST_F(NoteStoreTest, AddWithAnExistingIdChangesThatNote) {
  std::string id = add({{"title", "Un"}}, true)["id"];
  json again = add({{"id", id}, {"title", "Deux"}}, true);
  // The repeated add became an update, so version rises to 2 and the list still holds one note.
  EXPECT_EQ(again["version"], 2);
  EXPECT_EQ(again["title"], "Deux");
  EXPECT_EQ(visibleIds(), std::vector<std::string>{id});
}

TEST_F(NoteStoreTest, FailuresAreRaisedWithTheirMessageAndSetError) {
  auto missing = rig.run(rig.notes.updateNote("no-such-note", {{"title", "x"}}, false));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "Note not found");
  EXPECT_EQ(rig.notes.state()["error"], "Note not found");

  rig.run(rig.backend.auth().signOut());
  auto anonymous = rig.run(rig.notes.addNote({{"title", "x"}}, std::nullopt, false));
  ASSERT_FALSE(anonymous);
  EXPECT_EQ(anonymous.error().message, "User not authenticated");
}

TEST_F(NoteStoreTest, AnEditPublishesOnlyTheChangedNotesListEntry) {
  goOffline();
  for (int i = 0; i < 5; ++i) add({{"title", "Note " + std::to_string(i)}});
  std::string id = rig.notes.state()["notes"][2]["id"];
  rig.recorded.clear();
  update(id, {{"content", "# Changé\n\nle **texte**"}, {"content_blocks", json::array({})}});
  auto patches = rig.eventsNamed("notes.changed");
  ASSERT_EQ(patches.size(), 1u);
  ASSERT_EQ(patches[0].payload["upsert"].size(), 1u);
  const json& entry = patches[0].payload["upsert"][0];
  EXPECT_EQ(entry["id"], id);
  // The preview drops the Markdown markers and joins the lines. content_length 22 is the raw
  // Markdown with its markers, counted in characters.
  EXPECT_EQ(entry["preview"], "Changé le texte");
  EXPECT_EQ(entry["content_length"], 22);
  EXPECT_FALSE(entry.contains("content"));
  EXPECT_FALSE(entry.contains("content_blocks"));
  EXPECT_FALSE(patches[0].payload.contains("remove"));
  // The whole note is still what a read gives.
  EXPECT_EQ(rig.run(rig.notes.refreshNote(id))["content"], "# Changé\n\nle **texte**");
}

TEST_F(NoteStoreTest, SearchFindsTitlesAndTextsIgnoringCaseAndSkipsDeletedNotes) {
  goOffline();
  std::string zebra = add({{"title", "Zèbre"}, {"content", "Rayures"}})["id"];
  std::string bee = add({{"title", "abeille"}, {"content", "Miel de FLEURS"}})["id"];
  std::string gone = add({{"title", "Effacée"}, {"content", "fleurs"}})["id"];
  ASSERT_TRUE(rig.run(rig.notes.deleteNote(gone)));
  // "fleurs" matches "FLEURS" regardless of case, and the deleted note holding "fleurs" is
  // skipped.
  EXPECT_EQ(rig.notes.searchNotes("fleurs"), json::array({bee}));
  // Case folding also covers accented letters: "ZÈBRE" finds "Zèbre".
  EXPECT_EQ(rig.notes.searchNotes("ZÈBRE"), json::array({zebra}));
  EXPECT_EQ(rig.notes.searchNotes("licorne"), json::array());
  // An empty text matches both remaining listed notes.
  EXPECT_EQ(rig.notes.searchNotes("").size(), 2u);
}

}  // namespace
}  // namespace quill
