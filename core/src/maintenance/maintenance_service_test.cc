// The maintenance tools against a real local database and the real backend on loopback: the
// signed-in account's queue listed and emptied (another account's unsent changes stay), the
// local figures, the wipe of the main tables (tags stay), and the admin-only procedures for
// an administrator and for anyone else.
#include "maintenance/maintenance_service.h"

#include <gtest/gtest.h>

#include "maintenance/admin_procedures.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// The administrator account, passed to the test server below.
constexpr const char* kAdmin = "admin@example.com";

class MaintenanceTest : public ::testing::Test {
 protected:
  // Switches the injected network fault and then runs a connectivity check, so the backend client
  // knows the new state before the next write.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  std::string addNote(const std::string& title) {
    // wait is false, so while offline the note is stored and queued locally without waiting on the
    // backend.
    return rig.run(rig.notes.addNote({{"title", title}}, std::nullopt, false))->at("id");
  }
  int64_t localCount(const std::string& table) { return *rig.db.count(table); }

  TestServer server{true, {kAdmin}};
  TempDir dir;
  // Declared after server and dir, so both already exist when the rig is built from them (members
  // are initialised in declaration order).
  CoreRig rig{server, dir.path()};
  MaintenanceService& maintenance = rig.core.maintenance;
  AdminProcedures& admin = rig.core.admin;
};

TEST_F(MaintenanceTest, QueueIsListedAndClearedForTheSignedInAccountOnly) {
  // The other account signs up while online, then writes offline so its note stays queued. Signing
  // out leaves that entry on the device.
  std::string otherId = rig.signUpNewUser("other@example.com");
  setOffline(true);
  addNote("La sienne");
  rig.run(rig.backend.auth().signOut());
  const size_t otherEntries = rig.queue.entriesOf(otherId)->size();
  ASSERT_GT(otherEntries, 0u);
  // With nobody signed in, queue() fails before reading anything.
  EXPECT_EQ(maintenance.queue().error().code, ErrorCode::kNotAuthenticated);

  setOffline(false);
  // Signing up needs the backend, so the network comes back for it and is cut again before the
  // note is added.
  rig.signUpNewUser("lea@example.com");
  setOffline(true);
  std::string noteId = addNote("Ma note");
  auto entries = maintenance.queue();
  ASSERT_TRUE(entries) << entries.error().message;
  // One addNote queues two entries: the note's create, then its audit_log entry.
  ASSERT_EQ(entries->size(), 2u) << "the note and its audit entry";
  const json& note = (*entries)[0];
  EXPECT_EQ(note["entity_type"], "note");
  EXPECT_EQ(note["entity_id"], noteId);
  EXPECT_EQ(note["operation"], "create");
  EXPECT_EQ(note["name"], "Ma note");
  EXPECT_EQ(note["state"], "pending");
  EXPECT_EQ(note["retry_count"], 0);
  EXPECT_EQ((*entries)[1]["entity_type"], "audit_log");
  EXPECT_EQ((*entries)[1]["name"], "Ma note") << "an audit entry is named after its note";

  // Drops the recorded events so the sync.changed checks below see only what clearQueue caused.
  rig.recorded.clear();
  auto cleared = maintenance.clearQueue();
  ASSERT_TRUE(cleared) << cleared.error().message;
  EXPECT_EQ(*cleared, json({{"cleared", 2}}));
  EXPECT_EQ(*maintenance.queue(), json::array());
  // The other account's entry count is unchanged, because clearing works per account.
  EXPECT_EQ(rig.queue.entriesOf(otherId)->size(), otherEntries);
  ASSERT_FALSE(rig.eventsNamed("sync.changed").empty());
  EXPECT_EQ(rig.eventsNamed("sync.changed").back().payload["pending"], 0);
  // Clearing the queue drops the pending changes but not the local note, which stays marked
  // unsynced.
  EXPECT_EQ(rig.localNote(noteId).value()["synced"], false) << "the note stays, unsynced";
}

TEST_F(MaintenanceTest, FiguresCountEveryTableAndTheFileOnDisk) {
  rig.signUpNewUser("lea@example.com");
  addNote("Une");
  addNote("Deux");
  auto figures = maintenance.localFigures();
  ASSERT_TRUE(figures) << figures.error().message;
  ASSERT_EQ((*figures)["tables"].size(), LocalDb::tableNames().size());
  for (const auto& table : (*figures)["tables"]) {
    EXPECT_EQ(table["count"], localCount(table["name"])) << table["name"];
  }
  // Only a lower bound is checked. The figure is the database file plus its WAL.
  EXPECT_GT((*figures)["databaseBytes"].get<int64_t>(), 4096);
}

TEST_F(MaintenanceTest, ClearingLocalDataEmptiesTheMainTablesOnly) {
  rig.signUpNewUser("lea@example.com");
  setOffline(true);
  std::string noteId = addNote("Une");
  auto folderId = rig.run(rig.folders.addFolder({{"name", "Dossier"}}));
  ASSERT_TRUE(folderId);
  ASSERT_TRUE(rig.run(rig.folders.addNoteToFolder(noteId, *folderId)));
  ASSERT_TRUE(rig.run(rig.tags.getOrCreateTag("urgent", "#f00")));
  // These rows are put in directly with another user id. reminders is not in wipedTables, so its
  // row must survive, while the tasks row must go.
  ASSERT_TRUE(rig.db.put("tasks", {{"id", "t1"}, {"user_id", "someone"}}));
  ASSERT_TRUE(rig.db.put("reminders", {{"id", "r1"}, {"user_id", "someone"}}));

  rig.recorded.clear();
  ASSERT_TRUE(maintenance.clearLocalData());
  for (const auto& table : MaintenanceService::wipedTables()) {
    EXPECT_EQ(localCount(table), 0) << table;
  }
  // tags and reminders are outside wipedTables, so each keeps its one row.
  EXPECT_EQ(localCount("tags"), 1);
  EXPECT_EQ(localCount("reminders"), 1);
  EXPECT_EQ(rig.notes.state()["notes"], json::array());
  ASSERT_FALSE(rig.eventsNamed("notes.changed").empty());
  // The removal patch lists exactly the one note that was in the published list.
  EXPECT_EQ(rig.eventsNamed("notes.changed").back().payload["remove"], json::array({noteId}));
  EXPECT_EQ(rig.eventsNamed("sync.changed").back().payload["pending"], 0);
}

TEST_F(MaintenanceTest, AdminProceduresAnswerAdministratorsOnly) {
  // Signed out, so the call is refused on the device as kNotAuthenticated before it reaches the
  // backend.
  EXPECT_EQ(rig.run(admin.tableSizes()).error().code, ErrorCode::kNotAuthenticated);

  rig.signUpNewUser("lea@example.com");
  // A regular account reaches the backend, and its 403 comes back as kForbidden with the French
  // message.
  auto refused = rig.run(admin.tableSizes());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::kForbidden);
  EXPECT_EQ(refused.error().message, "Accès réservé aux administrateurs");
  EXPECT_EQ(rig.run(admin.cleanupSoftDeleted()).error().code, ErrorCode::kForbidden);

  rig.run(rig.backend.auth().signOut());
  rig.signUpNewUser(kAdmin);
  auto sizes = rig.run(admin.tableSizes());
  ASSERT_TRUE(sizes) << sizes.error().message;
  ASSERT_FALSE(sizes->empty());
  EXPECT_TRUE((*sizes)[0].contains("table_name"));
  EXPECT_TRUE((*sizes)[0].contains("row_count"));
  // A 50 ms bound. The result may be empty, so only its array shape is checked.
  auto slow = rig.run(admin.slowQueries(50));
  ASSERT_TRUE(slow);
  EXPECT_TRUE(slow->is_array());
  EXPECT_TRUE(rig.run(admin.missingIndexes()));
  EXPECT_TRUE(rig.run(admin.refreshMaterializedViews()));
  auto cleaned = rig.run(admin.cleanupSoftDeleted());
  ASSERT_TRUE(cleaned);
  ASSERT_FALSE(cleaned->empty());
  // The first row reports zero deleted rows for this database.
  EXPECT_EQ((*cleaned)[0]["deleted_count"], 0);
  // slowQueries rejects the negative bound itself.
  EXPECT_EQ(rig.run(admin.slowQueries(-1)).error().code, ErrorCode::kInvalidArgs);
}

}  // namespace
}  // namespace quill
