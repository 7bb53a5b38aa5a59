// Links between records, queued and merged (see link_table.h). Event loop only.
#include "stores/link_table.h"

#include <set>

#include "backend/backend_client.h"
#include "quill/local_db.h"
#include "quill/records.h"
#include "stores/record_helpers.h"

namespace quill {

LinkTable::LinkTable(LinkSpec spec, LocalDb& db, SyncQueue& queue, const Clock& clock)
    : spec_(std::move(spec)), db_(db), queue_(queue), clock_(clock) {}

// The id depends only on the table and both ends, so the same pair gets the same id on every
// device; the queue and pull() match links by it.
std::string LinkTable::linkId(const std::string& left, const std::string& right) const {
  return stableUuid(spec_.table, left, right);
}

Result<std::vector<json>> LinkTable::all() { return db_.all(spec_.table); }

// This looks up every local row for the pair on the compound left+right index; more than one row
// can come back.
Result<std::vector<json>> LinkTable::rowsOf(const std::string& left, const std::string& right) {
  return db_.where(spec_.table, "[" + spec_.left + "+" + spec_.right + "]",
                   {json::array({left, right})});
}

Result<bool> LinkTable::exists(const std::string& left, const std::string& right) {
  auto rows = rowsOf(left, right);
  if (!rows) return tl::unexpected(rows.error());
  return !rows->empty();
}

// This only builds the queued create with the pair's stable id; the local table changes only when
// write() applies it.
QueuedChange LinkTable::addition(const std::string& left, const std::string& right,
                                 const std::string& userId) const {
  std::string id = linkId(left, right);
  json row = {{"id", id},
              {"user_id", userId},
              {spec_.left, left},
              {spec_.right, right},
              {"created_at", clock_.isoNow()}};
  return QueuedChange{spec_.entityType, id, "create", row, userId};
}

QueuedChange LinkTable::removal(const std::string& left, const std::string& right,
                                const std::string& userId) const {
  std::string id = linkId(left, right);
  json row = {{"id", id}, {spec_.left, left}, {spec_.right, right}};
  return QueuedChange{spec_.entityType, id, "delete", row, userId};
}

// Queued changes are applied to the local table. A delete removes every local row of the pair; a
// create adds a row only when the pair has none, so applying it twice changes nothing. The stable
// id is kept as link_id and the row starts unsynced.
Result<void> LinkTable::write(const std::vector<QueuedChange>& changes) {
  for (const auto& change : changes) {
    std::string left = textOf(change.data, spec_.left);
    std::string right = textOf(change.data, spec_.right);
    auto rows = rowsOf(left, right);
    if (!rows) return tl::unexpected(rows.error());
    if (change.operation == "delete") {
      std::vector<json> keys;
      for (const auto& row : *rows) keys.push_back(row["id"]);
      if (auto removed = db_.bulkRemove(spec_.table, keys); !removed) return removed;
      continue;
    }
    if (!rows->empty()) continue;
    json local = {{"link_id", change.entityId}, {spec_.left, left},
                  {spec_.right, right},         {"created_at", change.data["created_at"]},
                  {"user_id", change.userId},   {"synced", false}};
    if (auto added = db_.add(spec_.table, local); !added) return tl::unexpected(added.error());
  }
  return {};
}

// Links are deleted for good, and the queued row is sent as it was queued. Once a create is
// replayed, every local row of the pair is marked synced, which lets pull() remove it later if it
// disappears on the backend.
ReplayPolicy LinkTable::replayPolicy() {
  ReplayPolicy policy;
  policy.entityType = spec_.entityType;
  policy.table = spec_.table;
  policy.deletion = DeletionKind::kHard;
  policy.upsertRow = [](const QueueEntry& entry) { return entry.data; };
  policy.onReplayed = [this](const QueueEntry& entry, const json&) {
    if (entry.operation != "create") return;
    auto rows = rowsOf(textOf(entry.data, spec_.left), textOf(entry.data, spec_.right));
    if (!rows) return;
    for (auto row : *rows) {
      row["synced"] = true;
      db_.put(spec_.table, row);
    }
  };
  policy.displayName = [](const QueueEntry& entry) { return entry.entityId; };
  return policy;
}

// This returns false on any failed read or write. Remote pairs missing locally are added as
// synced. Local synced rows missing remotely are removed. Pairs with queued changes are left alone
// both ways, and rows owned by another user are kept; a row with no owner counts as this user's.
boost::asio::awaitable<bool> LinkTable::pull(BackendClient& backend, const std::string& userId,
                                             bool* changed) {
  PostgrestQuery query = backend.from(spec_.table);
  query.select("*").eq("user_id", userId);
  BackendResult result = co_await query.execute();
  if (result.error || !result.data.is_array()) co_return false;
  auto local = all();
  auto entries = queue_.entriesOf(userId);
  if (!local || !entries) co_return false;
  std::set<std::string> pending;
  for (const auto& entry : *entries) {
    if (entry.entityType == spec_.entityType) pending.insert(entry.entityId);
  }
  std::set<std::string> remoteIds;
  std::vector<json> toAdd;
  std::set<std::string> localIds;
  for (const auto& row : *local)
    localIds.insert(linkId(textOf(row, spec_.left), textOf(row, spec_.right)));
  for (const auto& row : result.data) {
    std::string left = textOf(row, spec_.left);
    std::string right = textOf(row, spec_.right);
    std::string id = linkId(left, right);
    remoteIds.insert(id);
    if (localIds.count(id) || pending.count(id)) continue;
    // A created_at that cannot be normalized is replaced by the current time.
    json createdAt = normalizeTimestamp(textOf(row, "created_at")).value_or(clock_.isoNow());
    toAdd.push_back({{"link_id", id},
                     {spec_.left, left},
                     {spec_.right, right},
                     {"created_at", createdAt},
                     {"user_id", userId},
                     {"synced", true}});
    // The id is recorded at once, so duplicate remote rows for one pair add a single local row.
    localIds.insert(id);
  }
  std::vector<json> toRemove;
  for (const auto& row : *local) {
    std::string id = linkId(textOf(row, spec_.left), textOf(row, spec_.right));
    std::string owner = textOf(row, "user_id");
    if (!owner.empty() && owner != userId) continue;
    // Unsynced local rows, whose create has not yet been replayed, are kept even when the backend
    // lacks them.
    if (isSynced(row) && !remoteIds.count(id) && !pending.count(id)) toRemove.push_back(row["id"]);
  }
  auto written = db_.transaction([&]() -> Result<void> {
    for (const auto& row : toAdd) {
      if (auto added = db_.add(spec_.table, row); !added) return tl::unexpected(added.error());
    }
    return db_.bulkRemove(spec_.table, toRemove);
  });
  // *changed is set only when the transaction succeeded and something was added or removed.
  if (written && changed && (!toAdd.empty() || !toRemove.empty())) *changed = true;
  co_return written.has_value();
}

}  // namespace quill
