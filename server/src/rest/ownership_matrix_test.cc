// The ownership matrix, generated from the table registry: for every table and view, user B's
// token on user A's private row (not shared, not published, a share or comment on A's own note),
// by every verb (select, insert as A, update, upsert, delete), must see nothing and change
// nothing. Runs against a real server on loopback.
#include "db/schema.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

constexpr const char* kRepresentation = "Prefer: return=representation";
constexpr const char* kMerge = "Prefer: resolution=merge-duplicates,return=representation";

// A value of the column's type that differs between `variant` 0 and 1.
json sampleValue(const ColumnDef& column, int variant) {
  switch (column.type) {
    case ColumnType::Text: return column.name + "-" + std::to_string(variant);
    case ColumnType::Integer: return 7 + variant;
    case ColumnType::Boolean: return variant == 0;
    case ColumnType::Json: return json::array({variant});
    case ColumnType::Timestamp:
      return variant == 0 ? "2026-01-02T03:04:05Z" : "2027-01-02T03:04:05Z";
  }
  return nullptr;
}

// A full row of `table` (server-kept columns left out) owned by `owner`, keyed `key`.
json sampleRow(const TableDef& table, const std::string& key, const std::string& owner,
               int variant) {
  json row = json::object();
  for (const auto& column : table.columns) {
    if (!column.serverKept) row[column.name] = sampleValue(column, variant);
  }
  row[table.primaryKey] = key;
  row[table.ownerColumn] = owner;
  if (!table.inserterColumn.empty()) row[table.inserterColumn] = owner;
  return row;
}

constexpr const char* kNoteOfA = "note-of-a";

// A row no access rule opens to anyone but its owner: shares and comments name the owner's own
// note (and share it with nobody), published tables keep their flags off.
json privateRow(const TableDef& table, const std::string& key, const std::string& owner,
                int variant) {
  json row = sampleRow(table, key, owner, variant);
  if (table.access == AccessRule::ShareGrant || table.access == AccessRule::Comment) {
    row["resource_type"] = "note";
    row["resource_id"] = kNoteOfA;
  }
  if (table.access == AccessRule::ShareGrant) row["shared_with_user_id"] = "nobody";
  for (const auto& flag : table.publicFlags) {
    if (row.contains(flag)) row[flag] = false;
  }
  return row;
}

class OwnershipMatrix : public TwoUserTest {
 protected:
  OwnershipMatrix() : TwoUserTest("owner-a@example.com", "other-b@example.com") {}

  void SetUp() override {
    TwoUserTest::SetUp();
    const auto note = rest("POST", "/notes", tokenA_, {{"id", kNoteOfA}, {"title", "mine"}});
    ASSERT_EQ(note.status, 201) << note.body;
  }

  // A's row of `table` as A sees it (written through the stored table a view reads).
  json writeRowOfA(const TableDef& table) {
    const TableDef& base = *findTable(table.storageName);
    const std::string key = table.primaryKey == table.ownerColumn ? idA_ : "row-of-a";
    const auto reply =
        rest("POST", "/" + base.name, tokenA_, privateRow(base, key, idA_, 0), {kMerge});
    EXPECT_TRUE(reply.status == 201 || reply.status == 200) << base.name << ": " << reply.body;
    return readAsA(table, key);
  }

  json readAsA(const TableDef& table, const std::string& key) {
    const auto reply =
        rest("GET", "/" + table.name + "?" + table.primaryKey + "=eq." + key, tokenA_);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.data();
  }
};

TEST_F(OwnershipMatrix, AnotherUserSeesAndChangesNothingOfTheOwnersRows) {
  std::vector<TableDef> all = storedTables();
  all.insert(all.end(), readViews().begin(), readViews().end());
  for (const auto& table : all) {
    if (table.serviceOnly) continue;  // not served over REST at all
    SCOPED_TRACE(table.name);
    const json before = writeRowOfA(table);
    ASSERT_EQ(before.size(), 1u) << before.dump();
    const std::string key = before[0][table.primaryKey];
    const std::string byKey = "/" + table.name + "?" + table.primaryKey + "=eq." + key;
    const json asA = sampleRow(table, key, idA_, 1);
    const json asB = sampleRow(table, key, idB_, 1);
    const int refusedWrite = table.readOnly ? 405 : 403;

    const auto select = rest("GET", byKey, tokenB_);
    EXPECT_EQ(select.status, 200);
    EXPECT_EQ(select.data(), json::array()) << "select";
    for (const auto& row : rest("GET", "/" + table.name, tokenB_).data()) {
      EXPECT_NE(row[table.primaryKey], key) << "select all";
    }

    EXPECT_EQ(rest("POST", "/" + table.name, tokenB_, asA, {kRepresentation}).status, refusedWrite)
        << "insert as A";
    if (table.primaryKey != table.ownerColumn) {
      EXPECT_EQ(rest("POST", "/" + table.name, tokenB_, asB, {kMerge}).status, refusedWrite)
          << "upsert over A's key";
    }
    EXPECT_EQ(rest("POST", "/" + table.name, tokenB_, asA, {kMerge}).status, refusedWrite)
        << "upsert as A";
    json changes = asB;
    changes.erase(table.ownerColumn);
    changes.erase(table.primaryKey);
    const auto update = rest("PATCH", byKey, tokenB_, changes, {kRepresentation});
    if (table.readOnly) {
      EXPECT_EQ(update.status, 405);
    } else {
      EXPECT_EQ(update.data(), json::array()) << "update: " << update.body;
    }
    const auto removed = rest("DELETE", byKey, tokenB_, nullptr, {kRepresentation});
    if (!table.readOnly) {
      EXPECT_EQ(removed.data(), json::array()) << "delete";
    }

    EXPECT_EQ(readAsA(table, key), before) << "A's row changed";
  }
}

TEST_F(OwnershipMatrix, TheAnonymousRoleSeesNothingAndWritesNothing) {
  for (const auto& table : storedTables()) {
    if (table.serviceOnly) continue;  // not served over REST at all
    SCOPED_TRACE(table.name);
    writeRowOfA(table);
    const auto select = rest("GET", "/" + table.name, "");
    EXPECT_EQ(select.status, 200);
    EXPECT_EQ(select.data(), json::array());
    const json row = sampleRow(table, "anon-row", idA_, 1);
    EXPECT_EQ(rest("POST", "/" + table.name, "", row).status, 401);
  }
}

}  // namespace
}  // namespace quill::server::testing
