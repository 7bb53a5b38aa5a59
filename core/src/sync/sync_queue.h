// SyncQueue is the list of changes waiting for the backend, kept in the local table `syncQueue`
// (entries {id, entity_type, entity_id, operation, data, timestamp, retry_count}, id assigned by
// the database in queue order). writeLocalAndQueue() is the one way a store commits a local
// change together with its entry. Not thread-safe: the Workspace's event loop only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class LocalDb;

struct QueueEntry {
  int64_t id = 0;
  std::string entityType;  // "note", "task", ...
  std::string entityId;
  std::string operation;   // "create", "update" or "delete"
  json data;
  std::string timestamp;
  int retryCount = 0;

  json toRecord() const;  // without `id` when it is 0 (not yet stored)
  static QueueEntry fromRecord(const json& record);
};

class SyncQueue {
 public:
  static constexpr const char* kTable = "syncQueue";

  explicit SyncQueue(LocalDb& db);

  // Queues a change (retry count 0, timestamp now); returns the entry's id.
  Result<int64_t> add(const std::string& entityType, const std::string& entityId,
                      const std::string& operation, const json& data);
  // Runs `localWrite` and queues the change in one transaction: both commit or neither does.
  Result<int64_t> writeLocalAndQueue(const std::function<Result<void>()>& localWrite,
                                     const std::string& entityType, const std::string& entityId,
                                     const std::string& operation, const json& data);
  // The entries of one entity type in queue order.
  Result<std::vector<QueueEntry>> list(const std::string& entityType);
  Result<void> remove(int64_t id);
  // Writes the entry back with retry_count + 1.
  Result<void> raiseRetryCount(const QueueEntry& entry);
  Result<int64_t> count();

 private:
  LocalDb& db_;
};

}  // namespace quill
