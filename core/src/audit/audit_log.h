// The audit trail of note and task changes: each change yields an "audit_log" queue entry
// written in the same local transaction as the change itself, so an entry made offline is sent
// later instead of being lost. Values are masked before they are queued: sensitive keys
// ("password", "api_key", "secret", "token", "credit_card") at every depth become "[REDACTED]",
// and note bodies are recorded as their length and SHA-256 digest, never in clear.
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>

#include "env/clock.h"
#include "quill/json.h"
#include "sync/replay_policy.h"
#include "sync/sync_queue.h"

namespace quill {

struct AuditChange {
  std::string action;      // "create", "update" or "delete"
  std::string entityType;  // "note" or "task"
  std::string entityId;
  json oldValues;  // null when absent
  json newValues;  // null when absent
  json metadata;   // null: an empty object
};

// `values` with sensitive keys masked at every depth and "content"/"content_blocks" bodies
// replaced by {length, sha256}.
json maskAuditValues(const json& values);
// Keys of `newer` whose JSON differs from `older`'s, in `newer`'s (sorted) order, then keys
// of `older` that `newer` lacks.
json changedFields(const json& older, const json& newer);
// The queue entry that records one change for `userId`.
QueuedChange auditEntry(const AuditChange& change, const std::string& userId,
                        const std::string& userAgent, const Clock& clock);
// The replay policy of "audit_log" entries (table audit_logs, create only).
ReplayPolicy auditReplayPolicy();

}  // namespace quill
