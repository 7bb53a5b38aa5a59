// ReminderStore against a real local database and the real backend on loopback: checked fields,
// offline creation and its replay, a deletion made offline that never comes back, the read-back
// that never overwrites a newer local change, and which reminders are due.
#include <gtest/gtest.h>

#include <ctime>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Each test starts with a freshly signed-up user who owns one task. Every reminder in the test is
// attached to that task.
class ReminderStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.signUpNewUser("rita@example.com");
    auto id =
        rig.run(rig.tasks.addTask({{"title", "Appeler Paul"}, {"status", "todo"}}, std::nullopt));
    ASSERT_TRUE(id);
    taskId = *id;
  }
  // The connectivity check runs after the fault is changed, so the backend client notices the new
  // online state right away.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // Builds a UTC time from the rig clock in whole seconds with ".000Z" appended. A negative minute
  // count gives a time in the past.
  std::string inMinutes(int minutes) {
    std::time_t at = std::chrono::system_clock::to_time_t(rig.clock.now()) + minutes * 60;
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
  }
  // The reminder uses the default channel and flags. An empty id on failure lets the test go on
  // and report its own expectations.
  std::string add(int minutes) {
    auto id = rig.run(rig.reminders.addReminder({{"task_id", taskId},
                                                 {"reminder_time", inMinutes(minutes)}}));
    EXPECT_TRUE(id) << id.error().message;
    return id ? *id : "";
  }
  // value() throws if dueReminders fails, which makes the test fail.
  std::vector<std::string> due() {
    std::vector<std::string> ids;
    json entries = rig.reminders.dueReminders().value();
    for (const auto& entry : entries) ids.push_back(entry["reminder"]["id"]);
    return ids;
  }

  // The server and the directory are declared before the rig because members are built in
  // declaration order and the rig is built from both.
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  std::string taskId;
};

// The last two cases carry the task id "t", so their failure comes from the time and the channel,
// not from the task id. The final check shows that no refused call stored anything.
TEST_F(ReminderStoreTest, RefusesBadFields) {
  struct Case {
    const char* name;
    json fields;
  };
  for (const auto& c : std::vector<Case>{
           {"no task", {{"reminder_time", "2026-03-09T10:00:00Z"}}},
           {"not a time", {{"task_id", "t"}, {"reminder_time", "demain"}}},
           {"unknown channel",
            {{"task_id", "t"},
             {"reminder_time", "2026-03-09T10:00:00Z"},
             {"notification_type", "sms"}}},
       }) {
    auto added = rig.run(rig.reminders.addReminder(c.fields));
    EXPECT_FALSE(added) << c.name;
  }
  auto missing = rig.run(rig.reminders.updateReminder("nope", {{"is_sent", true}}));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "Reminder not found");
  EXPECT_TRUE(rig.reminders.state()["reminders"].empty());
}

// A reminder is created offline and then replayed. After that it is deleted offline, and the pull
// and the replay must leave it gone both locally and on the backend.
TEST_F(ReminderStoreTest, OfflineCreationReachesTheBackendAndAnOfflineDeletionNeverComesBack) {
  setOffline(true);
  std::string id = add(60);
  EXPECT_EQ(rig.localRecord("reminders", id).value()["notification_type"], "browser");
  setOffline(false);
  rig.run(rig.reminders.syncReminders());
  EXPECT_TRUE(rig.queued("reminder").empty());
  EXPECT_EQ(rig.backendRow("reminders", id)["task_id"], taskId);
  EXPECT_EQ(rig.localRecord("reminders", id).value()["synced"], true);

  setOffline(true);
  ASSERT_TRUE(rig.run(rig.reminders.deleteReminder(id)));
  EXPECT_FALSE(rig.localRecord("reminders", id));
  setOffline(false);
  rig.run(rig.reminders.fetchReminders());  // the pull must not bring it back before the replay
  EXPECT_FALSE(rig.localRecord("reminders", id));
  rig.run(rig.reminders.syncReminders());
  EXPECT_TRUE(rig.queued("reminder").empty());
  EXPECT_TRUE(rig.backendRow("reminders", id).is_null());
  EXPECT_TRUE(due().empty());
}

TEST_F(ReminderStoreTest, AReadBackNeverOverwritesANewerLocalChange) {
  setOffline(true);
  std::string id = add(60);
  ASSERT_TRUE(rig.run(rig.reminders.updateReminder(id, {{"is_dismissed", true}})));
  // Advancing the clock gives the second change a later updated_at than the first.
  rig.clock.advance(std::chrono::seconds(2));
  ASSERT_TRUE(rig.run(rig.reminders.updateReminder(id, {{"is_dismissed", false}})));
  setOffline(false);
  rig.run(rig.reminders.syncReminders());
  EXPECT_EQ(rig.localRecord("reminders", id).value()["is_dismissed"], false);
  EXPECT_EQ(rig.backendRow("reminders", id)["is_dismissed"], false);
}

// kLookAhead is 298.8 s. The reminder at 4 min (240 s) falls inside it and the one at 6 min (360
// s) falls outside it. The one at -180 min is overdue and still due.
TEST_F(ReminderStoreTest, DueRemindersLookFiveMinutesAheadIncludeMissedOnesAndSkipGoneTasks) {
  std::string missed = add(-180);  // came due while the app was closed
  std::string soon = add(4);
  std::string later = add(6);
  std::string dismissed = add(1);
  ASSERT_TRUE(rig.run(rig.reminders.dismissReminder(dismissed)));
  EXPECT_EQ(due(), (std::vector<std::string>{missed, soon}));

  ASSERT_TRUE(rig.run(rig.reminders.updateReminder(soon, {{"is_sent", true}})));
  EXPECT_EQ(due(), std::vector<std::string>{missed});
  // Of the four reminders, "missed" is past, "soon" is sent and "dismissed" is dismissed, so only
  // "later" falls in the 24-hour window.
  json upcoming = *rig.reminders.getUpcomingReminders(24);
  ASSERT_EQ(upcoming.size(), 1u) << "sent, dismissed and past reminders are not upcoming";
  EXPECT_EQ(upcoming[0]["id"], later);

  // After its task is deleted, the remaining "missed" reminder is skipped by the task check in
  // dueReminders.
  ASSERT_TRUE(rig.run(rig.tasks.deleteTask(taskId)));
  EXPECT_TRUE(due().empty()) << "a reminder of a deleted task is never shown";
}

}  // namespace
}  // namespace quill
