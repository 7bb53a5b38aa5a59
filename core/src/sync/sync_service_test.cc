// The synchronisation as the user sees it, against the real backend on loopback: the manual
// synchronisation's report, pending and failed counts, failed changes retried or discarded, the
// conflict choice in both directions, and the automatic run when the backend comes back.
#include <gtest/gtest.h>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Every fixture signs this address up; the conflict tests also sign a second device into the same
// account with it.
constexpr const char* kEmail = "sylvie@example.com";

class SyncServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.signUpNewUser(kEmail); }

  // The fault switch cuts the rig off, and `checkConnectivity` lets the backend client notice it,
  // so `isOnline` follows.
  void setOffline(CoreRig& client, bool offline) {
    client.faults.setOffline(offline);
    client.run(client.backend.checkConnectivity());
  }
  // Returns the new note's id; `wait` is passed through as `addNote`'s third argument.
  std::string addNote(CoreRig& client, const std::string& title, bool wait = false) {
    return client.run(client.notes.addNote({{"title", title}}, std::nullopt, wait))->at("id");
  }
  // Returns the latest "sync.changed" payload, or null json if none was emitted.
  json lastSyncEvent() {
    auto events = rig.eventsNamed("sync.changed");
    return events.empty() ? json() : events.back().payload;
  }

  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
};

TEST_F(SyncServiceTest, ManualSynchronisationReportsWhatIsStillPending) {
  setOffline(rig, true);
  addNote(rig, "Une");
  addNote(rig, "Deux");
  json offline = rig.run(rig.sync.synchronize());
  EXPECT_EQ(offline["ok"], false);
  // Each note also queues an audit entry, so two notes leave four entries.
  EXPECT_EQ(offline["pending"], 4) << "two notes and their two audit entries";
  // A run that ends with changes unsent does not set `lastSyncTime`.
  EXPECT_EQ(rig.sync.state()["lastSyncTime"], nullptr);

  setOffline(rig, false);
  json online = rig.run(rig.sync.synchronize());
  EXPECT_EQ(online, json({{"ok", true}, {"pending", 0}}));
  EXPECT_NE(rig.sync.state()["lastSyncTime"], nullptr);
  EXPECT_EQ(rig.sync.state()["isSyncing"], false);
}

TEST_F(SyncServiceTest, FailedChangesAreShownAndCanBeRetriedOrDiscarded) {
  setOffline(rig, true);
  std::string kept = addNote(rig, "Réessayée");
  std::string dropped = addNote(rig, "Abandonnée");
  setOffline(rig, false);
  // Every note POST is refused, so after four `syncNotes` runs both creations are expected in the
  // failed state.
  rig.faults.refuseWhen([](const HttpRequest& r) {
    return r.url.find("/rest/v1/notes") != std::string::npos && r.method == "POST";
  });
  for (int i = 0; i < 4; ++i) rig.run(rig.notes.syncNotes());
  rig.io.restart();
  // The context is restarted because an earlier run left it stopped. `poll` then runs the ready
  // handlers, including the deferred publication of the counts.
  rig.io.poll();  // the counts are published once a burst of queue changes is over
  json state = rig.sync.state();
  EXPECT_EQ(state["failed"], 2);
  ASSERT_EQ(state["failedEntries"].size(), 2u);
  EXPECT_EQ(state["failedEntries"][0]["name"], "Réessayée");
  EXPECT_EQ(lastSyncEvent()["failed"], 2);

  rig.faults.refuseWhen({});
  // Refusals are lifted first, so the retried entry can now succeed. The second listed entry is
  // dropped and the first is retried.
  ASSERT_TRUE(rig.sync.discardFailed(state["failedEntries"][1]["id"]));
  ASSERT_TRUE(rig.sync.retryFailed(state["failedEntries"][0]["id"]));
  rig.run(rig.notes.syncNotes());
  EXPECT_EQ(rig.backendNote(kept)["title"], "Réessayée");
  EXPECT_TRUE(rig.backendNote(dropped).is_null());
  EXPECT_EQ(rig.sync.state()["failed"], 0);
  // An id that matches no entry is reported as not found.
  EXPECT_FALSE(rig.sync.discardFailed(999999));
}

class ConflictTest : public SyncServiceTest {
 protected:
  // The note is edited here while offline and meanwhile on another device; then this device
  // synchronises (or, with `replayOnly`, only sends its queue) and must ask, not overwrite.
  void editOnBothSides(bool replayOnly = false) {
    // `wait` is true so the note reaches the backend before going offline, and both devices start
    // from the same row.
    id = addNote(rig, "Origine", true);
    setOffline(rig, true);
    ASSERT_TRUE(rig.run(rig.notes.updateNote(id, {{"title", "Ici"}}, false)));
    // The second rig signs into the same account; a false `error` means the sign-in succeeded.
    ASSERT_FALSE(
        other.run(other.backend.auth().signInWithPassword(kEmail, "correct horse 1")).error);
    other.run(other.notes.fetchNotes());
    // The other device edits online, moving the backend row past the version this device holds.
    ASSERT_TRUE(other.run(other.notes.updateNote(id, {{"title", "Là-bas"}}, true)));
    setOffline(rig, false);
    if (replayOnly) {
      rig.run(rig.notes.syncNotes());
    } else {
      rig.run(rig.sync.synchronize());
    }
  }

  TempDir otherDir;
  CoreRig other{server, otherDir.path()};
  std::string id;
};

TEST_F(ConflictTest, AnEditMadeElsewhereRaisesTheChoiceInsteadOfBeingOverwritten) {
  editOnBothSides();
  auto raised = rig.eventsNamed("sync.conflict");
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].payload["type"], "note");
  EXPECT_EQ(raised[0].payload["entityId"], id);
  EXPECT_EQ(raised[0].payload["remoteData"]["title"], "Là-bas");
  // The local edit is held, so the backend keeps the other device's title.
  EXPECT_EQ(rig.backendNote(id)["title"], "Là-bas") << "held until the user chooses";
  EXPECT_EQ(rig.localNote(id)->at("title"), "Ici");
  EXPECT_EQ(rig.sync.state()["conflicts"].size(), 1u);

  // Keeping the local side replays the released edit, which then overwrites the backend.
  ASSERT_TRUE(rig.run(rig.sync.resolveConflict(raised[0].payload["id"], true)));
  EXPECT_EQ(rig.backendNote(id)["title"], "Ici");
  EXPECT_TRUE(rig.queued().empty());
  EXPECT_TRUE(rig.sync.state()["conflicts"].empty());
  rig.run(rig.sync.synchronize());
  // The later run raises no new conflict, because the edit was already sent.
  EXPECT_EQ(rig.eventsNamed("sync.conflict").size(), 1u) << "no second conflict for the same edit";
}

TEST_F(ConflictTest, AReplayWithoutAPullStillAsksInsteadOfOverwriting) {
  // `syncNotes` only sends the queue without pulling, yet the conflict must still be detected.
  editOnBothSides(true);
  ASSERT_EQ(rig.eventsNamed("sync.conflict").size(), 1u);
  EXPECT_EQ(rig.backendNote(id)["title"], "Là-bas");
  EXPECT_EQ(rig.queued().size(), 1u) << "the local edit waits for the choice";
}

TEST_F(ConflictTest, KeepingALocalDeletionLeavesTheDeviceAsTheBackend) {
  // Here the local note is edited and then deleted while offline, while the other device edits it
  // online.
  id = addNote(rig, "Origine", true);
  setOffline(rig, true);
  ASSERT_TRUE(rig.run(rig.notes.updateNote(id, {{"title", "Ici"}}, false)));
  ASSERT_TRUE(rig.run(rig.notes.deleteNote(id)));
  ASSERT_FALSE(other.run(other.backend.auth().signInWithPassword(kEmail, "correct horse 1")).error);
  other.run(other.notes.fetchNotes());
  ASSERT_TRUE(other.run(other.notes.updateNote(id, {{"title", "Là-bas"}}, true)));
  setOffline(rig, false);
  rig.run(rig.sync.synchronize());
  auto raised = rig.eventsNamed("sync.conflict");
  ASSERT_EQ(raised.size(), 1u);

  ASSERT_TRUE(rig.run(rig.sync.resolveConflict(raised[0].payload["id"], true)));
  EXPECT_TRUE(rig.queued().empty());
  json row = rig.backendNote(id);
  EXPECT_FALSE(row["deleted_at"].is_null());
  // Only the deletion travels: what the device keeps is the backend's row, not a version the
  // backend never received.
  EXPECT_EQ(rig.localNote(id)->at("version"), row["version"]);
  EXPECT_EQ(rig.localNote(id)->at("title"), row["title"]);
}

TEST_F(ConflictTest, UseRemoteTakesTheBackendVersionAndDropsTheLocalEdit) {
  editOnBothSides();
  auto raised = rig.eventsNamed("sync.conflict");
  ASSERT_EQ(raised.size(), 1u);
  // Choosing remote replaces the local note with the backend row and drops the queued edit.
  ASSERT_TRUE(rig.run(rig.sync.resolveConflict(raised[0].payload["id"], false)));
  EXPECT_EQ(rig.localNote(id)->at("title"), "Là-bas");
  EXPECT_EQ(rig.localNote(id)->at("synced"), true);
  EXPECT_TRUE(rig.queued().empty());
  rig.run(rig.sync.synchronize());
  EXPECT_EQ(rig.backendNote(id)["title"], "Là-bas");
  // An unknown conflict id fails with an error result.
  EXPECT_FALSE(rig.run(rig.sync.resolveConflict("no-such-conflict", true)));
}

TEST(AutoSyncTest, ChangesReachTheBackendWhenItComesBackWithoutPressingAnything) {
  TestServer server;
  TempDir dir;
  // Unlike the fixture, this rig is built with `CoreOptions{true}`, and the test relies on
  // reconnection alone to send the change.
  CoreRig rig{server, dir.path(), CoreOptions{true}};
  rig.signUpNewUser("auto@example.com");
  rig.faults.setOffline(true);
  rig.run(rig.backend.checkConnectivity());
  std::string id =
      rig.run(rig.notes.addNote({{"title", "Automatique"}}, std::nullopt, false))->at("id");
  EXPECT_FALSE(rig.queued().empty());
  rig.faults.setOffline(false);
  rig.run(rig.backend.checkConnectivity());  // the probe sees the backend again: a sync starts
  EXPECT_TRUE(rig.queued().empty());
  EXPECT_EQ(rig.backendNote(id)["title"], "Automatique");
  EXPECT_EQ(rig.localNote(id)->at("synced"), true);
}

}  // namespace
}  // namespace quill
