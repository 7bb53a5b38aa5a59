// The audit trail: values masked at every depth, note bodies kept as length and digest, the
// changed fields, and an entry made offline reaching the backend once it is back.
#include <gtest/gtest.h>

#include "audit/audit_log.h"
#include "test_backend.h"

namespace quill {
namespace {

// Covers a mixed-case key, nested objects and an object inside an array. The last check proves the
// body text appears nowhere in the output.
TEST(AuditLogTest, MasksSecretsAtEveryDepthAndNeverCopiesABody) {
  json values = {{"title", "Courses"},
                 {"content", "lait, œufs"},
                 {"Token", "abc"},
                 {"settings", {{"api_key", "k"}, {"deeper", {{"password", "p"}, {"kept", 1}}}}},
                 {"list", json::array({{{"secret", "s"}}})}};
  json masked = maskAuditValues(values);
  EXPECT_EQ(masked["title"], "Courses");
  EXPECT_EQ(masked["Token"], "[REDACTED]");
  EXPECT_EQ(masked["settings"]["api_key"], "[REDACTED]");
  EXPECT_EQ(masked["settings"]["deeper"]["password"], "[REDACTED]");
  EXPECT_EQ(masked["settings"]["deeper"]["kept"], 1);
  EXPECT_EQ(masked["list"][0]["secret"], "[REDACTED]");
  // Ten characters, but œ takes two UTF-8 bytes, so the expected length is 11.
  EXPECT_EQ(masked["content"]["length"], std::string("lait, œufs").size());
  EXPECT_EQ(masked["content"]["sha256"].get<std::string>().size(), 64u);
  EXPECT_EQ(masked.dump().find("lait"), std::string::npos);
}

// The title changed, the content is identical, "added" is new and "gone" was removed. Removed keys
// come after every changed one, whatever their names.
TEST(AuditLogTest, ListsTheChangedFieldsThenTheRemovedOnes) {
  json older = {{"title", "a"}, {"content", "x"}, {"gone", 1}};
  json newer = {{"title", "b"}, {"content", "x"}, {"added", 2}};
  // Record objects keep their keys sorted, so the new keys come in name order.
  EXPECT_EQ(changedFields(older, newer), json({"added", "title", "gone"}));
}

// checkConnectivity lets the backend notice the simulated outage, so the creation and the update
// each queue an audit entry locally. Once back online, a single synchronize must deliver both.
TEST(AuditLogTest, AnEntryMadeOfflineReachesTheBackendLater) {
  testing::TestServer server;
  testing::TempDir dir;
  testing::CoreRig rig{server, dir.path()};
  std::string userId = rig.signUpNewUser("audrey@example.com");
  rig.faults.setOffline(true);
  rig.run(rig.backend.checkConnectivity());
  std::string id =
      rig.run(rig.notes.addNote({{"title", "Secrète"}, {"content", "corps"}}, std::nullopt, false))
          ->at("id");
  ASSERT_TRUE(rig.run(rig.notes.updateNote(id, {{"title", "Changée"}}, false)));
  // One entry for the creation and one for the update, both still waiting while offline.
  EXPECT_EQ(rig.queued("audit_log").size(), 2u);
  rig.faults.setOffline(false);
  rig.run(rig.backend.checkConnectivity());
  rig.run(rig.sync.synchronize());
  PostgrestQuery query = rig.backend.from("audit_logs");
  // Ordering by created_at puts the creation first, since it was queued earlier.
  query.select("*").order("created_at");
  json rows = rig.run(query.execute()).data;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["action"], "create");
  EXPECT_EQ(rows[1]["action"], "update");
  EXPECT_EQ(rows[1]["entity_id"], id);
  EXPECT_EQ(rows[1]["user_id"], userId);
  // The update's entry lists only the title as changed.
  EXPECT_EQ(rows[1]["changed_fields"], json({"title"}));
  // The note body "corps" must appear in no row, in old or new values alike.
  EXPECT_EQ(rows.dump().find("corps"), std::string::npos);
}

}  // namespace
}  // namespace quill
