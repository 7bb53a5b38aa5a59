// The device's maintenance: queue view and clearing, local figures, local wipe (see
// maintenance_service.h). Event loop only.
#include "maintenance/maintenance_service.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "quill/local_db.h"
#include "stores/store_errors.h"
#include "sync/sync_queue.h"

namespace quill {
namespace {

// Flattens a queue entry into the shape queue() returns. The test shows that "name" is the note's
// title for both the note's entry and its audit entry.
json entryView(const QueueEntry& entry) {
  return {{"id", entry.id},
          {"entity_type", entry.entityType},
          {"entity_id", entry.entityId},
          {"operation", entry.operation},
          {"name", entry.displayName()},
          {"timestamp", entry.timestamp},
          {"retry_count", entry.retryCount},
          {"state", entry.state},
          {"last_error", entry.lastError}};
}

// The size of a file, 0 when it does not exist.
int64_t fileBytes(const std::filesystem::path& file) {
  // Uses the error_code overload so that a missing file, such as a WAL that does not exist yet,
  // gives 0 instead of throwing.
  std::error_code error;
  auto size = std::filesystem::file_size(file, error);
  return error ? 0 : static_cast<int64_t>(size);
}

}  // namespace

const std::vector<std::string>& MaintenanceService::wipedTables() {
  // A function-local static, built on the first call and returned by reference. The sync queue
  // table is one of these tables, so a wipe also empties the queue.
  static const std::vector<std::string> tables = {"tasks",        "notes",
                                                  "folders",      "task_folders",
                                                  "note_folders", SyncQueue::kTable};
  return tables;
}

MaintenanceService::MaintenanceService(LocalDb& db, std::filesystem::path databaseFile,
                                       SyncQueue& queue, BackendClient& backend)
    : db_(db), databaseFile_(std::move(databaseFile)), queue_(queue), backend_(backend) {}

// The sign-in guard shared by queue() and clearQueue(). An empty current user id means nobody is
// signed in.
Result<std::string> MaintenanceService::requireUser() const {
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) return tl::unexpected(notAuthenticated());
  return userId;
}

Result<json> MaintenanceService::queue() {
  auto userId = requireUser();
  if (!userId) return tl::unexpected(userId.error());
  // Reads only this account's entries. Other accounts' entries on the device are left untouched,
  // as the test checks.
  auto entries = queue_.entriesOf(*userId);
  if (!entries) return tl::unexpected(entries.error());
  json views = json::array();
  for (const auto& entry : *entries) views.push_back(entryView(entry));
  return views;
}

Result<json> MaintenanceService::clearQueue() {
  auto userId = requireUser();
  if (!userId) return tl::unexpected(userId.error());
  auto cleared = queue_.removeEntriesOf(*userId);
  if (!cleared) return tl::unexpected(cleared.error());
  // reload_ is optional. Without it the entries are still removed, but nothing is shown again. The
  // test shows a "sync.changed" event with pending 0 following it.
  if (reload_) reload_();
  return json{{"cleared", *cleared}};
}

Result<json> MaintenanceService::localFigures() {
  json tables = json::array();
  // Stops at the first table whose count fails and returns that error, so partial figures are
  // never returned.
  for (const auto& name : LocalDb::tableNames()) {
    auto count = db_.count(name);
    if (!count) return tl::unexpected(count.error());
    tables.push_back({{"name", name}, {"count", *count}});
  }
  // The WAL file sits beside the database, and += adds to the file name rather than adding a path
  // part: /d/app.db gives /d/app.db-wal.
  std::filesystem::path wal = databaseFile_;
  wal += "-wal";
  return json{{"tables", tables}, {"databaseBytes", fileBytes(databaseFile_) + fileBytes(wal)}};
}

Result<void> MaintenanceService::clearLocalData() {
  // All clears run inside one transaction call. The first failing clear ends the loop, and its
  // error is returned from the lambda and then from clearLocalData.
  auto cleared = db_.transaction([this]() -> Result<void> {
    for (const auto& table : wipedTables()) {
      if (auto done = db_.clear(table); !done) return done;
    }
    return {};
  });
  if (!cleared) return cleared;
  // reload_ runs only after a successful wipe. The test shows it leads to a "notes.changed" patch
  // that removes the wiped notes.
  if (reload_) reload_();
  return {};
}

}  // namespace quill
