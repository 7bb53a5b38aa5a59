// TimeBlockStore against a real local database and the real backend on loopback: offline
// creation replayed into the backend's "timeblocks" table, checked fields, unknown ids, soft
// deletion, conflicts from the listed blocks, and a fetch that brings another device's blocks
// without overwriting unsynced ones.
#include "planning/time_block_store.h"

#include <gtest/gtest.h>

#include "bridge/bridge_methods.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

class TimeBlockStoreTest : public ::testing::Test {
 protected:
  // Every test starts signed in as a fresh user, so each record it adds has an owner.
  void SetUp() override { rig.signUpNewUser("tim@example.com"); }

  // The connectivity check runs right after the fault switch is flipped, so the new online or
  // offline state is seen before the next store call.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // Times are "HH:MM" on 2026-03-09; for example "10:00" becomes "2026-03-09T10:00:00.000Z". On
  // failure the expectation is recorded and an empty id is returned.
  std::string add(const std::string& title, const std::string& start, const std::string& end) {
    json fields = {{"title", title},
                   {"start_time", "2026-03-09T" + start + ":00.000Z"},
                   {"end_time", "2026-03-09T" + end + ":00.000Z"}};
    auto added = rig.run(rig.timeblocks.addTimeBlock(fields));
    EXPECT_TRUE(added) << added.error().message;
    return added ? (*added)["id"].get<std::string>() : "";
  }
  // A missing row reads as null json, so the field checks after it fail instead of stopping the
  // test.
  json local(const std::string& id) { return rig.localRecord("time_blocks", id).value_or(json()); }

  TestServer server;
  TempDir dir;
  // Declared after server and dir because members are built in declaration order and the rig takes
  // both.
  CoreRig rig{server, dir.path()};
};

// The block is added offline, so the defaults must come from the local store: colour, not locked,
// not recurring and unsynced. It also leaves exactly one queue entry.
TEST_F(TimeBlockStoreTest, AnOfflineBlockIsQueuedAndReachesTheBackendsTable) {
  setOffline(true);
  std::string id = add("Deep Work Session", "10:00", "11:00");
  json stored = local(id);
  EXPECT_EQ(stored["color"], "#3b82f6");
  EXPECT_EQ(stored["is_locked"], false);
  EXPECT_EQ(stored["is_recurring"], false);
  EXPECT_EQ(stored["synced"], false);
  ASSERT_EQ(rig.queued("timeblock").size(), 1u);

  setOffline(false);
  // The local table is "time_blocks" while the backend's is "timeblocks". Syncing both drains the
  // queue and marks the local row synced.
  rig.run(rig.timeblocks.syncTimeBlocks());
  EXPECT_TRUE(rig.queued("timeblock").empty());
  EXPECT_EQ(rig.backendRow("timeblocks", id)["title"], "Deep Work Session");
  EXPECT_EQ(local(id)["synced"], true);
}

// Each refusal is checked for its message and for leaving nothing behind: no queue entry, and the
// stored title unchanged.
TEST_F(TimeBlockStoreTest, BadFieldsAndUnknownIdsAreRefusedAndNothingIsWritten) {
  json backwards = {{"title", "À l'envers"},
                    {"start_time", "2026-03-09T11:00:00Z"},
                    {"end_time", "2026-03-09T10:00:00Z"}};
  auto refused = rig.run(rig.timeblocks.addTimeBlock(backwards));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "L'heure de fin doit être après l'heure de début");
  EXPECT_TRUE(rig.queued("timeblock").empty());

  std::string id = add("Bloc", "10:00", "11:00");
  auto emptied = rig.run(rig.timeblocks.updateTimeBlock(id, {{"title", ""}}));
  ASSERT_FALSE(emptied);
  EXPECT_EQ(emptied.error().message, "Le titre est requis");
  EXPECT_EQ(local(id)["title"], "Bloc");
  // Both calls run while the initializer list is built, before the loop checks either result.
  for (auto result : {rig.run(rig.timeblocks.updateTimeBlock("nope", {{"title", "x"}})),
                      rig.run(rig.timeblocks.deleteTimeBlock("nope"))}) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "TimeBlock not found");
  }
}

// The query is 10:00 to 11:00. "Matin" (10:30 to 12:00) overlaps it. "Midi" starts exactly at
// 11:00 and "Tôt" ends exactly at 10:00, so touching ends do not count as conflicts.
TEST_F(TimeBlockStoreTest, ConflictsComeFromTheListedBlocksAndDeletionIsSoft) {
  std::string morning = add("Matin", "10:30", "12:00");
  std::string touching = add("Midi", "11:00", "12:00");
  std::string early = add("Tôt", "09:00", "10:00");
  json conflicts =
      rig.timeblocks.detectConflicts("2026-03-09T10:00:00Z", "2026-03-09T11:00:00Z", "");
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0]["id"], morning);
  // The range is 10:30 to 12:00, with "Matin" passed as the block being edited and so left out.
  // "Midi" (11:00 to 12:00) is then the one conflict.
  EXPECT_TRUE(rig.timeblocks
                  .detectConflicts("2026-03-09T10:30:00Z", "2026-03-09T12:00:00Z", morning)
                  .size() == 1u)
      << "the edited block is left out; " << touching << " still overlaps";

  // Deletion is soft: both the local row and the backend row keep the block, with deleted_at set.
  ASSERT_TRUE(rig.run(rig.timeblocks.deleteTimeBlock(morning)));
  EXPECT_FALSE(local(morning)["deleted_at"].is_null());
  EXPECT_FALSE(rig.backendRow("timeblocks", morning)["deleted_at"].is_null());
  // The conflict found earlier is gone, so deleted blocks are not listed.
  EXPECT_TRUE(
      rig.timeblocks.detectConflicts("2026-03-09T10:00:00Z", "2026-03-09T11:00:00Z", "").empty());
  // Only "Tôt" (09:00 to 10:00) is returned. "Matin" is deleted and "Midi" starts at 11:00, and
  // "Tôt" ends exactly at the range's end.
  EXPECT_EQ(rig.timeblocks.getTimeBlocksByDateRange("2026-03-09T00:00:00Z", "2026-03-09T10:00:00Z")
                .size(),
            1u)
      << early;
}

// The block is synced when created online. The offline edit makes it unsynced, and the fetch that
// follows must keep the local title in both the table and the store's state.
TEST_F(TimeBlockStoreTest, FetchNeverOverwritesAnUnsyncedBlock) {
  std::string id = add("Version serveur", "10:00", "11:00");
  setOffline(true);
  ASSERT_TRUE(rig.run(rig.timeblocks.updateTimeBlock(id, {{"title", "Version locale"}})));
  setOffline(false);
  rig.run(rig.timeblocks.fetchTimeBlocks());
  EXPECT_EQ(local(id)["title"], "Version locale");
  EXPECT_EQ(rig.timeblocks.state()["timeblocks"][0]["title"], "Version locale");
}

// The day's events hold the task with a due date and the time block, task first. The export is an
// iCalendar file whose UID lines carry block ids. A call without "end" is refused as invalid_args.
TEST_F(TimeBlockStoreTest, TheCalendarsEventsComeThroughTheBridgeAndABadRangeIsRefused) {
  std::string id = add("Réunion", "10:00", "11:00");
  ASSERT_TRUE(rig.run(rig.tasks.addTask(
      {{"title", "Rendre le rapport"}, {"due_date", "2026-03-09T00:00:00.000Z"}}, std::nullopt)));
  MethodTable table;
  registerTimeBlockMethods(table, rig.timeblocks, rig.tasks);
  json reply = rig.run(table.call("calendar.getEvents", {{"start", "2026-03-09T00:00:00Z"},
                                                         {"end", "2026-03-10T00:00:00Z"},
                                                         {"timeZone", "Europe/Paris"}}));
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  ASSERT_EQ(reply["value"].size(), 2u);
  EXPECT_EQ(reply["value"][0]["resource"]["type"], "task");
  EXPECT_EQ(reply["value"][1]["resource"]["timeBlockId"], id);
  json file = rig.run(table.call("calendar.exportICalendar", {{"timeZone", "Europe/Paris"}}));
  ASSERT_EQ(file["ok"], true) << file.dump();
  EXPECT_EQ(file["value"]["mimeType"], "text/calendar;charset=utf-8");
  // rfind with position 0 only matches at the start, so this is a starts-with check.
  EXPECT_EQ(file["value"]["fileName"].get<std::string>().rfind("quillmark-calendar-", 0), 0u);
  EXPECT_NE(file["value"]["content"].get<std::string>().find("UID:" + id + "@quillmarke.app"),
            std::string::npos);
  json refused = rig.run(table.call("calendar.getEvents", {{"start", "2026-03-09T00:00:00Z"}}));
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"]["code"], "invalid_args");
}

}  // namespace
}  // namespace quill
