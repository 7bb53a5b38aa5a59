// Checks of the table registry itself: every table and view the clients use is served, and
// each one names an ownership rule (an owner column it really has) and a key it really has.
#include <gtest/gtest.h>

#include <set>

#include "db/schema.h"

namespace quill::server {
namespace {

// Each name must resolve through findTable; the name is streamed into the failure message so the
// missing one is identified.
TEST(Schema, ServesEveryTableAndViewTheClientsUse) {
  for (const char* name : {"notes",
                           "tasks",
                           "folders",
                           "note_folders",
                           "task_folders",
                           "tags",
                           "note_tags",
                           "task_tags",
                           "reminders",
                           "boards",
                           "board_columns",
                           "timeblocks",
                           "pomodoro_sessions",
                           "project_templates",
                           "template_favorites",
                           "template_usage",
                           "voice_notes",
                           "shares",
                           "comments",
                           "resource_notifications",
                           "profiles",
                           "login_history",
                           "audit_logs",
                           "user_activities",
                           "user_themes",
                           "ai_cache",
                           "notes_decrypted",
                           "tasks_decrypted"}) {
    EXPECT_NE(findTable(name), nullptr) << name;
  }
}

TEST(Schema, EveryTableAndViewHasAnOwnershipRuleAndAKey) {
  // Copied so the read views can be appended, which puts the views under the same checks as the
  // stored tables.
  std::vector<TableDef> all = storedTables();
  all.insert(all.end(), readViews().begin(), readViews().end());
  std::set<std::string> stored;
  // Keyed by storageName, where rows actually live, so each view's storageName can be looked up
  // below.
  for (const auto& table : storedTables()) stored.insert(table.storageName);
  for (const auto& table : all) {
    SCOPED_TRACE(table.name);
    // ASSERT returns from the whole test body on failure, not only from this table's iteration.
    ASSERT_FALSE(table.ownerColumn.empty());
    const ColumnDef* owner = table.column(table.ownerColumn);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->type, ColumnType::Text);
    EXPECT_FALSE(owner->serverKept);
    ASSERT_NE(table.column(table.primaryKey), nullptr);
    // A view passes only when the table it reads is itself among the stored tables.
    EXPECT_TRUE(stored.count(table.storageName)) << "reads a table that is not stored";
    // A table is read-only exactly when its wire name differs from its storage name, which the
    // registry gives as the mark of a view.
    EXPECT_EQ(table.readOnly, table.name != table.storageName);
  }
}

TEST(Schema, ColumnNamesAreUniqueAndLiteralDefaultsAreSet) {
  for (const auto& table : storedTables()) {
    std::set<std::string> names;
    for (const auto& column : table.columns) {
      // set::insert reports false in .second when the name is already present, which flags a
      // duplicate column.
      EXPECT_TRUE(names.insert(column.name).second) << table.name << "." << column.name;
      // Both directions are checked: a Literal default must carry text, and any other default must
      // leave literal empty.
      EXPECT_EQ(column.fallback == ColumnDefault::Literal, !column.literal.empty())
          << table.name << "." << column.name;
    }
  }
}

}  // namespace
}  // namespace quill::server
