// What a share gives its recipient, between cores on the real server: the shared note and task
// listed for the recipient (and still offline), writes that follow the share's level, and the
// note's co-editing channel, which admits only the owner and the share holders and carries the
// presence and the messages of the others.
#include "collaboration/shared_items.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <optional>

#include "collaboration/note_channels.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Two cores, each with its own directory, on one test server. The owner's note and task are synced
// before the test starts, so they exist on the backend when they are shared.
class SharedItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    idA = owner.signUpNewUser("owner@example.com");
    idB = holder.signUpNewUser("holder@example.com");
    note = owner
               .run(owner.notes.addNote({{"title", "Plan"}, {"content", "Premier jet"}},
                                        std::nullopt, true))
               ->at("id");
    task = *owner.run(owner.tasks.addTask({{"title", "Relire"}}, std::nullopt));
    owner.run(owner.sync.synchronize());
  }

  json share(const std::string& type, const std::string& id, const std::string& level) {
    // On failure the test is marked failed but continues, and a null json is returned.
    auto made = owner.run(owner.core.collaboration.createShare(type, id, idB, level));
    EXPECT_TRUE(made) << made.error().message;
    owner.run(owner.sync.synchronize());
    return made.value_or(json());
  }

  // Runs every rig's loop until `done` holds or five seconds pass.
  static bool runUntil(std::initializer_list<CoreRig*> rigs, const std::function<bool()>& done) {
    // restart() is needed because an earlier run() left the io_context stopped. Each rig then runs
    // 5 ms in turn so both sides of the server exchange make progress.
    for (CoreRig* rig : rigs) rig->io.restart();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      for (CoreRig* rig : rigs) rig->io.run_for(std::chrono::milliseconds(5));
    }
    // Rechecked after the deadline, so a condition met in the last round still counts.
    return done();
  }

  // Joins while every rig's loop runs (the open channel keeps a loop busy: run() would not
  // return).
  json joinAs(CoreRig& rig, const std::string& noteId, const std::string& userId,
              const std::string& name) {
    std::optional<Result<json>> joined;
    // The completion handler ignores the exception pointer and keeps only the Result.
    boost::asio::co_spawn(rig.io, rig.core.channels.join(noteId, userId, {name, "#2563eb", true}),
                          [&joined](std::exception_ptr, Result<json> outcome) {
                            joined = std::move(outcome);
                          });
    // `rig` may also be the owner or the holder; that rig then runs twice per round.
    EXPECT_TRUE(runUntil({&owner, &holder, &rig}, [&] { return joined.has_value(); }));
    // A failed or unfinished join gives null json, so the callers' status checks fail.
    if (!joined || !*joined) return json();
    return **joined;
  }

  TestServer server;
  TempDir dirA, dirB;
  CoreRig owner{server, dirA.path()};
  CoreRig holder{server, dirB.path()};
  std::string idA, idB, note, task;
};

TEST_F(SharedItemsTest, TheRecipientSeesWhatIsSharedAndWritesWhatTheLevelAllows) {
  // The note is shared read-only and the task writable, so each write path is exercised once.
  const json noteShare = share("note", note, "read");
  const json taskShare = share("task", task, "write");

  auto listed = holder.run(holder.core.shared.sharedWithMe());
  ASSERT_TRUE(listed) << listed.error().message;
  ASSERT_EQ((*listed)["items"].size(), 2u) << *listed;
  EXPECT_EQ((*listed)["offline"], false);
  json sharedNote, sharedTask;
  for (const auto& item : (*listed)["items"])
    (item.contains("note") ? sharedNote : sharedTask) = item;
  EXPECT_EQ(sharedTask["share"]["id"], taskShare["id"]);
  EXPECT_EQ(sharedTask["task"]["title"], "Relire");
  EXPECT_EQ(sharedNote["note"]["content"], "Premier jet");
  EXPECT_EQ(sharedNote["share"]["permission"], "read");
  EXPECT_TRUE(owner.run(owner.core.shared.sharedWithMe())->at("items").empty())
      << "the owner's own records are not shared with them";

  // A read share is refused with kForbidden, and the owner's backend title stays "Plan".
  auto refused = holder.run(holder.core.shared.saveSharedNote(note, "Volé", "x", std::nullopt));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::kForbidden) << refused.error().message;
  EXPECT_EQ(owner.backendNote(note)["title"], "Plan");

  // The write must bump the version by exactly one, set completed_at for "done" and keep the owner
  // as user_id.
  const int64_t before = owner.backendRow("tasks", task)["version"];
  auto done = holder.run(holder.core.shared.updateSharedTask(task, {{"status", "done"}}));
  ASSERT_TRUE(done) << done.error().message;
  const json stored = owner.backendRow("tasks", task);
  EXPECT_EQ(stored["status"], "done");
  EXPECT_FALSE(stored["completed_at"].is_null());
  EXPECT_EQ(stored["version"], before + 1);
  EXPECT_EQ(stored["user_id"], idA);

  // Once the share is raised to write, the same kind of save succeeds and the owner's pull brings
  // the new text.
  ASSERT_TRUE(owner.run(owner.core.collaboration.updateShare(noteShare["id"], "write")));
  owner.run(owner.sync.synchronize());
  auto saved = holder.run(holder.core.shared.saveSharedNote(note, "Plan revu", "Deuxième jet",
                                                            std::nullopt));
  ASSERT_TRUE(saved) << saved.error().message;
  owner.run(owner.notes.fetchNotes());
  EXPECT_EQ(owner.localNote(note)->at("content"), "Deuxième jet") << "the owner pulls the edit";

  // Faults make the backend unreachable, and checkConnectivity lets the core see that before the
  // calls.
  holder.faults.setOffline(true);
  holder.run(holder.backend.checkConnectivity());
  auto offline = holder.run(holder.core.shared.sharedWithMe());
  ASSERT_TRUE(offline);
  EXPECT_EQ((*offline)["offline"], true);
  // Offline, the list still shows the two items from the last online read.
  EXPECT_EQ((*offline)["items"].size(), 2u) << "the last list still shows";
  auto notSent = holder.run(holder.core.shared.saveSharedNote(note, "t", "c", std::nullopt));
  ASSERT_FALSE(notSent);
  EXPECT_EQ(notSent.error().code, ErrorCode::kOffline);
}

TEST_F(SharedItemsTest, OnlyAllowedTaskChangesPass) {
  const struct {
    json changes;
    bool allowed;
  } cases[] = {
      {{{"title", "Nouveau"}, {"priority", "high"}}, true},
      {{{"description", nullptr}, {"status", "in-progress"}}, true},
      {{{"title", "   "}}, false},
      {{{"priority", "urgent"}}, false},
      {{{"user_id", "someone-else"}}, false},
      {{{"status", "done"}, {"version", 99}}, false},
      {json::object(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SharedItems::checkedTaskChanges(c.changes).has_value(), c.allowed) << c.changes;
  }
}

TEST_F(SharedItemsTest, OnlyParticipantsJoinANotesChannelAndSeeEachOther) {
  // Write share for the holder; the third rig's user has no share on the note.
  share("note", note, "write");
  TempDir dirC;
  CoreRig stranger{server, dirC.path()};
  const std::string idC = stranger.signUpNewUser("stranger@example.com");

  // The owner joins first, so its later presence events show the others' joins and leaves.
  EXPECT_EQ(joinAs(owner, note, idA, "Ana")["status"], "SUBSCRIBED");
  // The stranger is refused with a reason, and join closes the refused channel.
  const json refused = joinAs(stranger, note, idC, "Chloé");
  EXPECT_EQ(refused["status"], "CHANNEL_ERROR") << refused;
  EXPECT_FALSE(refused.value("reason", "").empty());
  EXPECT_EQ(joinAs(holder, note, idB, "Bea")["status"], "SUBSCRIBED");

  // The peers of the newest presence event a rig received, or an empty list before any.
  auto peersSeenBy = [](CoreRig& rig) {
    auto seen = rig.eventsNamed("collab.presence");
    return seen.empty() ? json::array() : seen.back().payload["peers"];
  };
  // Exactly one peer (the holder) is expected: the stranger's refused join leaves no presence.
  ASSERT_TRUE(runUntil({&owner, &holder}, [&] { return peersSeenBy(owner).size() == 1; }))
      << peersSeenBy(owner);
  EXPECT_EQ(peersSeenBy(owner)[0],
            json({{"user_id", idB}, {"name", "Bea"}, {"color", "#2563eb"}, {"can_edit", true}}));

  ASSERT_TRUE(holder.core.channels.send(note, "update", {{"update", "AQID"}}));
  ASSERT_TRUE(runUntil({&owner, &holder},
                       [&] { return !owner.eventsNamed("collab.message").empty(); }));
  const json message = owner.eventsNamed("collab.message")[0].payload;
  // The payload reaches the other member as it was sent, wrapped with the note id and event name.
  EXPECT_EQ(message,
            json({{"noteId", note}, {"event", "update"}, {"payload", {{"update", "AQID"}}}}));
  EXPECT_TRUE(holder.eventsNamed("collab.message").empty()) << "never echoed to its sender";
  // The stranger's refused join kept no channel, so send fails.
  EXPECT_FALSE(stranger.core.channels.send(note, "update", json::object()))
      << "no channel to send on";

  holder.core.channels.leave(note);
  // After the holder leaves, the owner's next presence event lists no peers.
  ASSERT_TRUE(runUntil({&owner, &holder}, [&] { return peersSeenBy(owner).empty(); }));
}

}  // namespace
}  // namespace quill
