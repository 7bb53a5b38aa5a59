// The replay engine (see replay_engine.h): one pass over the signed-in account's queue in key
// order, batching consecutive upserts of one table, stopping on transient failures, counting
// permanent refusals and marking the fourth one failed. Event loop only.
#include "sync/replay_engine.h"

#include <algorithm>
#include <iostream>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "quill/records.h"
#include "stores/merge_rules.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Creations and updates are both sent as upserts and may share a batch; `send` handles every other
// operation on its own.
bool isUpsert(const QueueEntry& entry) {
  return entry.operation == "create" || entry.operation == "update";
}

// This is the fallback `registerPolicy` installs when a policy brings no `upsertRow`. `deleted_at`
// is dropped so an upsert never writes the deletion column, since deletions travel as their own
// queue entries.
json defaultUpsertRow(const QueueEntry& entry) {
  json row = prepareForSupabase(entry.data);
  if (row.is_object()) row.erase("deleted_at");
  return row;
}

// `send` returns this when a soft deletion matched no row on the backend, so `runEntries` judges
// it like any other error answer.
BackendError noRowError() {
  return BackendError{"The record no longer exists on the server", "PGRST116", "", "", 404};
}

// A queued operation other than create, update or delete gets this error, and no request is sent.
BackendError unknownOperationError(const QueueEntry& entry) {
  return BackendError{"Unknown queued operation: " + entry.operation, "", "", "", 400};
}

// The queued entries of one record, in queue order.
std::vector<QueueEntry> pendingOf(const std::vector<QueueEntry>& entries, const std::string& type,
                                  const std::string& id) {
  // This is a linear scan over the whole pass's entries. `setAsideConflicts` takes the last result
  // as the record's newest local state.
  std::vector<QueueEntry> found;
  for (const auto& entry : entries) {
    if (entry.entityType == type && entry.entityId == id) found.push_back(entry);
  }
  return found;
}

// An empty type set accepts every type, and an empty `entityId` accepts every record. For example,
// `ofRecord("note", "n1")` lets through only note n1's entries.
bool inScope(const ReplayScope& scope, const QueueEntry& entry) {
  if (!scope.entityTypes.empty() && !scope.entityTypes.count(entry.entityType)) return false;
  return scope.entityId.empty() || scope.entityId == entry.entityId;
}

}  // namespace

ReplayScope ReplayScope::ofRecord(const std::string& entityType, const std::string& entityId) {
  ReplayScope scope;
  scope.entityTypes.insert(entityType);
  scope.entityId = entityId;
  return scope;
}

// `refuse` shows this as a toast when a counted entry is finally marked failed.
std::string failedChangeTitle(const std::string& name) {
  return "Synchronisation échouée — Les modifications de \"" + name +
         "\" n'ont pas pu être sauvegardées.";
}

ReplayEngine::ReplayEngine(SyncQueue& queue, BackendClient& backend, const EventSink& events)
    : queue_(queue), backend_(backend), events_(events) {}

// Each entity type has one policy, and registering a type again replaces the earlier policy.
void ReplayEngine::registerPolicy(ReplayPolicy policy) {
  if (!policy.upsertRow) policy.upsertRow = defaultUpsertRow;
  // The key is copied first. Otherwise the move in the assignment could empty `entityType` before
  // it indexes the map.
  std::string type = policy.entityType;
  policies_[type] = std::move(policy);
}

// A held record is skipped by every pass that starts before `release`. A pass already running
// keeps its own copy of `held_`.
void ReplayEngine::hold(const std::string& entityType, const std::string& entityId) {
  held_.insert({entityType, entityId});
}

void ReplayEngine::release(const std::string& entityType, const std::string& entityId) {
  held_.erase({entityType, entityId});
}

// `pass` lives until the coroutine returns, so what `gate_` grants covers the whole pass. With no
// signed-in user, the report comes back empty. An exception is logged, and the partial report is
// still returned.
asio::awaitable<ReplayReport> ReplayEngine::replay(ReplayScope scope) {
  auto pass = co_await gate_.enter();
  ReplayReport report;
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) co_return report;
  try {
    auto entries = queue_.entriesOf(userId);
    if (!entries) co_return report;
    co_await runEntries(*entries, scope, report);
  } catch (const std::exception& e) {
    std::cerr << "[Sync] replay ended: " << e.what() << "\n";
  }
  co_return report;
}

asio::awaitable<void> ReplayEngine::runEntries(const std::vector<QueueEntry>& entries,
                                               const ReplayScope& scope, ReplayReport& report) {
  // Once a record is in `blocked`, its later entries wait for a later pass, which keeps each
  // record's changes in queue order. A record gets here when it is held, has a failed entry, has a
  // conflict or was refused.
  std::set<RecordKey> blocked = held_;
  std::set<int64_t> done;     // entries already sent as part of an earlier batch
  size_t unbatchedUntil = 0;  // after a refused batch, its entries go one by one
  for (size_t i = 0; i < entries.size(); ++i) {
    const QueueEntry& entry = entries[i];
    RecordKey key{entry.entityType, entry.entityId};
    // This blocks the failed entry itself and every later entry of its record.
    if (entry.failed()) blocked.insert(key);
    if (done.count(entry.id) || blocked.count(key) || !inScope(scope, entry)) continue;
    auto policy = policies_.find(entry.entityType);
    if (policy == policies_.end()) continue;  // a type no store replays: it waits

    // After a refused batch, every entry up to that batch's last member is sent alone.
    std::vector<QueueEntry> batch = i >= unbatchedUntil ? collectBatch(entries, i, scope, blocked)
                                                        : std::vector{entry};
    // If the backend rows cannot be read, the pass stops, since an update must not go out
    // unchecked.
    bool checked = co_await setAsideConflicts(policy->second, entries, batch, blocked);
    if (!checked) {
      report.interrupted = true;
      co_return;
    }
    // The batch is empty when every member was set aside as a conflict.
    if (batch.empty()) continue;
    BackendResult result = co_await send(policy->second, batch);
    // Later members of this batch get marked in `done`, so the loop skips them when it reaches
    // their positions.
    if (!result.error) {
      accept(policy->second, batch, result, report);
      for (const auto& taken : batch) done.insert(taken.id);
      continue;
    }
    // On a transient failure the whole pass ends. Each entry of the batch reports the error and
    // stays queued for the next pass.
    if (!isPermanentRefusal(*result.error)) {
      report.interrupted = true;
      for (const auto& tried : batch) {
        report.outcomes[tried.id] = tl::unexpected(backendError(*result.error));
      }
      co_return;
    }
    // For example, if a batch at positions 3, 5 and 6 is refused, `unbatchedUntil` becomes 7.
    // Positions 3 through 6 are then sent one by one, so only the offending entry is refused.
    if (batch.size() > 1) {
      for (size_t j = i; j < entries.size(); ++j) {
        if (entries[j].id == batch.back().id) unbatchedUntil = j + 1;
      }
      --i;  // the same entry again, alone
      continue;
    }
    // The record is blocked so its later entries do not overtake the refused one.
    refuse(policy->second, entry, *result.error, report);
    blocked.insert(key);
  }
}

// The entry at `first` and the upserts of the same type and operation that follow it (skipping
// other types and operations), up to a repeated record, a deletion or a blocked record.
std::vector<QueueEntry> ReplayEngine::collectBatch(const std::vector<QueueEntry>& entries,
                                                   size_t first, const ReplayScope& scope,
                                                   const std::set<RecordKey>& blocked) const {
  // Other types and out-of-scope entries are skipped, but anything else stopping the batch breaks
  // it off. That way no entry of this type is sent ahead of a deletion, a repeat or a blocked
  // record that precedes it.
  const QueueEntry& head = entries[first];
  std::vector<QueueEntry> batch{head};
  if (!isUpsert(head)) return batch;
  std::set<std::string> ids{head.entityId};
  std::set<std::string> passed;  // records with an entry left out: their later entries wait too
  // `kBatchLimit` caps how many entries go in one request.
  for (size_t j = first + 1; j < entries.size() && batch.size() < kBatchLimit; ++j) {
    const QueueEntry& next = entries[j];
    if (next.entityType != head.entityType || !inScope(scope, next)) continue;
    if (next.failed() || ids.count(next.entityId) || !isUpsert(next)) break;
    if (blocked.count({next.entityType, next.entityId})) break;
    // Creations and updates go in separate requests (a creation never overwrites a row).
    if (next.operation != head.operation || passed.count(next.entityId)) {
      passed.insert(next.entityId);
      continue;
    }
    ids.insert(next.entityId);
    batch.push_back(next);
  }
  return batch;
}

asio::awaitable<bool> ReplayEngine::setAsideConflicts(const ReplayPolicy& policy,
                                                      const std::vector<QueueEntry>& entries,
                                                      std::vector<QueueEntry>& batch,
                                                      std::set<RecordKey>& blocked) {
  // Without a `fromBackend` conversion or a conflict sink, nothing is checked.
  if (!policy.fromBackend || !conflicts_) co_return true;
  std::vector<json> updated;
  for (const auto& entry : batch) {
    // Only updates are compared with the backend's rows, never creations or deletions.
    if (entry.operation == "update") updated.push_back(entry.entityId);
  }
  if (updated.empty()) co_return true;
  PostgrestQuery query = backend_.from(policy.table);
  query.select("*").in("id", updated);
  BackendResult rows = co_await query.execute();
  if (rows.error || !rows.data.is_array()) co_return false;
  std::set<std::string> conflicted;
  for (const auto& row : rows.data) {
    std::string id = idOf(row);
    std::vector<QueueEntry> pending = pendingOf(entries, policy.entityType, id);
    // The newest queued version, marked unsynced, is weighed against the backend's row and the
    // record's pending entries.
    json local = pending.back().data;
    local["synced"] = false;
    json remote = policy.fromBackend(row);
    if (decidePull(&local, remote, pending) != PullDecision::kConflict) continue;
    // A conflicted record stays queued, is blocked for the rest of the pass and leaves the batch
    // until the user chooses.
    conflicts_->raiseConflict(policy.entityType, id, recordVersion(local), remote);
    blocked.insert({policy.entityType, id});
    conflicted.insert(id);
  }
  batch.erase(std::remove_if(batch.begin(), batch.end(),
                             [&](const QueueEntry& e) { return conflicted.count(e.entityId) > 0; }),
              batch.end());
  co_return true;
}

asio::awaitable<BackendResult> ReplayEngine::send(const ReplayPolicy& policy,
                                                  const std::vector<QueueEntry>& batch) {
  const QueueEntry& entry = batch.front();
  PostgrestQuery query = backend_.from(policy.table);
  if (isUpsert(entry)) {
    json rows = json::array();
    for (const auto& member : batch) rows.push_back(policy.upsertRow(member));
    // A creation repeated after a lost answer finds its row already there, maybe edited
    // elsewhere since: it is skipped instead of putting the first version back.
    bool creation = entry.operation == "create";
    // One row goes as an object, several go as an array, and rows are matched on `id`.
    query.upsert(batch.size() == 1 ? rows[0] : rows, UpsertOptions{"id", creation}).select();
  } else if (entry.operation == "delete" && policy.deletion == DeletionKind::kSoft) {
    // The queued `deleted_at` is written, or null if the data lacks it. `select` asks for the
    // updated rows, so an empty answer shows that no row matched.
    json deletedAt = entry.data.is_object() ? entry.data.value("deleted_at", json()) : json();
    query.update(json{{"deleted_at", deletedAt}}).eq("id", entry.entityId).select();
  } else if (entry.operation == "delete") {
    // A hard deletion asks for no rows back, so it is never checked for a missing row.
    query.del().eq("id", entry.entityId);
  } else {
    co_return BackendResult{json(), unknownOperationError(entry), std::nullopt, 400};
  }
  BackendResult result = co_await query.execute();
  // An empty answer to a soft deletion is turned into the missing-row error.
  bool matchedNothing = !result.error && entry.operation == "delete" &&
                        policy.deletion == DeletionKind::kSoft &&
                        (!result.data.is_array() || result.data.empty());
  if (matchedNothing) result.error = noRowError();
  co_return result;
}

void ReplayEngine::accept(const ReplayPolicy& policy, const std::vector<QueueEntry>& batch,
                          const BackendResult& result, ReplayReport& report) {
  // The answered rows are indexed by id. An entry whose row is missing, as after a hard deletion,
  // gets null.
  std::map<std::string, json> rowsById;
  if (result.data.is_array()) {
    for (const auto& row : result.data) rowsById[idOf(row)] = row;
  } else if (result.data.is_object()) {
    rowsById[idOf(result.data)] = result.data;
  }
  // Each entry's removal from the queue and its recorded outcome happen together inside
  // `atomically`. A failed removal returns early from the lambda.
  queue_.atomically([&]() -> Result<void> {
    for (const auto& entry : batch) {
      auto row = rowsById.find(entry.entityId);
      json answered = row == rowsById.end() ? json() : row->second;
      if (policy.onReplayed) policy.onReplayed(entry, answered);
      if (auto removed = queue_.remove(entry.id); !removed) return removed;
      report.sent += 1;
      report.outcomes[entry.id] = answered;
    }
    return {};
  });
  // `afterBatch` runs once per batch, not once per entry.
  if (policy.afterBatch) policy.afterBatch();
  if (observer_) {
    for (const auto& entry : batch) {
      // The observer hears only of entries whose outcome the loop recorded.
      if (report.outcomes.count(entry.id)) observer_(entry);
    }
  }
}

void ReplayEngine::refuse(const ReplayPolicy& policy, const QueueEntry& entry,
                          const BackendError& error, ReplayReport& report) {
  report.refused += 1;
  report.outcomes[entry.id] = tl::unexpected(backendError(error));
  std::string message = error.message.empty() ? "Unknown error" : error.message;
  std::cerr << "[Sync] " << entry.entityType << " " << entry.entityId << " " << entry.operation
            << " refused: " << message << "\n";
  // A dropped entry is removed at once and is never counted.
  if (policy.dropOnRefusal) {
    (void)queue_.remove(entry.id);
    return;
  }
  // An uncounted entry stays queued as it is and is tried again on a later pass.
  if (!policy.counted) return;
  // If `kCountedAttempts` is 4, refusals at retry counts 0, 1 and 2 are counted, and the one at 3
  // marks the entry failed.
  if (entry.retryCount + 1 < kCountedAttempts) {
    queue_.countFailure(entry, message);
    return;
  }
  queue_.markFailed(entry, message);
  if (policy.toastOnFailure) events_.toast("error", failedChangeTitle(displayName(policy, entry)));
}

// The name is the policy's own, or else the queued title, then the name, and lastly the entity id.
std::string ReplayEngine::displayName(const ReplayPolicy& policy, const QueueEntry& entry) const {
  if (policy.displayName) return policy.displayName(entry);
  for (const char* field : {"title", "name"}) {
    std::string text = textOf(entry.data, field);
    if (!text.empty()) return text;
  }
  return entry.entityId;
}

}  // namespace quill
