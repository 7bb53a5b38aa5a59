// RecordStore is the shared body of every store of versioned records (notes, folders, tags):
// the published list state, the account's local records, the local write that commits a change
// with its queue entries in one transaction, the send of a record's queued entries through the
// replay engine (awaited or in the background), the read-back of replayed rows with the version
// check, the pull and the conflict choice. A store adds only what is particular to its records.
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quill/error.h"
#include "quill/json.h"
#include "stores/link_table.h"
#include "stores/list_state.h"
#include "stores/store_context.h"
#include "stores/store_module.h"
#include "sync/replay_policy.h"
#include "sync/sync_queue.h"

namespace quill {

class PostgrestQuery;

struct RecordStoreSpec {
  std::string area;             // "folders": bridge prefix, event "folders.changed", list key
  std::string entityType;       // "folder"
  std::string table;            // local and backend table: "folders"
  std::string pullTable;        // backend table or view read by pulls: "folders"
  std::string notFoundMessage;  // "Folder not found"
  std::function<json(const json& row)> fromBackend;       // backend row -> local record (synced)
  std::function<void(PostgrestQuery&)> narrowPull;        // filters and order of pulls, optional
  std::function<json(const json& record)> listView = {};  // what the list publishes, optional
  // Records without a version (reminders): no conflict check before an update is sent, and a
  // deletion removes the record here and its row on the backend.
  bool versioned = true;
  // The backend table replays write when it is named otherwise than the local one.
  std::string backendTable = {};
  // The row a replayed "create" or "update" sends, when not the whole record (see ReplayPolicy).
  std::function<json(const QueueEntry&)> upsertRow = {};
};

class RecordStore : public StoreModule {
 public:
  RecordStore(StoreContext context, RecordStoreSpec spec);

  json state() const { return state_.snapshot(); }
  // What the published list shows of a record.
  json listed(const json& record) const { return state_.viewOf(record); }

  std::string area() const override { return spec_.area; }
  void reloadLocal() override;
  // Pulls the records, then the links of every link table.
  boost::asio::awaitable<bool> pullFromBackend() override;
  bool ownsType(const std::string& type) const override { return type == spec_.entityType; }
  boost::asio::awaitable<Result<void>> resolveConflict(const Conflict& conflict,
                                                       bool keepLocal) override;

 protected:
  // The signed-in account's id, or "" when nobody is signed in.
  std::string currentUser() const;
  Result<std::vector<json>> ownRecords();
  // The account's record with this id (soft-deleted included); nullopt when absent or not its.
  Result<std::optional<json>> ownRecord(const std::string& id);
  // The account's record, or the store's not-found error (deleted records count as absent).
  Result<json> requireRecord(const std::string& id);
  // The audit entry of a change of one of this store's records (old and new snapshots).
  QueuedChange audited(const std::string& action, const std::string& id, json oldValues,
                       json newValues) const;
  // Sets `error` to the failure's message, publishes, and returns the error to raise.
  Error failWith(Error error);
  // Commits a local write and its queue entries in one transaction; the id of the first entry.
  Result<int64_t> commit(const std::function<Result<void>()>& localWrite,
                         const std::vector<QueuedChange>& changes);
  // Publishes the local records, then (online) merges the backend's rows without overwriting
  // unsynced records or bringing back queued deletions, reloading the list only when the pull
  // changed something. Nothing while another fetch is pulling (the workspace and a page both
  // fetch at start): that one has just published and publishes what its pull brings.
  boost::asio::awaitable<void> fetchAndMerge();
  // Publishes the local records and link maps (`loading` while the table is empty); no network.
  // The records read (soft-deleted ones included) go to `read` when given.
  boost::asio::awaitable<void> loadLocal(std::vector<json>* read = nullptr);
  // pullFromBackend with the account's local records when the caller has just read them.
  boost::asio::awaitable<bool> pullRecords(const std::vector<json>* local);
  // Stores a new (stamped) record with its "create" entry and `extra` entries, publishes it and
  // sends it (see sendRecord). The record as stored, or the failure (also set as `error`).
  boost::asio::awaitable<Result<json>> createRecord(json record,
                                                    std::vector<QueuedChange> extra = {},
                                                    bool wait = false);
  // Marks the record deleted locally (`deleted_at`, plus `stampedFields` such as updated_at, set
  // to now; synced false) with its "delete" entry and `audit`, drops it from the list, and sends
  // it when online. Fails when nobody is signed in or the local write fails.
  boost::asio::awaitable<Result<void>> softDelete(std::string id,
                                                  std::vector<std::string> stampedFields,
                                                  QueuedChange audit);
  // Removes an unversioned record locally with its "delete" entry, drops it from the list and
  // sends the deletion when online (a deletion made offline waits in the queue).
  boost::asio::awaitable<Result<void>> hardDelete(std::string id);
  // The same for a changed (stamped) record and its "update" entry.
  boost::asio::awaitable<Result<json>> changeRecord(json record,
                                                    std::vector<QueuedChange> extra = {},
                                                    bool wait = false);
  // Several changed (stamped) records with one "update" entry each and `extra` entries, in one
  // local transaction; published together, then sent when online (awaited).
  boost::asio::awaitable<Result<void>> changeRecords(std::vector<json> records,
                                                     std::vector<QueuedChange> extra = {});
  // Marks several records deleted in one local transaction (deleted_at = updated_at = now) with
  // one "delete" entry each; drops them from the list and sends when online (awaited).
  boost::asio::awaitable<Result<void>> softDeleteAll(std::vector<std::string> ids);
  // Replays this store's queued entries in queue order, then shows the local records again.
  boost::asio::awaitable<void> replayQueued();
  // Sends the queued entries of this store's records when online.
  boost::asio::awaitable<void> sendAllQueued();
  // Sends the record's queued entries when online (see RecordStore). With `wait` the outcome of
  // entry `entryId` is returned (the stored record on success); otherwise `record` at once.
  boost::asio::awaitable<Result<json>> sendRecord(const std::string& id, int64_t entryId,
                                                  json record, bool wait);
  // Links from other records to this store's records (a note filed in a folder): the local and
  // queued table, published as the map `mapName` (left id -> this store's ids), pulled with the
  // records. The table must outlive the store.
  void addLinkTable(LinkTable& links, std::string mapName);
  // Links `left` to the record `right` (nothing when linked already); the record must exist.
  boost::asio::awaitable<Result<void>> addLink(LinkTable& links, std::string left,
                                               std::string right);
  // Unlinks; a failure sets `error` and is not raised.
  boost::asio::awaitable<void> removeLink(LinkTable& links, std::string left, std::string right);
  // The changes that unlink every record in `rights` (when they are deleted).
  Result<std::vector<QueuedChange>> unlinkAll(LinkTable& links,
                                              const std::set<std::string>& rights);
  // The ids linked to `left` in one published map ([] when none).
  json linkedTo(const std::string& mapName, const std::string& left) const;
  // Reloads the list and the link maps from the local tables.
  void reloadVisible();
  // Shows the account's records just read (the deleted ones left out), with the link maps.
  void showRecords(std::vector<json> records);
  // A replayed entry's answer: the backend's row kept locally (synced) unless the record
  // changed again since; a row deleted elsewhere leaves the published list.
  virtual void keepReplayedRow(const QueueEntry& entry, const json& row);

  boost::asio::awaitable<Result<json>> sendQueued(std::string id, int64_t entryId);
  boost::asio::awaitable<void> sendLinks(const std::string& entityType, const std::string& id);

  StoreContext ctx_;
  RecordStoreSpec spec_;
  ListState state_;
  std::vector<std::pair<LinkTable*, std::string>> linkTables_;
  bool lastPullChanged_ = false;  // the last pull wrote or removed a local row or link
  bool pulling_ = false;          // a fetch is pulling from the backend
};

}  // namespace quill
