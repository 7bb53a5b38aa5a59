// The pull rule shared by every store, as one table of cases: what a backend row does to the
// local record given its queued changes, and which synced records a pull removes.
#include <gtest/gtest.h>

#include "stores/merge_rules.h"

namespace quill {
namespace {

// The default updated_at is the same for every record, so most cases differ only by version and
// sync flag.
json record(const std::string& id, int version, bool synced, const std::string& updatedAt = "T1") {
  return {{"id", id}, {"version", version}, {"synced", synced}, {"updated_at", updatedAt}};
}

// The entry's id is taken from its data, which matches how decidePull receives per-record entries.
QueueEntry entry(const std::string& operation, const json& data) {
  QueueEntry queued;
  queued.entityType = "note";
  queued.entityId = data.value("id", "");
  queued.operation = operation;
  queued.data = data;
  return queued;
}

TEST(MergeRulesTest, DecidesWhatABackendRowDoesToTheLocalRecord) {
  struct Case {
    const char* what;
    std::optional<json> local;
    json remote;
    std::vector<QueueEntry> pending;
    PullDecision expected;
  };
  // Each row gives the local record (or none), the backend row, the queued entries and the
  // expected decision.
  const Case cases[] = {
      {"new record taken", std::nullopt, record("a", 1, true), {}, PullDecision::kTake},
      {"synced v5 replaced by v5",
       record("a", 5, true),
       record("a", 5, true),
       {},
       PullDecision::kTake},
      {"synced v5 kept against v4",
       record("a", 5, true),
       record("a", 4, true),
       {},
       PullDecision::kKeep},
      {"unsynced edit kept when the backend has its base",
       record("a", 3, false, "T3"),
       record("a", 2, true, "T2"),
       {entry("update", record("a", 3, false, "T3"))},
       PullDecision::kKeep},
      {"unsynced edit against an edit made elsewhere is a conflict",
       record("a", 3, false, "T3"),
       record("a", 3, true, "T9"),
       {entry("update", record("a", 3, false, "T3"))},
       PullDecision::kConflict},
      {"the backend row is our own replay whose answer was lost",
       record("a", 3, false, "T3"),
       record("a", 3, true, "T3"),
       {entry("update", record("a", 3, false, "T3"))},
       PullDecision::kKeep},
      {"pending deletion never revived",
       record("a", 2, false),
       record("a", 9, true),
       {entry("delete", {{"id", "a"}, {"deleted_at", "T5"}})},
       PullDecision::kKeep},
      {"unsynced record without entries (queue cleared) kept",
       record("a", 2, false),
       record("a", 9, true),
       {},
       PullDecision::kKeep},
      {"pending creation kept",
       record("a", 1, false),
       record("a", 1, true),
       {entry("create", record("a", 1, false))},
       PullDecision::kKeep},
  };
  for (const auto& c : cases) {
    // The case's description is printed with any mismatch, so a failure names the rule that broke.
    EXPECT_EQ(decidePull(c.local ? &*c.local : nullptr, c.remote, c.pending), c.expected) << c.what;
  }
}

TEST(MergeRulesTest, PullRemovesOnlySyncedRecordsMissingFromANonEmptyAnswer) {
  // "gone" is synced and missing from the answer, "mine" is unsynced, "queued" has a pending
  // update, "kept" comes back at v2, and "same" comes back equal.
  std::vector<json> local = {record("gone", 1, true), record("mine", 1, false),
                             record("kept", 1, true), record("queued", 1, true),
                             record("same", 1, true)};
  std::map<std::string, std::vector<QueueEntry>> pending;
  pending["queued"].push_back(entry("update", record("queued", 2, false)));
  PullPlan plan = planPull(local, {record("kept", 2, true), record("same", 1, true)}, pending);
  // Only "gone" qualifies for removal. "mine" is protected by its flag and "queued" by its entry.
  EXPECT_EQ(plan.remove, std::vector<std::string>{"gone"});
  // A row equal to the stored record is not written again.
  ASSERT_EQ(plan.put.size(), 1u);
  EXPECT_EQ(plan.put[0]["id"], "kept");

  // The same local data against an empty answer must remove nothing.
  PullPlan empty = planPull(local, {}, pending);
  EXPECT_TRUE(empty.remove.empty());
}

}  // namespace
}  // namespace quill
