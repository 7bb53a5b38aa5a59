// What a pull does with one backend row, given the local record and the record's pending queue
// entries: the one rule every store's pull follows. A record with unsynced changes or a pending
// deletion is never replaced; when the backend's row changed since the base of those changes
// (an edit made on another device), the user is asked to choose. Pure functions; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quill/json.h"
#include "sync/sync_queue.h"

namespace quill {

enum class PullDecision {
  kTake,      // store the backend row locally (synced)
  kKeep,      // keep the local record as it is
  kConflict,  // keep the local record and ask the user which version wins
};

// `local` is null when the record is not stored locally; `pending` holds the record's queue
// entries in queue order (failed ones included).
PullDecision decidePull(const json* local, const json& remote,
                        const std::vector<QueueEntry>& pending);

}  // namespace quill

namespace quill {

struct PullPlan {
  std::vector<json> put;            // backend rows to store locally
  std::vector<std::string> remove;  // synced local records the backend no longer has
  std::vector<json> conflicts;      // backend rows that changed under a local unsynced edit
};

// The whole pull of one table: `local` the account's local records, `remote` the backend's rows
// in local form, `pending` the queue entries per record id. Synced local records missing from a
// non-empty backend answer are removed (an empty answer removes nothing).
PullPlan planPull(const std::vector<json>& local, const std::vector<json>& remote,
                  const std::map<std::string, std::vector<QueueEntry>>& pending);

}  // namespace quill
