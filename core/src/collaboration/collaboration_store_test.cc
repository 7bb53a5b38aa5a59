// Sharing, comments and notifications between two cores on the real server: a share notifies
// its recipient once the backend holds it (also when it was made offline and sent later), a
// mention notifies only a participant, fetches never undo a local deletion or an unsynced
// edit, and read marks made offline survive the next pull.
#include "collaboration/collaboration_store.h"

#include <gtest/gtest.h>

#include "collaboration/notification_store.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Two cores with separate local directories share one test server, so one account's writes reach
// the other only through the backend.
class CollaborationTest : public ::testing::Test {
 protected:
  // Each test starts with two signed-up accounts and one note of the owner's, not yet shared with
  // anyone.
  void SetUp() override {
    idA = owner.signUpNewUser("owner@example.com");
    idB = reader.signUpNewUser("reader@example.com");
    note = owner.run(owner.notes.addNote({{"title", "Plan"}}, std::nullopt, true))->at("id");
  }

  // Running checkConnectivity right after the fault changes makes the rig's own online state
  // follow it before the next call.
  static void setOffline(CoreRig& rig, bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // Fetching first makes the returned list reflect the backend, not only what this rig already
  // held.
  static json notificationsOf(CoreRig& rig) {
    rig.run(rig.core.notifications.fetchNotifications());
    return rig.core.notifications.state()["notifications"];
  }
  // A failed share is recorded through EXPECT and gives a null json, so the calling test goes on
  // to its own checks.
  json share(const std::string& permission = "read") {
    auto made = owner.run(owner.core.collaboration.createShare("note", note, idB, permission));
    EXPECT_TRUE(made) << made.error().message;
    return made.value_or(json());
  }

  // Members are built in declaration order: the server and directories must exist before the rigs
  // that take them.
  TestServer server;
  TempDir dirA, dirB;
  CoreRig owner{server, dirA.path()};
  CoreRig reader{server, dirB.path()};
  std::string idA, idB, note;
};

TEST_F(CollaborationTest, AShareNotifiesItsRecipientOnceTheBackendHoldsIt) {
  setOffline(owner, true);
  const json made = share();
  // Made offline, the share is kept locally with its queued notice and reported unsynced.
  EXPECT_EQ(made["synced"], false);
  EXPECT_EQ(notificationsOf(reader).size(), 0u) << "nothing before the share reaches the backend";

  setOffline(owner, false);
  // Synchronizing sends the share before its notice, so the backend accepts the notice for a
  // recipient who is now a participant.
  owner.run(owner.sync.synchronize());
  const json received = notificationsOf(reader);
  ASSERT_EQ(received.size(), 1u) << received;
  EXPECT_EQ(received[0]["notification_type"], "share");
  EXPECT_EQ(received[0]["actor_id"], idA);
  EXPECT_EQ(received[0]["resource_id"], note);
  EXPECT_EQ(received[0]["content"], "read");
  EXPECT_EQ(notificationsOf(owner).size(), 0u) << "the sharer's own list is unchanged";

  reader.run(reader.core.collaboration.fetchShares("note", note));
  EXPECT_EQ(reader.core.collaboration.sharesState()["shares"].size(), 1u)
      << "the recipient sees the share made to them";
  // A second share with the same user is refused even with another permission; the error text is
  // compared verbatim.
  const auto refused = owner.run(owner.core.collaboration.createShare("note", note, idB, "write"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Cet utilisateur a déjà accès à cette ressource");
  EXPECT_FALSE(owner.run(owner.core.collaboration.createShare("note", note, idA, "read")))
      << "never with oneself";
}

TEST_F(CollaborationTest, UsersAreFoundByTheirWholeAddressOnly) {
  auto& store = owner.core.collaboration;
  // Spaces around the address and a different case still match, so the lookup trims and ignores
  // case.
  const auto found = owner.run(store.findUser(" Reader@Example.com "));
  ASSERT_TRUE(found) << found.error().message;
  EXPECT_EQ((*found)["id"], idB);
  EXPECT_EQ(owner.run(store.findUser("reader")).value(), json()) << "no partial match";
  EXPECT_EQ(owner.run(store.findUser("owner@example.com")).value(), json()) << "never oneself";
  // A repeated id gives one entry and an unknown id none, so two ids give one profile, without the
  // ai_credits field.
  const json profiles = owner.run(store.getProfiles({idB, idB, "unknown"})).value();
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0]["email"], "reader@example.com");
  EXPECT_FALSE(profiles[0].contains("ai_credits"));
}

TEST_F(CollaborationTest, MentionsNotifyOnlyParticipants) {
  TempDir dirC;
  CoreRig outsider{server, dirC.path()};
  const std::string idC = outsider.signUpNewUser("outsider@example.com");
  share();
  // The mention list names the owner twice, the outsider (not a participant) and the author
  // herself.
  const auto comment =
      reader.run(reader.core.collaboration.addComment("note", note, "  Vu, @owner et @outsider  ",
                                                      {idA, idC, idA, idB}));
  ASSERT_TRUE(comment) << comment.error().message;
  EXPECT_EQ((*comment)["content"], "Vu, @owner et @outsider") << "the text is trimmed";

  const json ownerInbox = notificationsOf(owner);
  ASSERT_EQ(ownerInbox.size(), 1u) << "once, though named twice";
  EXPECT_EQ(ownerInbox[0]["notification_type"], "mention");
  EXPECT_EQ(ownerInbox[0]["actor_id"], idB);
  // The outsider's notice is refused by the backend and dropped, so nothing arrives.
  EXPECT_EQ(notificationsOf(outsider).size(), 0u) << "not a participant";
  // The reader's single notification is the share from the helper; a mention of oneself sends
  // nothing.
  EXPECT_EQ(notificationsOf(reader).size(), 1u) << "only the share: no notice to oneself";

  owner.run(owner.core.collaboration.fetchComments("note", note));
  const json thread = owner.core.collaboration.commentsState()["comments"];
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0]["user_id"], idB);
  // Three spaces trim to nothing, so the comment is refused.
  EXPECT_FALSE(owner.run(owner.core.collaboration.addComment("note", note, "   ", {})))
      << "a blank comment is refused";
}

TEST_F(CollaborationTest, FetchesKeepLocalDeletionsAndUnsyncedEdits) {
  auto& store = owner.core.collaboration;
  // Both comments are made online and reach the backend before the offline changes.
  const std::string kept = owner.run(store.addComment("note", note, "garder", {}))->at("id");
  const std::string dropped = owner.run(store.addComment("note", note, "retirer", {}))->at("id");
  setOffline(owner, true);
  ASSERT_TRUE(owner.run(store.deleteComment(dropped)));
  ASSERT_TRUE(owner.run(store.updateComment(kept, "garder, modifié")));
  setOffline(owner, false);
  // Fetched before the queue is sent: the backend still has the old text and both comments.
  owner.faults.refuseWhen([](const HttpRequest& request) { return request.method != "GET"; }, 503);
  // Non-GET requests fail with 503, so the queue cannot drain while the fetch still reads the old
  // backend state; the local deletion and the unsynced edit must win.
  owner.run(store.fetchComments("note", note));
  json thread = store.commentsState()["comments"];
  ASSERT_EQ(thread.size(), 1u) << thread;
  EXPECT_EQ(thread[0]["content"], "garder, modifié");
  EXPECT_EQ(thread[0]["is_edited"], true);

  owner.faults.refuseWhen([](const HttpRequest&) { return false; });
  owner.run(owner.sync.synchronize());
  // Once the queue is sent, the refetched comment comes back marked synced.
  owner.run(store.fetchComments("note", note));
  thread = store.commentsState()["comments"];
  ASSERT_EQ(thread.size(), 1u);
  EXPECT_EQ(thread[0]["synced"], true);
  // The note was never shared in this test, so the reader gets no comment.
  reader.run(reader.core.collaboration.fetchComments("note", note));
  EXPECT_EQ(reader.core.collaboration.commentsState()["comments"].size(), 0u)
      << "no share: the reader sees no comment";
}

TEST_F(CollaborationTest, ReadMarksMadeOfflineSurviveThePull) {
  share();
  auto& inbox = reader.core.notifications;
  ASSERT_EQ(notificationsOf(reader).size(), 1u);
  const std::string id = notificationsOf(reader)[0]["id"];
  setOffline(reader, true);
  // The read mark is written locally and queued while offline.
  reader.run(inbox.markAsRead(id));
  setOffline(reader, false);
  reader.faults.refuseWhen([](const HttpRequest& request) { return request.method != "GET"; }, 503);
  // The pull brings the backend's unread row, but the unsynced local mark is kept.
  EXPECT_EQ(notificationsOf(reader)[0]["read"], true) << "the pull keeps the unsynced mark";
  reader.faults.refuseWhen([](const HttpRequest&) { return false; });
  reader.run(reader.sync.synchronize());
  // After synchronizing, the backend row itself shows the mark.
  EXPECT_EQ(reader.backendRow("resource_notifications", id)["read"], true);
  reader.run(inbox.deleteAllNotifications());
  EXPECT_EQ(notificationsOf(reader).size(), 0u);
}

}  // namespace
}  // namespace quill
