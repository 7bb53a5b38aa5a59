// LinkTable keeps one kind of link between records (a note filed in a folder, a task tagged):
// local rows {id (local key), link_id, <left>, <right>, created_at, user_id, synced} and their
// backend rows {id = link_id, user_id, <left>, <right>, created_at}. A link's id is derived from
// its two ends, so writing it twice is one row. Additions and removals are queued like any
// change ("note_folder" create/delete) and replayed by the engine; a pull merges the backend's
// links with the local ones (a link made or removed offline survives), never empties and
// refills the table. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <map>
#include <string>
#include <vector>

#include "env/clock.h"
#include "quill/error.h"
#include "quill/json.h"
#include "sync/replay_policy.h"
#include "sync/sync_queue.h"

namespace quill {

class BackendClient;
class LocalDb;

struct LinkSpec {
  std::string entityType;  // queue type: "note_folder"
  std::string table;       // local and backend table: "note_folders"
  std::string left;        // "note_id"
  std::string right;       // "folder_id"
};

class LinkTable {
 public:
  LinkTable(LinkSpec spec, LocalDb& db, SyncQueue& queue, const Clock& clock);

  const LinkSpec& spec() const { return spec_; }
  std::string linkId(const std::string& left, const std::string& right) const;

  // Every local link row, in table order.
  Result<std::vector<json>> all();
  Result<bool> exists(const std::string& left, const std::string& right);
  // The change that adds the link (the local row is written by write()).
  QueuedChange addition(const std::string& left, const std::string& right,
                        const std::string& userId) const;
  QueuedChange removal(const std::string& left, const std::string& right,
                       const std::string& userId) const;
  // Applies additions and removals to the local table (inside the caller's transaction).
  Result<void> write(const std::vector<QueuedChange>& changes);

  ReplayPolicy replayPolicy();
  // Merges the backend's links of `userId` into the local table; false when unreadable.
  // `changed` (optional) is set to true when a local link was added or removed.
  boost::asio::awaitable<bool> pull(BackendClient& backend, const std::string& userId,
                                    bool* changed = nullptr);

 private:
  Result<std::vector<json>> rowsOf(const std::string& left, const std::string& right);

  LinkSpec spec_;
  LocalDb& db_;
  SyncQueue& queue_;
  const Clock& clock_;
};

}  // namespace quill
