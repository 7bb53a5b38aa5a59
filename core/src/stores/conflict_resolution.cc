// The conflict choice for one record (see conflict_resolution.h). Event loop only.
#include "stores/conflict_resolution.h"

#include <algorithm>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "sync/sync_queue.h"

namespace quill {

// The local record and the queued entries of the conflict's type are read first. Then, in one
// transaction, every queued change this user has for the entity is dropped, and either the remote
// row is stored (marked synced) or the local row is written newer and queued again.
Result<void> resolveRecordConflict(const Conflict& conflict, bool keepLocal,
                                   const std::string& localTable, const StoreContext& context) {
  std::string userId = context.backend.auth().currentUserId();
  if (userId.empty()) return fail(ErrorCode::kNotAuthenticated, "User not authenticated");
  auto local = context.db.get(localTable, conflict.entityId);
  if (!local) return tl::unexpected(local.error());
  auto entries = context.queue.list(conflict.type);
  if (!entries) return tl::unexpected(entries.error());
  return context.queue.atomically([&]() -> Result<void> {
    for (const auto& entry : *entries) {
      if (entry.entityId != conflict.entityId || entry.userId != userId) continue;
      if (auto removed = context.queue.remove(entry.id); !removed) return removed;
    }
    // With "Keep Local" but no local row left, the remote row is stored instead.
    if (!keepLocal || !*local) {
      json remote = conflict.remoteData;
      remote["synced"] = true;
      return context.db.put(localTable, remote);
    }
    json record = **local;
    // The version is set one past the higher of the two. For example, local 4 and remote 6 give 7,
    // so the queued update is newer than the backend's row.
    record["version"] = std::max(recordVersion(record), recordVersion(conflict.remoteData)) + 1;
    record["updated_at"] = context.clock.isoNow();
    record["synced"] = false;
    if (auto put = context.db.put(localTable, record); !put) return put;
    // A record marked deleted is queued as a delete, anything else as an update.
    std::string operation = isDeleted(record) ? "delete" : "update";
    auto queued = context.queue.add({conflict.type, conflict.entityId, operation, record, userId});
    if (!queued) return tl::unexpected(queued.error());
    return {};
  });
}

}  // namespace quill
