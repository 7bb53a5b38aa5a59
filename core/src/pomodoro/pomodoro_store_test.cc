// PomodoroStore against a real local database and the real backend on loopback: a session made
// offline is queued and replayed into "pomodoro_sessions"; nothing is recorded when no time
// passed or nobody is signed in; the newest sessions come first; the statistics and a task's
// planned and focused minutes read the blocks and sessions through the bridge.
#include "pomodoro/pomodoro_store.h"

#include <gtest/gtest.h>

#include "bridge/bridge_methods.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Each test gets its own backend, temporary directory and rig, declared in the order the rig needs
// them.
class PomodoroStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.signUpNewUser("pom@example.com"); }

  // The connectivity check runs right after the switch, so the store sees the new state before
  // recording.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // Both a null answer and an error come back as null json. An error also fails the expectation.
  json record(std::optional<std::string> taskId, int64_t planned, int64_t remaining) {
    auto recorded = rig.run(rig.core.pomodoro.recordSession(taskId, planned, remaining));
    EXPECT_TRUE(recorded) << recorded.error().message;
    return recorded ? *recorded : json();
  }

  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
};

TEST_F(PomodoroStoreTest, AnOfflineSessionIsQueuedAndReplayedIntoTheBackend) {
  setOffline(true);
  // 61 s of a 1500 s period gives 2 minutes, marked interrupted.
  json session = record("task-1", 1500, 1439);
  EXPECT_EQ(session["duration_minutes"], 2);
  EXPECT_EQ(session["was_interrupted"], true);
  EXPECT_EQ(session["session_type"], "work");
  EXPECT_EQ(session["completed_at"], session["created_at"]);
  std::string id = session["id"];
  ASSERT_EQ(rig.queued("pomodoro_session").size(), 1u);
  EXPECT_EQ(rig.localRecord("pomodoro_sessions", id).value_or(json())["synced"], false);

  setOffline(false);
  // The generic replay drains the session's queue entry and marks the local row synced.
  rig.run(rig.sync.replayPending());
  EXPECT_TRUE(rig.queued("pomodoro_session").empty());
  json row = rig.backendRow("pomodoro_sessions", id);
  EXPECT_EQ(row["task_id"], "task-1");
  EXPECT_EQ(row["duration_minutes"], 2);
  EXPECT_EQ(rig.localRecord("pomodoro_sessions", id).value_or(json())["synced"], true);
}

TEST_F(PomodoroStoreTest, NothingIsRecordedWithoutElapsedTimeOrWithoutAUser) {
  // A period stopped with all its time left records nothing. After signing out, even a full period
  // records nothing, and no queue entry is left.
  EXPECT_TRUE(record(std::nullopt, 1500, 1500).is_null());
  rig.run(rig.backend.auth().signOut());
  EXPECT_TRUE(record(std::nullopt, 1500, 0).is_null());
  EXPECT_TRUE(rig.queued("pomodoro_session").empty());
}

TEST_F(PomodoroStoreTest, SessionsComeNewestFirstAndStatisticsJoinBlocksAndSessions) {
  std::string taskId =
      *rig.run(rig.tasks.addTask({{"title", "Rapport"}, {"status", "todo"}}, std::nullopt));
  // The block lies in 2030, after the series cut-off, but as a plain block its 90 minutes still
  // count as planned.
  json block = {{"title", "Rédaction"},
                {"task_id", taskId},
                {"start_time", "2030-03-09T10:00:00.000Z"},
                {"end_time", "2030-03-09T11:30:00.000Z"}};
  ASSERT_TRUE(rig.run(rig.timeblocks.addTimeBlock(block)));
  json first = record(taskId, 1500, 0);
  // Advancing the clock gives the second session a later completed_at, so it comes first.
  rig.clock.advance(std::chrono::seconds(60));
  json second = record(std::nullopt, 300, 0);

  json sessions = *rig.core.pomodoro.getSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["id"], second["id"]);
  EXPECT_EQ((*rig.core.pomodoro.getSessionsForTask(taskId)).size(), 1u);

  MethodTable table;
  registerPomodoroMethods(table, rig.core.pomodoro, rig.timeblocks, rig.tasks);
  auto call = [&](const std::string& name, json args) {
    json answer = rig.run(table.call(name, std::move(args)));
    EXPECT_EQ(answer["ok"], true) << name << ": " << answer.dump();
    return answer["value"];
  };
  json stats = call("pomodoro.getStatistics", {{"timeZone", "Europe/Paris"}});
  // 25 + 5 minutes, both uninterrupted. Only the task has blocks or sessions, and the second
  // session has no task.
  EXPECT_EQ(stats["total"], json({{"sessions", 2}, {"minutes", 30}}));
  EXPECT_EQ(stats["completionRate"], 100);
  ASSERT_EQ(stats["plannedVsActual"].size(), 1u);
  EXPECT_EQ(stats["plannedVsActual"][0]["plannedMinutes"], 90);
  EXPECT_EQ(stats["plannedVsActual"][0]["actualMinutes"], 25);
  json time = call("pomodoro.getTaskTime", {{"taskId", taskId}});
  EXPECT_EQ(time["title"], "Rapport");
  EXPECT_EQ(time["blockCount"], 1);
  // An unknown zone name is refused by the bridge method.
  json badZone = rig.run(table.call("pomodoro.getTodayStats", {{"timeZone", "Mars/Olympus"}}));
  EXPECT_EQ(badZone["ok"], false);
}

}  // namespace
}  // namespace quill
