// Pulling one backend table into the local table (see table_pull.h). Event loop only.
#include "stores/table_pull.h"

#include <map>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "quill/local_db.h"
#include "stores/merge_rules.h"
#include "stores/record_helpers.h"
#include "sync/conflicts.h"
#include "sync/sync_queue.h"

namespace quill {

boost::asio::awaitable<bool> pullTable(const PullSpec& spec, PullContext context) {
  std::string userId = context.backend.auth().currentUserId();
  // Gives up before any read when nobody is signed in or the client is offline. The id is kept so
  // a sign-in change across the await can be caught.
  if (userId.empty() || !context.backend.isOnline()) co_return false;
  PostgrestQuery query = context.backend.from(spec.remoteTable);
  query.select("*");
  if (spec.narrow) spec.narrow(query);
  BackendResult rows = co_await query.execute();
  if (rows.error || !rows.data.is_array()) co_return false;
  // If the account changed while the query ran, its rows must not reach the new account's table,
  // so the pull is abandoned.
  if (context.backend.auth().currentUserId() != userId) co_return false;

  std::vector<json> remote;
  remote.reserve(rows.data.size());
  for (const auto& row : rows.data) {
    // Rows of any other user_id are dropped, even though the backend returned them.
    if (textOf(row, "user_id") == userId) remote.push_back(spec.fromBackend(row));
  }
  Result<std::vector<json>> readLocal = std::vector<json>{};
  // The table is read only when the caller passed no records; otherwise readLocal stays an empty
  // success so the check below passes.
  if (!context.local) readLocal = context.db.allForUser(spec.localTable, userId);
  auto entries = context.queue.entriesOf(userId);
  if (!readLocal || !entries) co_return false;
  const std::vector<json>& local = context.local ? *context.local : *readLocal;
  std::map<std::string, std::vector<QueueEntry>> pending;
  for (auto& entry : *entries) {
    // This entity type's queue entries, grouped by record id, show planPull which records are
    // unsynced or pending deletion.
    if (entry.entityType == spec.entityType) pending[entry.entityId].push_back(std::move(entry));
  }
  PullPlan plan = planPull(local, remote, pending);
  // Puts and removals run in one transaction; a failure returns false without setting changed.
  auto written = context.db.transaction([&]() -> Result<void> {
    if (auto put = context.db.bulkPut(spec.localTable, plan.put); !put) return put;
    std::vector<json> keys(plan.remove.begin(), plan.remove.end());
    return context.db.bulkRemove(spec.localTable, keys);
  });
  if (!written) co_return false;
  if (context.changed && (!plan.put.empty() || !plan.remove.empty())) *context.changed = true;
  std::map<std::string, const json*> localById;
  for (const auto& record : local) localById[idOf(record)] = &record;
  for (const auto& row : plan.conflicts) {
    // A conflicting row with no local record of that id reports version 0.
    const json* mine = localById[idOf(row)];
    context.conflicts.raiseConflict(spec.entityType, idOf(row), mine ? recordVersion(*mine) : 0,
                                    row);
  }
  co_return true;
}

}  // namespace quill
