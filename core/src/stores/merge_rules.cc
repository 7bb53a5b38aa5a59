// The pull decision for one backend row (see merge_rules.h).
#include "stores/merge_rules.h"

#include <set>

#include "stores/record_helpers.h"

namespace quill {
namespace {

// The backend row is one this device sent (its answer may have been lost).
bool sentFromHere(const json& remote, const std::vector<QueueEntry>& pending) {
  // The backend row counts as this device's own replay when any pending entry has both its version
  // and its updated_at.
  for (const auto& entry : pending) {
    if (recordVersion(entry.data) == recordVersion(remote) &&
        textOf(entry.data, "updated_at") == textOf(remote, "updated_at")) {
      return true;
    }
  }
  return false;
}

}  // namespace

PullDecision decidePull(const json* local, const json& remote,
                        const std::vector<QueueEntry>& pending) {
  bool unsynced = local && !isSynced(*local);
  // With no queued entries and a synced local record, the backend row wins unless it is older. For
  // example, local v5 against remote v5 takes the row, and local v5 against remote v4 keeps the
  // local record.
  if (pending.empty() && !unsynced) {
    if (!local) return PullDecision::kTake;
    return recordVersion(remote) >= recordVersion(*local) ? PullDecision::kTake
                                                          : PullDecision::kKeep;
  }
  // Queued entries for a record not stored locally are kept, and so is an unsynced local record
  // whose entries are gone.
  if (!local || pending.empty()) return PullDecision::kKeep;
  // Without versions there is no base to compare with: the pending local change wins.
  if (!remote.contains("version")) return PullDecision::kKeep;
  const QueueEntry& first = pending.front();
  // A pending create or delete at the head of the queue keeps the local record, so a deletion is
  // never revived.
  if (first.operation != "update") return PullDecision::kKeep;
  // The base is the version the first pending update started from. For example, a first entry at
  // v3 gives base 2. A remote v3 not sent from here is a conflict, and a remote v2 is kept.
  int64_t base = recordVersion(first.data) - 1;
  if (recordVersion(remote) > base && !sentFromHere(remote, pending))
    return PullDecision::kConflict;
  return PullDecision::kKeep;
}

}  // namespace quill

namespace quill {

PullPlan planPull(const std::vector<json>& local, const std::vector<json>& remote,
                  const std::map<std::string, std::vector<QueueEntry>>& pending) {
  std::map<std::string, const json*> localById;
  for (const auto& record : local) localById[idOf(record)] = &record;
  static const std::vector<QueueEntry> kNone;
  PullPlan plan;
  std::set<std::string> remoteIds;
  for (const auto& row : remote) {
    std::string id = idOf(row);
    remoteIds.insert(id);
    auto found = localById.find(id);
    const json* mine = found == localById.end() ? nullptr : found->second;
    auto queued = pending.find(id);
    switch (decidePull(mine, row, queued == pending.end() ? kNone : queued->second)) {
      case PullDecision::kTake:
        // Rows that are new or differ from the stored record are written.
        if (!mine || *mine != row) plan.put.push_back(row);  // an equal row needs no write
        break;
      case PullDecision::kConflict: plan.conflicts.push_back(row); break;
      case PullDecision::kKeep: break;
    }
  }
  // An empty backend answer removes nothing, so a failed or blank read cannot wipe the table.
  if (remote.empty()) return plan;
  for (const auto& record : local) {
    std::string id = idOf(record);
    // A local record is removed only when it is synced, absent from the answer and has no queued
    // entries.
    if (isSynced(record) && !remoteIds.count(id) && !pending.count(id)) plan.remove.push_back(id);
  }
  return plan;
}

}  // namespace quill
