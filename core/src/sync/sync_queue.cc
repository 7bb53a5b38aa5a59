// The sync queue over the local table `syncQueue` (see sync_queue.h). Event loop only.
#include "sync/sync_queue.h"

#include <algorithm>

#include "quill/local_db.h"
#include "stores/record_helpers.h"

namespace quill {

json QueueEntry::toRecord() const {
  json record = {{"entity_type", entityType}, {"entity_id", entityId},
                 {"operation", operation},    {"data", data},
                 {"timestamp", timestamp},    {"retry_count", retryCount},
                 {"user_id", userId},         {"state", state}};
  // last_error is written only when there is a message, so entries that were never refused carry
  // no such field.
  if (!lastError.empty()) record["last_error"] = lastError;
  // Without an id, the database assigns the next key on add(), which gives queue order.
  if (id != 0) record["id"] = id;
  return record;
}

// Lookup order: data.title, then data.name, then new_values' title or name, then old_values'.
// Example: data {new_values:{name:"X"}} gives "X"; if none of these is found, the entity id is
// used.
std::string QueueEntry::displayName() const {
  // A record's title or name; for an audit entry, that of the record it is about.
  auto nameIn = [](const json& record) {
    if (!record.is_object()) return std::string();
    std::string name = textOf(record, "title");
    return name.empty() ? textOf(record, "name") : name;
  };
  std::string name = nameIn(data);
  for (const char* values : {"new_values", "old_values"}) {
    // The loop stops looking once a name is found, so new_values wins over old_values. The
    // is_object() check keeps contains() away from non-object data.
    if (name.empty() && data.is_object() && data.contains(values)) name = nameIn(data[values]);
  }
  return name.empty() ? entityId : name;
}

QueueEntry QueueEntry::fromRecord(const json& record) {
  QueueEntry entry;
  entry.id = record.value("id", int64_t{0});
  entry.entityType = record.value("entity_type", "");
  entry.entityId = record.value("entity_id", "");
  entry.operation = record.value("operation", "");
  entry.data = record.value("data", json());
  entry.timestamp = record.value("timestamp", "");
  entry.retryCount = record.value("retry_count", 0);
  // Fields missing from the record take the defaults here; a record without a state reads as
  // "pending".
  entry.state = record.value("state", "pending");
  entry.lastError = record.value("last_error", "");
  // Entries queued before owners were recorded belong to the owner of their data.
  entry.userId = record.value("user_id", "");
  if (entry.userId.empty() && entry.data.is_object())
    entry.userId = entry.data.value("user_id", "");
  return entry;
}

SyncQueue::SyncQueue(LocalDb& db, const Clock& clock) : db_(db), clock_(clock) {}

void SyncQueue::changed() const {
  if (listener_) listener_();
}

Result<int64_t> SyncQueue::add(const QueuedChange& change) {
  QueueEntry entry;
  entry.entityType = change.entityType;
  entry.entityId = change.entityId;
  entry.operation = change.operation;
  entry.data = change.data;
  entry.timestamp = clock_.isoNow();
  entry.userId = change.userId;
  // The record has no id, so the key comes back from the database; the listener is told only after
  // the add succeeds.
  auto key = db_.add(kTable, entry.toRecord());
  if (!key) return tl::unexpected(key.error());
  changed();
  return key->get<int64_t>();
}

Result<int64_t> SyncQueue::writeLocalAndQueue(const std::function<Result<void>()>& localWrite,
                                              const QueuedChange& change) {
  auto ids = writeLocalAndQueueAll(localWrite, {change});
  if (!ids) return tl::unexpected(ids.error());
  // On success, one change yields exactly one id, so front() exists.
  return ids->front();
}

Result<std::vector<int64_t>> SyncQueue::writeLocalAndQueueAll(
    const std::function<Result<void>()>& localWrite, const std::vector<QueuedChange>& changes) {
  std::vector<int64_t> ids;
  // The local write runs first; if it fails, no change is queued. The first failing add returns
  // its error, so the transaction does not commit any of them.
  auto committed = db_.transaction([&]() -> Result<void> {
    if (auto written = localWrite(); !written) return written;
    for (const auto& change : changes) {
      auto queued = add(change);
      if (!queued) return tl::unexpected(queued.error());
      ids.push_back(*queued);
    }
    return {};
  });
  if (!committed) return tl::unexpected(committed.error());
  return ids;
}

namespace {

// Entries from stored records, in queue order.
std::vector<QueueEntry> inQueueOrder(const std::vector<json>& records) {
  std::vector<QueueEntry> entries;
  entries.reserve(records.size());
  for (const auto& record : records) entries.push_back(QueueEntry::fromRecord(record));
  // Ids are assigned in queue order, so sorting by id restores it. Example: stored ids 7, 3, 5
  // come back as 3, 5, 7.
  std::sort(entries.begin(), entries.end(),
            [](const QueueEntry& a, const QueueEntry& b) { return a.id < b.id; });
  return entries;
}

}  // namespace

Result<void> SyncQueue::adoptOwnerlessEntries() {
  // The flag makes adoption run once per SyncQueue. It is set only after every rewrite succeeds,
  // so a failure is tried again on the next call.
  if (ownersAdopted_) return {};
  auto ownerless = db_.filter(kTable, [](const json& record) {
    auto owner = record.find("user_id");
    return owner == record.end() || !owner->is_string();
  });
  if (!ownerless) return tl::unexpected(ownerless.error());
  for (const auto& record : *ownerless) {
    // fromRecord takes the owner from data.user_id. If data has none, an empty string is written;
    // that is a string, so the filter does not pick the entry again.
    if (auto written = db_.put(kTable, QueueEntry::fromRecord(record).toRecord()); !written) {
      return written;
    }
  }
  ownersAdopted_ = true;
  return {};
}

Result<std::vector<QueueEntry>> SyncQueue::entriesOf(const std::string& userId) {
  if (auto adopted = adoptOwnerlessEntries(); !adopted) return tl::unexpected(adopted.error());
  // Adoption runs first, so the user_id index also finds entries written before owners were
  // recorded.
  auto records = db_.where(kTable, "user_id", {json(userId)});
  if (!records) return tl::unexpected(records.error());
  return inQueueOrder(*records);
}

Result<SyncQueue::Counts> SyncQueue::countsOf(const std::string& userId) {
  if (auto adopted = adoptOwnerlessEntries(); !adopted) return tl::unexpected(adopted.error());
  auto all = db_.countWhere(kTable, "user_id", json(userId));
  if (!all) return tl::unexpected(all.error());
  auto failed = db_.countWhere(kTable, "[user_id+state]", json::array({userId, "failed"}));
  if (!failed) return tl::unexpected(failed.error());
  // Pending is derived as all minus failed. Example: 5 entries with 2 failed give {3, 2}.
  return Counts{*all - *failed, *failed};
}

Result<std::vector<QueueEntry>> SyncQueue::failedEntriesOf(const std::string& userId) {
  if (auto adopted = adoptOwnerlessEntries(); !adopted) return tl::unexpected(adopted.error());
  auto records = db_.where(kTable, "[user_id+state]", {json::array({userId, "failed"})});
  if (!records) return tl::unexpected(records.error());
  return inQueueOrder(*records);
}

Result<std::vector<QueueEntry>> SyncQueue::list(const std::string& entityType) {
  // No adoption and no owner filter here: every account's entries of the type are returned.
  auto records = db_.where(kTable, "entity_type", {json(entityType)});
  if (!records) return tl::unexpected(records.error());
  return inQueueOrder(*records);
}

Result<std::optional<QueueEntry>> SyncQueue::get(int64_t id) {
  auto record = db_.get(kTable, json(id));
  if (!record) return tl::unexpected(record.error());
  // An empty optional means no entry has this id; a database failure comes back as the error
  // instead.
  if (!*record) return std::optional<QueueEntry>{};
  return std::optional<QueueEntry>{QueueEntry::fromRecord(**record)};
}

Result<void> SyncQueue::remove(int64_t id) {
  auto removed = db_.remove(kTable, json(id));
  if (removed) changed();
  return removed;
}

Result<int64_t> SyncQueue::removeEntriesOf(const std::string& userId) {
  auto entries = entriesOf(userId);
  if (!entries) return tl::unexpected(entries.error());
  std::vector<json> keys;
  keys.reserve(entries->size());
  for (const auto& entry : *entries) keys.push_back(entry.id);
  // With nothing to remove, it returns 0 without touching the database or the listener.
  if (keys.empty()) return 0;
  auto removed = db_.bulkRemove(kTable, keys);
  if (!removed) return tl::unexpected(removed.error());
  changed();
  return static_cast<int64_t>(keys.size());
}

Result<void> SyncQueue::rewrite(const QueueEntry& entry) {
  // put() replaces the stored record with the same id; it relies on the entry having come from the
  // queue.
  auto written = db_.put(kTable, entry.toRecord());
  if (written) changed();
  return written;
}

Result<void> SyncQueue::countFailure(const QueueEntry& entry, const std::string& message) {
  QueueEntry counted = entry;
  counted.retryCount += 1;
  // The entry stays pending. Only markFailed() changes the state, and it also adds one to
  // retry_count.
  counted.lastError = message;
  return rewrite(counted);
}

Result<void> SyncQueue::markFailed(const QueueEntry& entry, const std::string& message) {
  QueueEntry failed = entry;
  failed.retryCount += 1;
  failed.state = "failed";
  failed.lastError = message;
  return rewrite(failed);
}

Result<void> SyncQueue::retry(const QueueEntry& entry) {
  QueueEntry again = entry;
  // lastError is kept, so a retried entry still shows its last refusal until it is refused again.
  again.retryCount = 0;
  again.state = "pending";
  return rewrite(again);
}

Result<int64_t> SyncQueue::count() { return db_.count(kTable); }

Result<void> SyncQueue::atomically(const std::function<Result<void>()>& body) {
  return db_.transaction(body);
}

Result<void> SyncQueue::clear() {
  // Removes every account's entries at once; the listener is told only when the clear succeeds.
  auto cleared = db_.clear(kTable);
  if (cleared) changed();
  return cleared;
}

}  // namespace quill
