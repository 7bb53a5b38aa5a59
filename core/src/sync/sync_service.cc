// The manual and automatic synchronisation, counts and conflicts (see sync_service.h).
// Event loop only.
#include "sync/sync_service.h"

#include <boost/asio/co_spawn.hpp>
#include <iostream>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "stores/record_helpers.h"

namespace quill {
namespace asio = boost::asio;

// Only references are kept, so the queue, engine, backend, sink and clock must all outlive the
// service.
SyncService::SyncService(SyncQueue& queue, ReplayEngine& engine, BackendClient& backend,
                         const EventSink& events, const Clock& clock)
    : queue_(queue), engine_(engine), backend_(backend), events_(events), clock_(clock) {}

// Returns the first registered module whose `ownsType` accepts `type`, or nullptr;
// `resolveConflict` reports nullptr as an unknown conflict.
StoreModule* SyncService::moduleOf(const std::string& type) const {
  for (auto* module : modules_) {
    if (module->ownsType(type)) return module;
  }
  return nullptr;
}

// Every module is pulled even after one fails, so one failing store does not keep the others
// stale. The result is true only when all succeed, and true when no module is registered.
asio::awaitable<bool> SyncService::pullAll() {
  bool all = true;
  for (auto* module : modules_) {
    if (!co_await module->pullFromBackend()) all = false;
  }
  co_return all;
}

void SyncService::reloadAll() {
  for (auto* module : modules_) module->reloadLocal();
}

// The order is: guard, publish the busy flag, pull, replay, reload, then report. When signed out
// no work is done, the result has ok false, and `lastResult_` is left unchanged.
asio::awaitable<json> SyncService::synchronize() {
  // A second call while one runs returns at once and touches no state.
  if (syncing_) co_return json{{"ok", false}, {"ignored", true}};
  syncing_ = true;
  // Published here so listeners see `isSyncing` true for the whole run.
  publish();
  bool pulled = false;
  ReplayReport report;
  std::string userId = backend_.auth().currentUserId();
  try {
    if (!userId.empty()) {
      pulled = co_await pullAll();
      report = co_await engine_.replay(ReplayScope());
      reloadAll();
    }
  } catch (const std::exception& e) {
    std::cerr << "[Sync] synchronisation ended: " << e.what() << "\n";
  }
  syncing_ = false;
  json counts = state();
  // Failed entries count as unsent: for example, 3 pending and 1 failed report 4 and make ok
  // false.
  int64_t pending = counts["pending"].get<int64_t>() + counts["failed"].get<int64_t>();
  bool ok = !userId.empty() && pulled && !report.interrupted && pending == 0;
  // `lastSyncTime` moves only on a fully successful run, while `lastResult` records every
  // signed-in run.
  if (ok) lastSyncTime_ = clock_.isoNow();
  if (!userId.empty())
    lastResult_ = json{{"ok", ok}, {"pending", pending}, {"at", clock_.isoNow()}};
  publish();
  co_return json{{"ok", ok}, {"pending", pending}};
}

// Does not pull. The stores are reloaded only when the replay actually sent something.
asio::awaitable<void> SyncService::replayPending() {
  ReplayReport report = co_await engine_.replay(ReplayScope());
  if (report.sent > 0) reloadAll();
  publish();
}

// These checks avoid spawning a run that would be ignored or would do nothing. The completion
// handler only logs an exception and drops the returned json.
void SyncService::synchronizeSoon(asio::any_io_executor executor) {
  if (syncing_ || backend_.auth().currentUserId().empty()) return;
  asio::co_spawn(executor, synchronize(), [](std::exception_ptr failure, json) {
    if (!failure) return;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      std::cerr << "[Sync] automatic synchronisation failed: " << e.what() << "\n";
    }
  });
}

// With id 0, every failed entry of the current user is retried; otherwise only the matching one.
// Because only the user's own entries are scanned, another user's id is not found. If a retry
// fails partway, earlier entries stay retried and nothing is published.
Result<void> SyncService::retryFailed(int64_t entryId) {
  auto entries = queue_.entriesOf(backend_.auth().currentUserId());
  if (!entries) return tl::unexpected(entries.error());
  bool found = false;
  for (const auto& entry : *entries) {
    if (!entry.failed() || (entryId != 0 && entry.id != entryId)) continue;
    found = true;
    if (auto again = queue_.retry(entry); !again) return again;
  }
  // With id 0 and no failed entries, the call still succeeds.
  if (!found && entryId != 0) return fail(ErrorCode::kNotFound, "Change not found");
  publish();
  return {};
}

Result<void> SyncService::discardFailed(int64_t entryId) {
  auto entry = queue_.get(entryId);
  if (!entry) return tl::unexpected(entry.error());
  // A missing entry, another owner's entry, and an entry that is pending but not failed all give
  // the same not-found error.
  if (!*entry || (*entry)->userId != backend_.auth().currentUserId() || !(*entry)->failed()) {
    return fail(ErrorCode::kNotFound, "Change not found");
  }
  if (auto removed = queue_.remove(entryId); !removed) return removed;
  publish();
  return {};
}

void SyncService::raiseConflict(const std::string& type, const std::string& entityId,
                                int64_t localVersion, const json& remoteData) {
  // A second conflict on the same type and entity refreshes the existing record instead of adding
  // one. No new event is emitted and no second hold is taken.
  for (auto& conflict : conflicts_) {
    if (conflict.type == type && conflict.entityId == entityId) {
      conflict.remoteData = remoteData;
      conflict.localVersion = localVersion;
      publish();
      return;
    }
  }
  Conflict conflict{newUuid(), type, entityId, localVersion, remoteData};
  // The entity stays held in the engine from here until `resolveConflict` releases it.
  engine_.hold(type, entityId);
  conflicts_.push_back(conflict);
  events_.emit("sync.conflict", conflict.toJson());
  publish();
}

asio::awaitable<Result<void>> SyncService::resolveConflict(std::string conflictId, bool keepLocal) {
  auto it = std::find_if(conflicts_.begin(), conflicts_.end(),
                         [&](const Conflict& c) { return c.id == conflictId; });
  if (it == conflicts_.end()) co_return fail(ErrorCode::kNotFound, "Conflict not found");
  // The conflict is copied because the module call below suspends, and `conflicts_` may change
  // before the erase.
  Conflict conflict = *it;
  StoreModule* module = moduleOf(conflict.type);
  if (!module) co_return fail(ErrorCode::kNotFound, "Conflict not found");
  auto resolved = co_await module->resolveConflict(conflict, keepLocal);
  // On failure the conflict stays listed and held, so the user can choose again.
  if (!resolved) co_return resolved;
  // The conflict is erased by id rather than through `it`, since `it` may be stale after the
  // await.
  conflicts_.erase(std::remove_if(conflicts_.begin(), conflicts_.end(),
                                  [&](const Conflict& c) { return c.id == conflictId; }),
                   conflicts_.end());
  engine_.release(conflict.type, conflict.entityId);
  publish();
  // Keeping the local side leaves the just-released local change queued, so it is sent at once
  // when online.
  if (keepLocal && backend_.isOnline()) co_await replayPending();
  co_return Result<void>{};
}

void SyncService::connectivityChanged(bool online) {
  wasOffline_ = online;
  lastConnectivityChange_ = clock_.isoNow();
  publish();
}

// The counts stay zero and `failedEntries` stays empty when signed out or when `countsOf` fails.
// The failed list is read only when the failed count is positive.
json SyncService::state() {
  SyncQueue::Counts counts;
  json failedEntries = json::array();
  std::string userId = backend_.auth().currentUserId();
  if (!userId.empty()) {
    if (auto counted = queue_.countsOf(userId)) counts = *counted;
    if (counts.failed > 0) {
      if (auto failed = queue_.failedEntriesOf(userId)) {
        for (const auto& entry : *failed) {
          failedEntries.push_back({{"id", entry.id},
                                   {"entity_type", entry.entityType},
                                   {"entity_id", entry.entityId},
                                   {"operation", entry.operation},
                                   {"name", entry.displayName()},
                                   {"error", entry.lastError},
                                   {"timestamp", entry.timestamp}});
        }
      }
    }
  }
  const int64_t pending = counts.pending;
  const int64_t failed = counts.failed;
  json conflicts = json::array();
  for (const auto& conflict : conflicts_) conflicts.push_back(conflict.toJson());
  return {{"pending", pending},
          {"failed", failed},
          {"failedEntries", failedEntries},
          {"isSyncing", syncing_},
          {"lastSyncTime", lastSyncTime_},
          {"lastResult", lastResult_},
          {"conflicts", conflicts},
          {"isOnline", backend_.isOnline()},
          {"wasOffline", wasOffline_},
          {"lastChange", lastConnectivityChange_}};
}

// Emits only when the snapshot differs from the last one emitted, so repeated calls with no change
// are silent. The first call always emits, because `published_` starts as null json.
void SyncService::publish() {
  json current = state();
  if (current == published_) return;
  published_ = current;
  events_.emit("sync.changed", current);
}

}  // namespace quill
