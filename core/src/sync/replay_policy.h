// ReplayPolicy is what a store registers for one entity type so the replay engine can send its
// queued entries: the backend table, how an entry becomes a request, what a refusal means and
// what to do once the backend took it. Built once at wiring time; used on the event loop.
#pragma once

#include <functional>
#include <string>

#include "quill/json.h"
#include "sync/sync_queue.h"

namespace quill {

enum class DeletionKind {
  kSoft,  // PATCH deleted_at on the row; a deletion that matches no row is a failure
  kHard,  // DELETE the row by id; a row already gone counts as done (a repeated request)
};

struct ReplayPolicy {
  std::string entityType;  // "note"; an entry's entity_id is the record's backend id
  std::string table;       // backend table written: "notes"
  // Counted: a permanent refusal raises retry_count and the fourth marks the entry failed.
  // Not counted: the entry stays as it is and is tried again at the next run.
  bool counted = true;
  DeletionKind deletion = DeletionKind::kSoft;
  // The row sent for a "create" or "update" entry (an upsert keyed by id, so a repeated
  // request changes nothing). Default: the entry's data in backend form without deleted_at,
  // so a queued edit never undoes a deletion made elsewhere.
  std::function<json(const QueueEntry&)> upsertRow;
  // Called after the backend took the entry, with the row it answered (null for a hard
  // deletion). Default: nothing.
  std::function<void(const QueueEntry&, const json& row)> onReplayed;
  // Versioned records: before an "update" is sent, the backend's row is read (one request per
  // batch) and a row changed elsewhere since the base of the local edit raises a conflict
  // instead of being overwritten. `fromBackend` turns the row into the local form for the
  // conflict. Empty: no check.
  std::function<json(const json& row)> fromBackend;
  // Called once after each group of entries the backend took (to publish once). Default: none.
  std::function<void()> afterBatch;
  // Whether the fourth refusal shows the failure toast (not for the audit trail).
  bool toastOnFailure = true;
  // Best-effort entries (notices to other users): a permanent refusal removes the entry at
  // once instead of counting it; nothing is shown.
  bool dropOnRefusal = false;
  // The record's name in the failure toast. Default: the data's `title` or `name`, else the id.
  std::function<std::string(const QueueEntry&)> displayName;
};

}  // namespace quill
