// postgres_changes bindings: which join entries are accepted (and the reason of a refusal),
// which row changes match, who may receive a change and the pushed payload's shape.
#include "realtime/change_binding.h"

#include <gtest/gtest.h>

#include "rest/values.h"

namespace quill::server {
namespace {

using nlohmann::json;

// Builds a join entry whose schema is always "public"; an empty table or filter leaves that key
// out, so entry("*", "") binds every table of the schema.
json entry(const std::string& event, const std::string& table, const std::string& filter = "") {
  json e = {{"event", event}, {"schema", "public"}};
  if (!table.empty()) e["table"] = table;
  if (!filter.empty()) e["filter"] = filter;
  return e;
}

TEST(ChangeBindingTest, ParsesOrRefusesJoinEntries) {
  struct Case {
    json entry;
    std::string error;  // prefix of the refusal; empty when accepted
  };
  // Accepted forms include a lower-case event and an in-list filter with no table. Refusals are
  // checked only by the start of their reason, so the text after each prefix may change freely.
  const std::vector<Case> cases = {
      {entry("*", "notes"), ""},
      {entry("insert", "notes", "id=eq.5"), ""},
      {entry("DELETE", "", "user_id=in.(a,b)"), ""},
      {entry("*", "*"), ""},
      {entry("UPSERT", "notes"), "InvalidBinding: event must be"},
      {{{"event", "*"}, {"schema", "private"}, {"table", "notes"}}, "InvalidBinding: schema"},
      {entry("*", "nope"), "InvalidBinding: table 'nope'"},
      {entry("*", "notes_decrypted"), "InvalidBinding: table 'notes_decrypted'"},
      {entry("*", "notes", "title=like.a%"), "InvalidFilter: operator 'like'"},
      {entry("*", "notes", "title=in.a,b"), "InvalidFilter: operator 'in'"},
      {entry("*", "notes", "title"), "InvalidFilter: expected"},
      {entry("*", "notes", "missing=eq.1"), "InvalidFilter: column 'missing'"},
      {json::array(), "InvalidBinding: each"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseBinding(c.entry);
    if (c.error.empty()) {
      ASSERT_TRUE(parsed) << c.entry << ": " << parsed.error();
      // An accepted binding echoes the client's entry with its own id added.
      EXPECT_EQ(parsed->echo["id"], parsed->id);
    } else {
      ASSERT_FALSE(parsed) << c.entry;
      // rfind starting at position 0 can only match at position 0, so this is a prefix test.
      EXPECT_EQ(parsed.error().rfind(c.error, 0), 0u) << parsed.error();
    }
  }
  // Equal entries yield equal ids, while changing only the table changes the id.
  EXPECT_EQ(parseBinding(entry("*", "notes"))->id, parseBinding(entry("*", "notes"))->id);
  EXPECT_NE(parseBinding(entry("*", "notes"))->id, parseBinding(entry("*", "tasks"))->id);
}

// Only id, user_id (default "u1"), title and version (always 3) are set on the notes row.
RowChange noteChange(ChangeType type, const std::string& id, const std::string& title,
                     const std::string& owner = "u1") {
  const TableDef* notes = findTable("notes");
  return RowChange{
      notes, type,
      makeRow(*notes, {{"id", id}, {"user_id", owner}, {"title", title}, {"version", int64_t{3}}})};
}

TEST(ChangeBindingTest, MatchesTableEventAndFilter) {
  // The title "a,b" holds a comma, so the quoted in-list case below can tell one quoted value from
  // two bare ones.
  const RowChange insert = noteChange(ChangeType::Insert, "n1", "a,b");
  const RowChange update = noteChange(ChangeType::Update, "n2", "plain");
  struct Case {
    json entry;
    const RowChange* change;
    bool matches;
  };
  // An empty table matches a change of any table. version=eq.3 matches the integer column version,
  // and eq.null matches deleted_at, which noteChange never sets.
  const std::vector<Case> cases = {
      {entry("*", "notes"), &insert, true},
      {entry("*", ""), &update, true},
      {entry("UPDATE", "notes"), &insert, false},
      {entry("*", "tasks"), &insert, false},
      {entry("*", "notes", "id=eq.n1"), &insert, true},
      {entry("*", "notes", "id=eq.n1"), &update, false},
      {entry("*", "notes", "id=in.(n0,n2)"), &update, true},
      {entry("*", "notes", "title=in.(\"a,b\",c)"), &insert, true},
      {entry("*", "notes", "version=eq.3"), &update, true},
      {entry("*", "", "version=eq.3"), &update, true},
      {entry("*", "notes", "deleted_at=eq.null"), &update, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bindingMatches(*parseBinding(c.entry), *c.change), c.matches) << c.entry;
  }
}

TEST(ChangeBindingTest, ReceiptFollowsOwnershipTypeAndAccessRule) {
  // Each row sets only the table's owner column, to "owner", so the user argument alone decides
  // between owner, other user and anonymous.
  const auto change = [](const char* table, ChangeType type) {
    const TableDef* def = findTable(table);
    return RowChange{def, type, makeRow(*def, {{def->ownerColumn, std::string("owner")}})};
  };
  struct Case {
    RowChange change;
    std::string user;
    Receipt receipt;
  };
  // The same notes row reaches another user IfReadable on update but Never on delete. Profiles and
  // folders never reach another user, while shares, comments and project_templates may.
  const std::vector<Case> cases = {
      {change("notes", ChangeType::Update), "owner", Receipt::Always},
      {change("notes", ChangeType::Delete), "owner", Receipt::Always},
      {change("notes", ChangeType::Update), "", Receipt::Never},
      {change("notes", ChangeType::Update), "other", Receipt::IfReadable},
      {change("notes", ChangeType::Delete), "other", Receipt::Never},
      {change("shares", ChangeType::Insert), "other", Receipt::IfReadable},
      {change("comments", ChangeType::Insert), "other", Receipt::IfReadable},
      {change("project_templates", ChangeType::Update), "other", Receipt::IfReadable},
      {change("profiles", ChangeType::Update), "other", Receipt::Never},
      {change("folders", ChangeType::Insert), "other", Receipt::Never},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(canReceive(c.change, c.user), c.receipt)
        << c.change.table->name << " for '" << c.user << "'";
  }
}

TEST(ChangeBindingTest, PayloadCarriesRecordKeyAndColumnTypes) {
  // The commit time is in microseconds. Its last six digits, 345678, appear as ".345", so the
  // fraction is cut to milliseconds rather than rounded.
  const json update = changeData(noteChange(ChangeType::Update, "n1", "t"), 1767348672345678);
  EXPECT_EQ(update["commit_timestamp"], "2026-01-02T10:11:12.345Z");
  EXPECT_EQ(update["type"], "UPDATE");
  EXPECT_EQ(update["record"]["version"], 3);
  // On an update, old_record carries only the primary key, here id "n1".
  EXPECT_EQ(update["old_record"], json({{"id", "n1"}}));
  EXPECT_EQ(update["errors"], nullptr);
  EXPECT_EQ(update["columns"][0], json({{"name", "id"}, {"type", "text"}}));
  // columns lists every column of the table, each as a name and type pair.
  EXPECT_EQ(update["columns"].size(), findTable("notes")->columns.size());
  const json removed = changeData(noteChange(ChangeType::Delete, "n1", "t"), 0);
  // A delete has no record, and 0 microseconds formats as the epoch.
  EXPECT_FALSE(removed.contains("record"));
  EXPECT_EQ(removed["commit_timestamp"], "1970-01-01T00:00:00.000Z");
}

}  // namespace
}  // namespace quill::server
