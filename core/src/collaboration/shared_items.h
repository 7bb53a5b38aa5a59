// SharedItems gives the signed-in user the notes and tasks other users shared with them, and
// writes those the share lets them edit ("write" or "admin"). The records stay their owners':
// they are read from the backend (which returns only what a share grants) and never enter the
// user's own stores; a change is written straight to the backend, online only, guarded by the
// record's version so a concurrent change is never overwritten unseen. The last list read is
// kept for the session so it still shows offline. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class BackendClient;

class SharedItems {
 public:
  explicit SharedItems(BackendClient& backend);

  // {items: [{share, note} | {share, task}], offline}: online, the shares whose recipient is
  // the user, newest first, each with its note or task (shares of records gone are left out);
  // offline, the last list read for this user with offline true.
  boost::asio::awaitable<Result<json>> sharedWithMe();
  // Writes the title, the Markdown text and (when given) the block document of a shared note.
  // The stored note, or a failure: offline, no such note, or a share that does not allow it.
  boost::asio::awaitable<Result<json>> saveSharedNote(std::string id, std::string title,
                                                      std::string content,
                                                      std::optional<json> contentBlocks);
  // Changes the title, description, status or priority of a shared task (nothing else).
  boost::asio::awaitable<Result<json>> updateSharedTask(std::string id, json changes);

  // The changes of a shared task that are allowed, checked: only title (non-blank text),
  // description (text or null), status and priority (their known values).
  static Result<json> checkedTaskChanges(const json& changes);

 private:
  // Writes `changes` to the shared record `id` of `table` (read through `readTable`) with the
  // version check, re-reading once when the version moved meanwhile.
  boost::asio::awaitable<Result<json>> writeShared(std::string table, std::string readTable,
                                                   std::string id, json changes);

  BackendClient& backend_;
  std::string lastUser_;
  json lastItems_ = json::array();
  bool reading_ = false;  // a sharedWithMe read is waiting for the backend
};

}  // namespace quill
