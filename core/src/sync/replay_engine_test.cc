// The replay engine against the real backend on loopback, through the note store: per-record
// order, nothing consumed while unreachable, only the queuing account's entries sent, a refusal
// that does not hold up other records, idempotent replays after lost answers, and deletions
// that stay deleted.
#include <gtest/gtest.h>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Matches any non-GET request to the notes REST path, so faults hit only writes while reads such
// as backendNote() and fetchNotes() still go through.
bool isNotesWrite(const HttpRequest& request) {
  return request.method != "GET" && request.url.find("/rest/v1/notes") != std::string::npos;
}

class ReplayEngineTest : public ::testing::Test {
 protected:
  // Each test starts signed in as a freshly created account; its id is kept to check who owns the
  // rows that reach the backend.
  void SetUp() override { userId = rig.signUpNewUser("rita@example.com"); }

  // The connectivity check runs right after the fault is switched, so the backend client sees the
  // new state before the next step queues or replays.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // Returns the new note's id, or an empty string when the add failed; the EXPECT has already
  // recorded that failure.
  std::string addOffline(const std::string& title) {
    auto added = rig.run(rig.notes.addNote({{"title", title}}, std::nullopt, false));
    EXPECT_TRUE(added);
    return added ? (*added)["id"].get<std::string>() : "";
  }
  void update(const std::string& id, const std::string& title) {
    ASSERT_TRUE(rig.run(rig.notes.updateNote(id, {{"title", title}}, false)));
  }
  // A default scope has no entity types, so the run sends every registered type.
  ReplayReport replayAll() { return rig.run(rig.core.engine.replay(ReplayScope())); }

  // Members are built in declaration order, so the server and temporary directory exist before the
  // rig that is built on them.
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  std::string userId;
};

TEST_F(ReplayEngineTest, NothingIsConsumedWhileTheBackendIsUnreachable) {
  setOffline(true);
  std::string id = addOffline("Hors ligne");
  update(id, "Encore");
  ReplayReport report = replayAll();
  EXPECT_TRUE(report.interrupted);
  auto entries = rig.queued();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) EXPECT_EQ(entry.retryCount, 0);

  // 503 stands for a server error: the run must stop as it does when offline, and the first
  // entry's retry_count stays 0.
  rig.faults.refuseWhen(isNotesWrite, 503);  // a server error is transient too
  setOffline(false);
  report = replayAll();
  EXPECT_TRUE(report.interrupted);
  EXPECT_EQ(rig.queued()[0].retryCount, 0);
}

TEST_F(ReplayEngineTest, ARefusedEntryHoldsBackItsRecordOnly) {
  setOffline(true);
  std::string refused = addOffline("Refusée");
  std::string other = addOffline("Autre");
  update(refused, "Refusée 2");
  setOffline(false);
  // The closing quote makes this match only the JSON value "Refusée": a body with "title":"Refusée
  // 2" has no `Refusée"` and is not refused by this rule.
  rig.faults.refuseWhen([&](const HttpRequest& r) {
    return isNotesWrite(r) && r.body.find("Refusée\"") != std::string::npos;
  });
  ReplayReport report = replayAll();
  EXPECT_FALSE(report.interrupted);
  EXPECT_EQ(rig.backendNote(other)["title"], "Autre");
  EXPECT_TRUE(rig.backendNote(refused).is_null()) << "the later update must wait for the create";
  auto left = rig.queued();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].operation, "create");
  // The refused create is counted once. The later update of the same record was never tried, so it
  // stays at 0.
  EXPECT_EQ(left[0].retryCount, 1);
  EXPECT_EQ(left[1].retryCount, 0);
}

TEST_F(ReplayEngineTest, EntriesAreSentOnlyUnderTheAccountThatQueuedThem) {
  setOffline(true);
  std::string ritas = addOffline("De Rita");
  setOffline(false);
  rig.run(rig.backend.auth().signOut());
  rig.signUpNewUser("sam@example.com");
  // Signed in as another account, the run must leave the first account's entry queued and unsent.
  replayAll();
  ASSERT_EQ(rig.queued().size(), 1u);
  EXPECT_TRUE(rig.backendNote(ritas).is_null());

  rig.run(rig.backend.auth().signOut());
  ASSERT_FALSE(
      rig.run(rig.backend.auth().signInWithPassword("rita@example.com", "correct horse 1")).error);
  // Back under the queuing account, the same entry goes out, and the row's user_id is that
  // account's id.
  replayAll();
  EXPECT_TRUE(rig.queued().empty());
  EXPECT_EQ(rig.backendNote(ritas)["user_id"], userId);
}

TEST_F(ReplayEngineTest, LostAnswersAreRepeatedWithoutDuplicates) {
  setOffline(true);
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(addOffline("Note " + std::to_string(i)));
  setOffline(false);
  // The backend applies each write but the client never gets the answer, so the run counts as
  // interrupted and all three entries stay queued.
  rig.faults.loseAnswerWhen(isNotesWrite);
  EXPECT_TRUE(replayAll().interrupted);
  EXPECT_EQ(rig.queued().size(), 3u);
  // An empty predicate turns the fault off; the repeated requests must still leave exactly three
  // rows.
  rig.faults.loseAnswerWhen({});
  replayAll();
  EXPECT_TRUE(rig.queued().empty());
  PostgrestQuery query = rig.backend.from("notes");
  query.select("*");
  BackendResult rows = rig.run(query.execute());
  EXPECT_EQ(rows.data.size(), 3u);
  for (const auto& id : ids) EXPECT_EQ(rig.localNote(id)->at("synced"), true);
}

TEST_F(ReplayEngineTest, ACreationRepeatedAfterALostAnswerNeverUndoesAnEditMadeElsewhere) {
  // The add is sent at once; the backend keeps the row but the answer is lost, so the create stays
  // queued.
  rig.faults.loseAnswerWhen(isNotesWrite);
  std::string id = addOffline("Première");  // reached the backend, answer lost: still queued
  rig.faults.loseAnswerWhen({});
  ASSERT_EQ(rig.queued().size(), 1u);

  TempDir otherDir;
  // A second rig on the same server, with its own local directory, acts as another device signed
  // in to the same account.
  CoreRig other{server, otherDir.path()};
  ASSERT_FALSE(
      other.run(other.backend.auth().signInWithPassword("rita@example.com", "correct horse 1"))
          .error);
  other.run(other.notes.fetchNotes());
  ASSERT_TRUE(other.run(other.notes.updateNote(id, {{"title", "Modifiée ailleurs"}}, true)));

  replayAll();
  EXPECT_TRUE(rig.queued().empty());
  EXPECT_EQ(rig.backendNote(id)["title"], "Modifiée ailleurs");
  // Version 2 shows that only the remote edit changed the row; the repeated create did not
  // overwrite it.
  EXPECT_EQ(rig.backendNote(id)["version"], 2);
  rig.run(rig.notes.fetchNotes());
  EXPECT_EQ(rig.localNote(id)->at("title"), "Modifiée ailleurs");
}

TEST_F(ReplayEngineTest, ANoteCreatedOfflineThenDeletedOnlineStaysDeleted) {
  setOffline(true);
  std::string id = addOffline("Éphémère");
  setOffline(false);
  // The deletion happens online while the offline create may still be queued; after replay,
  // nothing is left and the row carries deleted_at.
  ASSERT_TRUE(rig.run(rig.notes.deleteNote(id)));
  replayAll();
  EXPECT_TRUE(rig.queued().empty());
  EXPECT_FALSE(rig.backendNote(id)["deleted_at"].is_null());
  rig.run(rig.notes.fetchNotes());
  EXPECT_TRUE(rig.notes.state()["notes"].empty());
}

TEST_F(ReplayEngineTest, AQueuedEditNeverUndoesADeletionMadeElsewhere) {
  auto added = rig.run(rig.notes.addNote({{"title", "Partagée"}}, std::nullopt, true));
  ASSERT_TRUE(added);
  std::string id = (*added)["id"];
  setOffline(true);
  update(id, "Modifiée hors ligne");

  TempDir otherDir;
  CoreRig other{server, otherDir.path()};
  ASSERT_FALSE(
      other.run(other.backend.auth().signInWithPassword("rita@example.com", "correct horse 1"))
          .error);
  other.run(other.notes.fetchNotes());
  ASSERT_TRUE(other.run(other.notes.deleteNote(id)));
  // The other device's deletion reaches the backend only through its own replay run.
  other.run(other.core.engine.replay(ReplayScope()));
  ASSERT_FALSE(other.backendNote(id)["deleted_at"].is_null());

  setOffline(false);
  // This run sends the edit queued offline against a row already deleted on the backend.
  replayAll();
  EXPECT_FALSE(rig.backendNote(id)["deleted_at"].is_null());
  // The backend answered the edit with the deleted row: the note is deleted here too and
  // leaves the published list.
  EXPECT_FALSE(rig.localNote(id)->at("deleted_at").is_null());
  EXPECT_TRUE(rig.notes.state()["notes"].empty());
}

TEST_F(ReplayEngineTest, ADeletionThatMatchesNoRowIsAFailureNotASuccess) {
  setOffline(true);
  std::string id = addOffline("Jamais envoyée");
  ASSERT_TRUE(rig.run(rig.notes.deleteNote(id)));
  auto entries = rig.queued();
  ASSERT_EQ(entries.size(), 2u);
  // Removing the queued create means the later soft deletion matches no backend row.
  ASSERT_TRUE(rig.queue.remove(entries[0].id));  // the create is gone: the delete finds nothing
  setOffline(false);
  replayAll();
  auto left = rig.queued();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].operation, "delete");
  // The unmatched deletion counts as a permanent refusal: it stays queued with one counted
  // failure.
  EXPECT_EQ(left[0].retryCount, 1);
}

}  // namespace
}  // namespace quill
