// MaintenanceService serves the maintenance page of this device: the signed-in account's sync
// queue (listed and emptied: other accounts' unsent changes on the device stay), the local
// database's figures (rows per table, bytes on disk), and the wipe of the main local tables.
// Event loop only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class BackendClient;
class LocalDb;
class SyncQueue;

class MaintenanceService {
 public:
  // The tables clearLocalData() empties, in the order it empties them.
  static const std::vector<std::string>& wipedTables();

  // `databaseFile` is the local database's file (its WAL lies beside it).
  MaintenanceService(LocalDb& db, std::filesystem::path databaseFile, SyncQueue& queue,
                     BackendClient& backend);

  // Called after local records or queue entries were removed, to show them again.
  void onLocalDataChanged(std::function<void()> reload) { reload_ = std::move(reload); }

  // The signed-in account's entries, pending and failed, in queue order: [{id, entity_type,
  // entity_id, operation, name, timestamp, retry_count, state, last_error}].
  Result<json> queue();
  // Removes the signed-in account's entries; {cleared}. Their records stay unsynced here.
  Result<json> clearQueue();
  // {tables: [{name, count}] for every local table, databaseBytes: database file + WAL}.
  Result<json> localFigures();
  // Empties the tables of wipedTables() in one transaction (tags, reminders, boards and the
  // other tables stay), then shows the emptied lists.
  Result<void> clearLocalData();

 private:
  Result<std::string> requireUser() const;

  LocalDb& db_;
  std::filesystem::path databaseFile_;
  SyncQueue& queue_;
  BackendClient& backend_;
  std::function<void()> reload_;
};

}  // namespace quill
