// FolderStore operations (see folder_store.h). Event loop only.
#include "folders/folder_store.h"

#include <set>

#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "folders/folder_rules.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"

namespace quill {
namespace asio = boost::asio;
namespace {

RecordStoreSpec folderSpec() {
  return {"folders",
          "folder",
          FolderStore::kTable,
          FolderStore::kTable,
          "Folder not found",
          folderFromBackend,
          [](PostgrestQuery& query) {
            // Narrows backend pulls to rows without deleted_at, ordered by created_at.
            query.is("deleted_at", nullptr).order("created_at", OrderOptions{true, {}});
          }};
}

// Returned by updateFolder when a move would nest a folder in itself; the tests compare this text
// exactly.
const char* kNestedMove = "Impossible de déplacer un dossier dans l'un de ses sous-dossiers";

// Keeps exactly these five fields plus an optional caller-supplied id; a field missing from the
// input is stored as null, any other input key is dropped, and deleted_at starts null.
json folderInput(const json& input) {
  json record = json::object();
  for (const char* key : {"name", "description", "parent_folder_id", "color", "icon"}) {
    record[key] = input.is_object() && input.contains(key) ? input[key] : json();
  }
  if (input.is_object() && input.contains("id")) record["id"] = input["id"];
  record["deleted_at"] = nullptr;
  return record;
}

// The queued deletion carries only the id and the deleted_at time, not the whole folder.
QueuedChange deletion(const std::string& id, const std::string& deletedAt,
                      const std::string& userId) {
  return {"folder", id, "delete", {{"id", id}, {"deleted_at", deletedAt}}, userId};
}

}  // namespace

// Both link tables use the store's database, queue and clock; the names passed to addLinkTable are
// the keys that linkedTo reads below.
FolderStore::FolderStore(StoreContext context)
    : RecordStore(std::move(context), folderSpec()),
      noteLinks_({"note_folder", "note_folders", "note_id", "folder_id"}, ctx_.db, ctx_.queue,
                 ctx_.clock),
      taskLinks_({"task_folder", "task_folders", "task_id", "folder_id"}, ctx_.db, ctx_.queue,
                 ctx_.clock) {
  addLinkTable(noteLinks_, "noteFolders");
  addLinkTable(taskLinks_, "taskFolders");
}

asio::awaitable<void> FolderStore::fetchFolders() { co_await loadLocal(); }

asio::awaitable<Result<std::string>> FolderStore::addFolder(json input) {
  std::string userId = currentUser();
  // Checked before any write, so nothing is created or queued while signed out.
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto created = co_await createRecord(stampNew(folderInput(input), userId, ctx_.clock));
  if (!created) co_return tl::unexpected(created.error());
  co_return idOf(*created);
}

asio::awaitable<Result<void>> FolderStore::updateFolder(std::string id, json changes) {
  // The record lookup comes before the sign-in check, so an unknown id reports "Folder not found"
  // even when nobody is signed in.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // Only a non-empty new parent is checked; a change that clears the parent or omits it skips the
  // walk.
  std::string parent = textOf(changes, "parent_folder_id");
  if (!parent.empty()) {
    auto all = ownRecords();
    if (!all) co_return tl::unexpected(failWith(all.error()));
    if (wouldNestInItself(*all, id, parent)) {
      co_return tl::unexpected(failWith({ErrorCode::kInvalidArgs, kNestedMove}));
    }
  }
  auto changed = co_await changeRecord(stampChange(*local, changes, ctx_.clock));
  if (!changed) co_return tl::unexpected(changed.error());
  co_return Result<void>{};
}

asio::awaitable<Result<void>> FolderStore::deleteFolder(std::string id) {
  std::string userId = currentUser();
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto all = ownRecords();
  if (!all) co_return tl::unexpected(failWith(all.error()));
  // The whole subtree is gathered before anything is written, so every folder in it gets the same
  // deleted_at and goes into one commit.
  std::vector<std::string> doomed = folderAndDescendants(*all, id);
  std::set<std::string> doomedSet(doomed.begin(), doomed.end());
  // The unlink changes are worked out here for every doomed folder and written only inside commit,
  // next to the folder updates.
  auto noteUnfilings = unlinkAll(noteLinks_, doomedSet);
  auto taskUnfilings = unlinkAll(taskLinks_, doomedSet);
  if (!noteUnfilings) co_return tl::unexpected(failWith(noteUnfilings.error()));
  if (!taskUnfilings) co_return tl::unexpected(failWith(taskUnfilings.error()));
  std::string deletedAt = ctx_.clock.isoNow();
  std::vector<QueuedChange> changes;
  // Folder deletions are queued ahead of the unfilings, in walk order, so a parent comes before
  // its sub-folders.
  for (const auto& folderId : doomed) {
    changes.push_back(deletion(folderId, deletedAt, userId));
  }
  changes.insert(changes.end(), noteUnfilings->begin(), noteUnfilings->end());
  changes.insert(changes.end(), taskUnfilings->begin(), taskUnfilings->end());
  // The soft deletes, the link removals and the queued changes go into one transaction; a failed
  // write returns its error before any reload or sync.
  auto entryId = commit(
      [&]() -> Result<void> {
        for (const auto& folderId : doomed) {
          auto updated = ctx_.db.update(
              kTable, folderId,
              {{"deleted_at", deletedAt}, {"updated_at", deletedAt}, {"synced", false}});
          if (!updated) return tl::unexpected(updated.error());
        }
        if (auto removed = noteLinks_.write(*noteUnfilings); !removed) return removed;
        return taskLinks_.write(*taskUnfilings);
      },
      changes);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  // Reloads first so the published state drops the folders and links at once; the result of
  // syncFolders does not change what this returns.
  reloadLocal();
  if (ctx_.backend.isOnline()) co_await syncFolders();
  co_return Result<void>{};
}

asio::awaitable<Result<void>> FolderStore::addNoteToFolder(std::string noteId,
                                                           std::string folderId) {
  co_return co_await addLink(noteLinks_, std::move(noteId), std::move(folderId));
}

asio::awaitable<Result<void>> FolderStore::addTaskToFolder(std::string taskId,
                                                           std::string folderId) {
  co_return co_await addLink(taskLinks_, std::move(taskId), std::move(folderId));
}

asio::awaitable<void> FolderStore::removeNoteFromFolder(std::string noteId, std::string folderId) {
  co_await removeLink(noteLinks_, std::move(noteId), std::move(folderId));
}

asio::awaitable<void> FolderStore::removeTaskFromFolder(std::string taskId, std::string folderId) {
  co_await removeLink(taskLinks_, std::move(taskId), std::move(folderId));
}

json FolderStore::getNoteFolders(const std::string& noteId) const {
  return linkedTo("noteFolders", noteId);
}

json FolderStore::getTaskFolders(const std::string& taskId) const {
  return linkedTo("taskFolders", taskId);
}

// Reads the in-memory state filled by loading, not the database.
json FolderStore::getRootFolders() const { return rootFolders(state_.records()); }

json FolderStore::getChildFolders(const std::string& folderId) const {
  return childFolders(state_.records(), folderId);
}

// An unknown id gives a null json, not an error.
json FolderStore::getFolderById(const std::string& id) const {
  const json* folder = state_.find(id);
  return folder ? *folder : json();
}

// A folder that is unsynced and has no queued folder entry gets a new one: an update with the full
// record, or a delete with only id and deleted_at when soft-deleted. If records or entries cannot
// be read, this pass is skipped but the replay still runs.
asio::awaitable<void> FolderStore::syncFolders() {
  std::string userId = currentUser();
  if (userId.empty()) co_return;
  auto records = ownRecords();
  auto entries = ctx_.queue.entriesOf(userId);
  if (records && entries) {
    std::set<std::string> queued;
    for (const auto& entry : *entries) {
      if (entry.entityType == "folder") queued.insert(entry.entityId);
    }
    for (const auto& folder : *records) {
      std::string id = idOf(folder);
      if (isSynced(folder) || queued.count(id)) continue;
      bool deleted = isDeleted(folder);
      json data = deleted ? json{{"id", id}, {"deleted_at", folder["deleted_at"]}} : folder;
      std::string operation = deleted ? "delete" : "update";
      ctx_.queue.add({"folder", id, operation, data, userId});
    }
  }
  // Folder and link entries are replayed together, then the state is reloaded so the results of
  // the replay are published.
  co_await ctx_.engine.replay(ReplayScope::ofTypes("folder", "note_folder", "task_folder"));
  reloadLocal();
}

QueuedChange FolderStore::noteFiling(const std::string& noteId, const std::string& folderId) const {
  return noteLinks_.addition(noteId, folderId, currentUser());
}

QueuedChange FolderStore::taskFiling(const std::string& taskId, const std::string& folderId) const {
  return taskLinks_.addition(taskId, folderId, currentUser());
}

// Splits by entity type: any filing whose type is not the note links' type is written as a task
// filing.
Result<void> FolderStore::writeFilings(const std::vector<QueuedChange>& filings) {
  std::vector<QueuedChange> notes, tasks;
  for (const auto& filing : filings) {
    (filing.entityType == noteLinks_.spec().entityType ? notes : tasks).push_back(filing);
  }
  if (auto written = noteLinks_.write(notes); !written) return written;
  return taskLinks_.write(tasks);
}

}  // namespace quill
