// The sync queue over the local table `syncQueue` (see sync_queue.h). Event loop only.
#include "sync/sync_queue.h"

#include <algorithm>

#include "quill/local_db.h"
#include "quill/records.h"

namespace quill {

json QueueEntry::toRecord() const {
  json record = {{"entity_type", entityType}, {"entity_id", entityId}, {"operation", operation},
                 {"data", data}, {"timestamp", timestamp}, {"retry_count", retryCount}};
  if (id != 0) record["id"] = id;
  return record;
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
  return entry;
}

SyncQueue::SyncQueue(LocalDb& db) : db_(db) {}

Result<int64_t> SyncQueue::add(const std::string& entityType, const std::string& entityId,
                               const std::string& operation, const json& data) {
  QueueEntry entry{0, entityType, entityId, operation, data, nowIso(), 0};
  auto key = db_.add(kTable, entry.toRecord());
  if (!key) return tl::unexpected(key.error());
  return key->get<int64_t>();
}

Result<int64_t> SyncQueue::writeLocalAndQueue(const std::function<Result<void>()>& localWrite,
                                              const std::string& entityType,
                                              const std::string& entityId,
                                              const std::string& operation, const json& data) {
  int64_t id = 0;
  auto committed = db_.transaction([&]() -> Result<void> {
    if (auto written = localWrite(); !written) return written;
    auto queued = add(entityType, entityId, operation, data);
    if (!queued) return tl::unexpected(queued.error());
    id = *queued;
    return {};
  });
  if (!committed) return tl::unexpected(committed.error());
  return id;
}

Result<std::vector<QueueEntry>> SyncQueue::list(const std::string& entityType) {
  auto records = db_.where(kTable, "entity_type", {json(entityType)});
  if (!records) return tl::unexpected(records.error());
  std::vector<QueueEntry> entries;
  entries.reserve(records->size());
  for (const auto& record : *records) entries.push_back(QueueEntry::fromRecord(record));
  std::sort(entries.begin(), entries.end(),
            [](const QueueEntry& a, const QueueEntry& b) { return a.id < b.id; });
  return entries;
}

Result<void> SyncQueue::remove(int64_t id) { return db_.remove(kTable, json(id)); }

Result<void> SyncQueue::raiseRetryCount(const QueueEntry& entry) {
  auto updated = db_.update(kTable, json(entry.id), {{"retry_count", entry.retryCount + 1}});
  if (!updated) return tl::unexpected(updated.error());
  return {};
}

Result<int64_t> SyncQueue::count() { return db_.count(kTable); }

}  // namespace quill
