// SyncQueue is the list of changes waiting for the backend, kept in the local table `syncQueue`
// (entries {id, entity_type, entity_id, operation, data, timestamp, retry_count, user_id, state},
// id assigned by the database in queue order). Each entry belongs to the account that queued it
// and is replayed only under that account. `state` is "pending" or, after its fourth permanent
// refusal, "failed" (kept, shown, and retried or discarded by the user). writeLocalAndQueue() is
// the one way a store commits a local change together with its entry.
// Not thread-safe: the Workspace's event loop only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "env/clock.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class LocalDb;

struct QueueEntry {
  int64_t id = 0;
  std::string entityType;  // "note", "folder", "note_folder", ...
  std::string entityId;
  std::string operation;  // "create", "update" or "delete"
  json data;
  std::string timestamp;
  int retryCount = 0;
  std::string userId;             // the account that queued it
  std::string state = "pending";  // "pending" or "failed"
  std::string lastError;          // the last refusal's message

  bool failed() const { return state == "failed"; }
  // What the user knows the entry by: the record's title or name when it carries one, else
  // the entity id.
  std::string displayName() const;
  json toRecord() const;  // without `id` when it is 0 (not yet stored)
  static QueueEntry fromRecord(const json& record);
};

// What a store asks to queue.
struct QueuedChange {
  std::string entityType;
  std::string entityId;
  std::string operation;
  json data;
  std::string userId;
};

class SyncQueue {
 public:
  static constexpr const char* kTable = "syncQueue";

  SyncQueue(LocalDb& db, const Clock& clock);

  // Queues a change (retry count 0, timestamp now, state pending); returns the entry's id.
  Result<int64_t> add(const QueuedChange& change);
  // Runs `localWrite` and queues the change in one transaction: both commit or neither does.
  Result<int64_t> writeLocalAndQueue(const std::function<Result<void>()>& localWrite,
                                     const QueuedChange& change);
  // As above with several changes (a record and its links) in one transaction.
  Result<std::vector<int64_t>> writeLocalAndQueueAll(
      const std::function<Result<void>()>& localWrite, const std::vector<QueuedChange>& changes);

  // Every entry of one account, in queue order (pending and failed).
  Result<std::vector<QueueEntry>> entriesOf(const std::string& userId);
  // How many entries of one account are pending and failed, counted by index without reading
  // them (the status shown after every change).
  struct Counts {
    int64_t pending = 0;
    int64_t failed = 0;
  };
  Result<Counts> countsOf(const std::string& userId);
  // The failed entries of one account, in queue order.
  Result<std::vector<QueueEntry>> failedEntriesOf(const std::string& userId);
  // The entries of one entity type in queue order (every account).
  Result<std::vector<QueueEntry>> list(const std::string& entityType);
  Result<std::optional<QueueEntry>> get(int64_t id);
  Result<void> remove(int64_t id);
  // Removes every entry of one account (pending and failed) in one transaction, joining the
  // caller's when there is one; the number removed. Other accounts' entries stay.
  Result<int64_t> removeEntriesOf(const std::string& userId);
  // Writes the entry back with retry_count + 1 and the refusal's message.
  Result<void> countFailure(const QueueEntry& entry, const std::string& message);
  // Marks the entry failed (kept until the user retries or discards it).
  Result<void> markFailed(const QueueEntry& entry, const std::string& message);
  // Makes a failed entry pending again with retry_count 0.
  Result<void> retry(const QueueEntry& entry);
  Result<int64_t> count();
  // Runs `body` in one local transaction (queue changes and record changes together).
  Result<void> atomically(const std::function<Result<void>()>& body);
  Result<void> clear();

  // Called after every change of the queue (add, remove, count, state).
  void onChange(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  Result<void> rewrite(const QueueEntry& entry);
  // Once per run: entries queued before owners were recorded get the owner of their data written
  // into them, so the owner index finds them.
  Result<void> adoptOwnerlessEntries();
  void changed() const;

  LocalDb& db_;
  const Clock& clock_;
  std::function<void()> listener_;
  bool ownersAdopted_ = false;
};

}  // namespace quill
