// The shared body of the record stores (see record_store.h). Event loop only.
#include "stores/record_store.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/this_coro.hpp>
#include <iostream>

#include "audit/audit_log.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "quill/local_db.h"
#include "stores/conflict_resolution.h"
#include "stores/link_rules.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "stores/table_pull.h"
#include "sync/replay_engine.h"

namespace quill {
namespace asio = boost::asio;

RecordStore::RecordStore(StoreContext context, RecordStoreSpec spec)
    : ctx_(std::move(context)),
      spec_(std::move(spec)),
      state_(ctx_.events, spec_.area + ".changed", spec_.area) {
  if (spec_.listView) state_.setView(spec_.listView);
  ReplayPolicy policy;
  policy.entityType = spec_.entityType;
  // Replays target backendTable when one is set, otherwise the local table name.
  policy.table = spec_.backendTable.empty() ? spec_.table : spec_.backendTable;
  // The lambdas capture this, so the store must live as long as the engine keeps the policy.
  policy.onReplayed = [this](const QueueEntry& entry, const json& row) {
    keepReplayedRow(entry, row);
  };
  // State is published once per replayed batch rather than once per entry.
  policy.afterBatch = [this] { state_.publish(); };
  if (spec_.upsertRow) policy.upsertRow = spec_.upsertRow;
  if (spec_.versioned) {
    policy.fromBackend = spec_.fromBackend;
  } else {
    // Unversioned stores get no fromBackend conversion and replay deletions as hard deletes.
    policy.deletion = DeletionKind::kHard;
  }
  ctx_.engine.registerPolicy(std::move(policy));
}

std::string RecordStore::currentUser() const { return ctx_.backend.auth().currentUserId(); }

QueuedChange RecordStore::audited(const std::string& action, const std::string& id, json oldValues,
                                  json newValues) const {
  AuditChange change{action, spec_.entityType, id, std::move(oldValues), std::move(newValues),
                     nullptr};
  return auditEntry(change, currentUser(), ctx_.userAgent, ctx_.clock);
}

Error RecordStore::failWith(Error error) {
  // Sets the error text, publishes it and returns the error, so callers can write
  // tl::unexpected(failWith(...)) in one step.
  state_.setError(error.message.empty() ? "Unknown error" : error.message);
  state_.publish();
  return error;
}

Result<std::vector<json>> RecordStore::ownRecords() {
  std::string userId = currentUser();
  // With no signed-in user the result is an empty list, not an error.
  if (userId.empty()) return std::vector<json>{};
  return ctx_.db.allForUser(spec_.table, userId);
}

Result<std::optional<json>> RecordStore::ownRecord(const std::string& id) {
  auto record = ctx_.db.get(spec_.table, id);
  if (!record || !*record) return record;
  std::string owner = textOf(**record, "user_id");
  // A record owned by another user reads as absent. A record without user_id passes.
  if (!owner.empty() && owner != currentUser()) return std::optional<json>{};
  return record;
}

Result<json> RecordStore::requireRecord(const std::string& id) {
  auto record = ownRecord(id);
  if (!record) return tl::unexpected(record.error());
  // A missing record and a soft-deleted one both give the spec's not-found error.
  if (!*record || isDeleted(**record)) return fail(ErrorCode::kNotFound, spec_.notFoundMessage);
  return **record;
}

void RecordStore::reloadVisible() {
  auto records = ownRecords();
  if (records) showRecords(std::move(*records));
}

void RecordStore::showRecords(std::vector<json> visible) {
  // Soft-deleted records are dropped before publication. The remaining ids are passed to each link
  // map, and a failed link read leaves that map empty.
  std::erase_if(visible, [](const json& record) { return isDeleted(record); });
  std::set<std::string> ids;
  for (const auto& record : visible) ids.insert(idOf(record));
  state_.setRecords(std::move(visible));
  for (auto& [links, mapName] : linkTables_) {
    auto rows = links->all();
    std::map<std::string, json> map;
    if (rows) map = linkMap(*rows, links->spec().left, links->spec().right, ids);
    state_.setMap(mapName, std::move(map));
  }
}

void RecordStore::addLinkTable(LinkTable& links, std::string mapName) {
  // Only a pointer is stored, so the LinkTable must outlive this store.
  linkTables_.emplace_back(&links, std::move(mapName));
  ReplayPolicy policy = links.replayPolicy();
  // Link replays reload everything, because link rows feed the keyed maps rather than the record
  // list.
  policy.afterBatch = [this] { reloadLocal(); };
  ctx_.engine.registerPolicy(std::move(policy));
}

json RecordStore::linkedTo(const std::string& mapName, const std::string& left) const {
  const auto& map = state_.map(mapName);
  auto found = map.find(left);
  // A key with no links gives an empty array rather than null.
  return found == map.end() ? json::array() : found->second;
}

asio::awaitable<Result<void>> RecordStore::addLink(LinkTable& links, std::string left,
                                                   std::string right) {
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // The right-hand record must exist, be visible and belong to the current user before a link to
  // it is queued.
  auto record = requireRecord(right);
  if (!record) co_return tl::unexpected(failWith(record.error()));
  auto exists = links.exists(left, right);
  if (!exists) co_return tl::unexpected(failWith(exists.error()));
  // An existing link succeeds without queueing anything.
  if (*exists) co_return Result<void>{};
  QueuedChange change = links.addition(left, right, userId);
  // The local row and its queue entry are committed together through writeLocalAndQueueAll.
  auto entryId = commit([&] { return links.write({change}); }, {change});
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  reloadLocal();
  co_await sendLinks(links.spec().entityType, change.entityId);
  co_return Result<void>{};
}

asio::awaitable<void> RecordStore::removeLink(LinkTable& links, std::string left,
                                              std::string right) {
  std::string userId = currentUser();
  if (userId.empty()) {
    failWith(notAuthenticated());
    co_return;
  }
  // A link that does not exist is a silent no-op. Only a read failure is reported through the
  // published error.
  auto exists = links.exists(left, right);
  if (!exists || !*exists) {
    if (!exists) failWith(exists.error());
    co_return;
  }
  QueuedChange change = links.removal(left, right, userId);
  auto entryId = commit([&] { return links.write({change}); }, {change});
  if (!entryId) {
    failWith(entryId.error());
    co_return;
  }
  reloadLocal();
  co_await sendLinks(links.spec().entityType, change.entityId);
}

// Builds removals for every link whose right end is in rights, but writes nothing: the caller
// commits them.
Result<std::vector<QueuedChange>> RecordStore::unlinkAll(LinkTable& links,
                                                         const std::set<std::string>& rights) {
  auto rows = links.all();
  if (!rows) return tl::unexpected(rows.error());
  std::vector<QueuedChange> changes;
  const LinkSpec& spec = links.spec();
  for (const auto& row : *rows) {
    if (!rights.count(textOf(row, spec.right))) continue;
    changes.push_back(links.removal(textOf(row, spec.left), textOf(row, spec.right),
                                    currentUser()));
  }
  return changes;
}

// A link's queued changes go now when online; a refusal keeps them queued, unreported.
asio::awaitable<void> RecordStore::sendLinks(const std::string& entityType, const std::string& id) {
  // Offline, the changes stay queued for a later replay.
  if (!ctx_.backend.isOnline()) co_return;
  co_await ctx_.engine.replay(ReplayScope::ofRecord(entityType, id));
}

void RecordStore::reloadLocal() {
  reloadVisible();
  state_.publish();
}

asio::awaitable<bool> RecordStore::pullFromBackend() { co_return co_await pullRecords(nullptr); }

asio::awaitable<bool> RecordStore::pullRecords(const std::vector<json>* local) {
  PullSpec pull{spec_.entityType, spec_.table, spec_.pullTable, spec_.fromBackend,
                spec_.narrowPull};
  std::string userId = currentUser();
  // The flag is cleared first, then set by pullTable and the link pulls only when local data
  // changed.
  lastPullChanged_ = false;
  PullContext context{ctx_.db, ctx_.queue, ctx_.backend, ctx_.conflicts, &lastPullChanged_, local};
  bool pulled = co_await pullTable(pull, context);
  for (auto& [links, mapName] : linkTables_) {
    // Link tables are pulled only while every earlier pull succeeded, and one failure skips the
    // rest.
    if (pulled) pulled = co_await links->pull(ctx_.backend, userId, &lastPullChanged_);
  }
  co_return pulled;
}

Result<int64_t> RecordStore::commit(const std::function<Result<void>()>& localWrite,
                                    const std::vector<QueuedChange>& changes) {
  auto ids = ctx_.queue.writeLocalAndQueueAll(localWrite, changes);
  if (!ids) return tl::unexpected(ids.error());
  // The id of the first queued change is returned, which is the record's own entry in createRecord
  // and changeRecord. If the queue returned no ids, the result is 0.
  return ids->empty() ? int64_t{0} : ids->front();
}

asio::awaitable<void> RecordStore::fetchAndMerge() {
  // A pull already running makes this call return at once, so pulls never overlap.
  if (pulling_) co_return;
  std::vector<json> local;
  // Local records are shown before the online check, so the list appears even offline.
  co_await loadLocal(&local);
  if (!ctx_.backend.isOnline()) co_return;
  pulling_ = true;
  // The destructor clears pulling_ on every exit from this frame, including an exception.
  struct Lowered {
    bool& flag;
    ~Lowered() { flag = false; }
  } lowered{pulling_};
  // Awaited on its own line: g++ 12 miscompiles co_await inside a short-circuit condition.
  bool pulled = co_await pullRecords(&local);
  // The state is reloaded only when the pull succeeded and actually changed data.
  if (pulled && lastPullChanged_) reloadLocal();
}

asio::awaitable<void> RecordStore::loadLocal(std::vector<json>* read) {
  state_.setError(nullptr);
  auto records = ownRecords();
  if (!records) {
    failWith(records.error());
    co_return;
  }
  if (read) *read = *records;
  // Loading is published as true only when the local table is empty, then reset after showing. An
  // empty table therefore gives two publications, and a filled one gives one.
  if (records->empty()) {
    state_.setLoading(true);
    state_.publish();
  }
  showRecords(std::move(*records));
  state_.setLoading(false);
  state_.publish();
}

asio::awaitable<Result<void>> RecordStore::softDelete(std::string id,
                                                      std::vector<std::string> stampedFields,
                                                      QueuedChange audit) {
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  std::string deletedAt = ctx_.clock.isoNow();
  // Only id and deleted_at travel in the queued change. Locally, deleted_at, synced false and each
  // stamped field all get the same instant.
  json data = {{"id", id}, {"deleted_at", deletedAt}};
  json changes = {{"deleted_at", deletedAt}, {"synced", false}};
  for (const auto& field : stampedFields) changes[field] = deletedAt;
  // The deletion and its audit entry are committed together with the local update.
  std::vector<QueuedChange> entries{{spec_.entityType, id, "delete", data, userId},
                                    std::move(audit)};
  auto entryId = commit(
      [&]() -> Result<void> {
        auto updated = ctx_.db.update(spec_.table, id, changes);
        if (!updated) return tl::unexpected(updated.error());
        return {};
      },
      entries);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  state_.remove(id);
  state_.publish();
  // The send is not awaited, so the caller gets success once the local write and queue succeed.
  co_await sendRecord(id, *entryId, data, false);
  co_return Result<void>{};
}

asio::awaitable<Result<void>> RecordStore::hardDelete(std::string id) {
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  json data = {{"id", id}};
  std::vector<QueuedChange> entries{{spec_.entityType, id, "delete", data, userId}};
  // The local row is removed outright, and only the id is queued.
  auto entryId = commit([&] { return ctx_.db.remove(spec_.table, json(id)); }, entries);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  state_.remove(id);
  state_.publish();
  co_await sendRecord(id, *entryId, data, false);
  co_return Result<void>{};
}

asio::awaitable<Result<json>> RecordStore::createRecord(json record,
                                                        std::vector<QueuedChange> extra,
                                                        bool wait) {
  std::string id = idOf(record);
  // The create entry goes first, so commit returns its id and sendRecord waits for that entry. Its
  // user comes from the record, not the session.
  extra.insert(extra.begin(),
               QueuedChange{spec_.entityType, id, "create", record, textOf(record, "user_id")});
  auto entryId = commit(
      [&]() -> Result<void> {
        auto added = ctx_.db.add(spec_.table, record);
        if (!added) return tl::unexpected(added.error());
        return {};
      },
      extra);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  state_.upsert(record);
  state_.publish();
  co_return co_await sendRecord(id, *entryId, record, wait);
}

asio::awaitable<Result<json>> RecordStore::changeRecord(json record,
                                                        std::vector<QueuedChange> extra,
                                                        bool wait) {
  std::string id = idOf(record);
  // The update entry is placed first for the same reason as in createRecord.
  extra.insert(extra.begin(), QueuedChange{spec_.entityType, id, "update", record, currentUser()});
  auto entryId = commit([&] { return ctx_.db.put(spec_.table, record); }, extra);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  state_.upsert(record);
  state_.publish();
  co_return co_await sendRecord(id, *entryId, record, wait);
}

asio::awaitable<Result<void>> RecordStore::changeRecords(std::vector<json> records,
                                                         std::vector<QueuedChange> extra) {
  if (records.empty()) co_return Result<void>{};
  std::vector<QueuedChange> entries;
  for (const auto& record : records) {
    entries.push_back({spec_.entityType, idOf(record), "update", record, currentUser()});
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  auto entryId = commit(
      [&]() -> Result<void> {
        for (const auto& record : records) {
          // The first failed put stops the loop and returns its error to commit.
          if (auto put = ctx_.db.put(spec_.table, record); !put) return put;
        }
        return {};
      },
      entries);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  for (const auto& record : records) state_.upsert(record);
  state_.publish();
  // Every queued change of this type is sent, not only these records.
  co_await sendAllQueued();
  co_return Result<void>{};
}

asio::awaitable<Result<void>> RecordStore::softDeleteAll(std::vector<std::string> ids) {
  if (ids.empty()) co_return Result<void>{};
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  std::string deletedAt = ctx_.clock.isoNow();
  std::vector<QueuedChange> entries;
  for (const auto& id : ids) {
    entries.push_back(
        {spec_.entityType, id, "delete", {{"id", id}, {"deleted_at", deletedAt}}, userId});
  }
  // Bulk deletion also stamps updated_at with the deletion time.
  json changes = {{"deleted_at", deletedAt}, {"updated_at", deletedAt}, {"synced", false}};
  auto entryId = commit(
      [&]() -> Result<void> {
        for (const auto& id : ids) {
          if (auto updated = ctx_.db.update(spec_.table, id, changes); !updated) {
            return tl::unexpected(updated.error());
          }
        }
        return {};
      },
      entries);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  for (const auto& id : ids) state_.remove(id);
  state_.publish();
  co_await sendAllQueued();
  co_return Result<void>{};
}

asio::awaitable<void> RecordStore::replayQueued() {
  // This replays the store's queued changes, then reloads so replay results reach the published
  // state.
  co_await ctx_.engine.replay(ReplayScope::ofTypes(spec_.entityType));
  reloadLocal();
}

asio::awaitable<void> RecordStore::sendAllQueued() {
  if (!ctx_.backend.isOnline()) co_return;
  co_await ctx_.engine.replay(ReplayScope::ofTypes(spec_.entityType));
}

asio::awaitable<Result<json>> RecordStore::sendQueued(std::string id, int64_t entryId) {
  ReplayReport report = co_await ctx_.engine.replay(ReplayScope::ofRecord(spec_.entityType, id));
  auto outcome = report.outcomes.find(entryId);
  // A missing outcome means the engine did not replay this entry in this run, and it stays queued.
  if (outcome == report.outcomes.end()) {
    co_return fail(ErrorCode::kBackend, "The change waits for an earlier one to be sent");
  }
  co_return outcome->second;
}

asio::awaitable<Result<json>> RecordStore::sendRecord(const std::string& id, int64_t entryId,
                                                      json record, bool wait) {
  // Offline, the record is returned as written locally, and its change waits in the queue.
  if (!ctx_.backend.isOnline()) co_return record;
  if (wait) {
    auto sent = co_await sendQueued(id, entryId);
    if (!sent) co_return tl::unexpected(failWith(sent.error()));
    // When waiting, the locally stored row is returned, since keepReplayedRow may have stored the
    // backend's answer. The passed record is used if the row is gone.
    auto stored = ctx_.db.get(spec_.table, id);
    if (stored && *stored) co_return **stored;
    co_return record;
  }
  auto executor = co_await asio::this_coro::executor;
  // The area is copied into the completion handler, which does not capture this. Failures there
  // are only logged, and a refused change stays queued.
  std::string area = spec_.area;
  asio::co_spawn(executor, sendQueued(id, entryId),
                 [area](std::exception_ptr failure, Result<json> sent) {
                   try {
                     if (failure) std::rethrow_exception(failure);
                     if (!sent) {
                       std::cerr << "[" << area
                                 << "] change kept in the queue: " << sent.error().message << "\n";
                     }
                   } catch (const std::exception& e) {
                     std::cerr << "[" << area << "] background write failed: " << e.what() << "\n";
                   }
                 });
  co_return record;
}

void RecordStore::keepReplayedRow(const QueueEntry& entry, const json& row) {
  auto local = ctx_.db.get(spec_.table, entry.entityId);
  if (!local || !*local) return;
  if (entry.operation == "delete") {
    // A later deletion with a different deleted_at owns the record now, so this answer is ignored.
    if (textOf(**local, "deleted_at") != textOf(entry.data, "deleted_at")) return;
    // Only deleted_at travels: the device keeps the backend's row (its version and content),
    // not a local version the backend never received.
    json stored = row.is_object() ? spec_.fromBackend(row) : **local;
    stored["synced"] = true;
    ctx_.db.put(spec_.table, stored);
    return;
  }
  // A record changed again since this entry keeps its newer local state (an unversioned record
  // is told by its change time).
  bool changedSince = recordVersion(**local) > recordVersion(entry.data) ||
                      textOf(**local, "updated_at") > textOf(entry.data, "updated_at");
  // A record deleted locally since this entry is not overwritten by an edit's answer.
  if (changedSince || isDeleted(**local)) return;
  json stored = row.is_object() ? spec_.fromBackend(row) : **local;
  stored["synced"] = true;
  if (!ctx_.db.put(spec_.table, stored)) return;
  // The stored row is published only when it belongs to the signed-in user.
  if (textOf(stored, "user_id") != currentUser()) return;
  // The answer may be a row deleted elsewhere meanwhile (an edit never undoes a deletion):
  // the record and the links to it leave the published state.
  if (isDeleted(stored)) {
    reloadVisible();
  } else {
    state_.upsert(stored);
  }
}

asio::awaitable<Result<void>> RecordStore::resolveConflict(const Conflict& conflict,
                                                           bool keepLocal) {
  // After resolution, the store reloads from the local table and publishes, so the chosen version
  // reaches listeners.
  auto resolved = resolveRecordConflict(conflict, keepLocal, spec_.table, ctx_);
  if (!resolved) co_return tl::unexpected(failWith(resolved.error()));
  reloadLocal();
  co_return Result<void>{};
}

}  // namespace quill
