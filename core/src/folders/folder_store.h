// FolderStore owns the signed-in user's folders (one hierarchy shared by notes and tasks) and
// the filing links `note_folders` and `task_folders`, on the shared record-store body. Folder
// changes and link changes are queued in the same transaction as the local write and sent by
// the replay engine; deleting a folder deletes its sub-folders at every depth and unfiles what
// they held. Publishes "folders.changed" with the folders and the maps `noteFolders` and
// `taskFolders` (note or task id -> folder ids). Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "stores/link_table.h"
#include "stores/record_store.h"

namespace quill {

class FolderStore : public RecordStore {
 public:
  static constexpr const char* kTable = "folders";

  explicit FolderStore(StoreContext context);

  // Loads the folders and both link tables from the local database and publishes them.
  boost::asio::awaitable<void> fetchFolders();
  // Creates a folder from {name, description, parent_folder_id, color, icon}; the new id.
  // Fails "User not authenticated" when nobody is signed in.
  boost::asio::awaitable<Result<std::string>> addFolder(json input);
  // Changes a folder; "Folder not found" for an unknown id; a parent inside the folder itself is
  // refused with "Impossible de déplacer un dossier dans l'un de ses sous-dossiers".
  boost::asio::awaitable<Result<void>> updateFolder(std::string id, json changes);
  // Soft-deletes the folder and its sub-folders at every depth and removes their links.
  boost::asio::awaitable<Result<void>> deleteFolder(std::string id);
  // Files a note or task in a folder (nothing when already filed).
  boost::asio::awaitable<Result<void>> addNoteToFolder(std::string noteId, std::string folderId);
  boost::asio::awaitable<Result<void>> addTaskToFolder(std::string taskId, std::string folderId);
  // Unfiles; a failure sets `error` and is not raised.
  boost::asio::awaitable<void> removeNoteFromFolder(std::string noteId, std::string folderId);
  boost::asio::awaitable<void> removeTaskFromFolder(std::string taskId, std::string folderId);
  json getNoteFolders(const std::string& noteId) const;
  json getTaskFolders(const std::string& taskId) const;
  json getRootFolders() const;
  json getChildFolders(const std::string& folderId) const;
  json getFolderById(const std::string& id) const;
  // Sends queued folder and link changes, and any unsynced folder whose change is no longer
  // queued (the queue was cleared): nothing is lost by clearing the queue.
  boost::asio::awaitable<void> syncFolders();
  // For a caller committing several stores' records in one transaction: the changes that file
  // new notes and tasks in a folder, and their local write (to run inside that transaction).
  QueuedChange noteFiling(const std::string& noteId, const std::string& folderId) const;
  QueuedChange taskFiling(const std::string& taskId, const std::string& folderId) const;
  Result<void> writeFilings(const std::vector<QueuedChange>& filings);

 private:
  LinkTable noteLinks_;
  LinkTable taskLinks_;
};

}  // namespace quill
