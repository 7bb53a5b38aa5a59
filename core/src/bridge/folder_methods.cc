// Bridge methods folders.*: the folder hierarchy and the filing of notes and tasks.
// Event loop only.
#include "bridge/bridge_methods.h"
#include "folders/folder_store.h"

namespace quill {
namespace asio = boost::asio;

void registerFolderMethods(MethodTable& table, FolderStore& folders) {
  // These helpers build a fresh ArgSpec at each use, so every method that takes an id or folderId
  // declares it the same way.
  const auto id = [] { return arg("id", ArgType::kString); };
  const auto folderId = [] { return arg("folderId", ArgType::kString); };
  table.bind("folders.getState",
             "The folders and filing maps {folders, loading, error, noteFolders, taskFolders}", {},
             [&folders](Args) -> asio::awaitable<Result<json>> { co_return folders.state(); });
  table.bind("folders.fetchFolders", "Loads folders and filing links from the local database", {},
             [&folders](Args) -> asio::awaitable<Result<json>> {
               // This waits for the local load to finish, then answers null. The loaded data is
               // read through folders.getState.
               co_await folders.fetchFolders();
               co_return json();
             });
  table.bind("folders.addFolder",
             "Creates a folder {name, description?, parent_folder_id?, color?, icon?}; its id",
             {arg("folder", ArgType::kObject)},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // valueOf adapts the store's outcome. On success the reply is the new folder's id.
               co_return valueOf(co_await folders.addFolder(a.value("folder")));
             });
  table.bind("folders.updateFolder", "Changes a folder (a move is a new parent_folder_id)",
             {id(), arg("changes", ArgType::kObject)},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // Moving a folder goes through this same path, with parent_folder_id inside
               // changes.
               co_return valueOf(co_await folders.updateFolder(a.text("id"), a.value("changes")));
             });
  table.bind("folders.deleteFolder", "Deletes a folder, its sub-folders and their filings", {id()},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // Sub-folders and filings are removed by the store, not here.
               co_return valueOf(co_await folders.deleteFolder(a.text("id")));
             });
  table.bind("folders.addNoteToFolder", "Files a note in a folder",
             {arg("noteId", ArgType::kString), folderId()},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // valueOf adapts addNoteToFolder's outcome into the reply.
               co_return valueOf(co_await folders.addNoteToFolder(a.text("noteId"),
                                                                  a.text("folderId")));
             });
  table.bind("folders.addTaskToFolder", "Files a task in a folder",
             {arg("taskId", ArgType::kString), folderId()},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // The same as filing a note, but through addTaskToFolder.
               co_return valueOf(co_await folders.addTaskToFolder(a.text("taskId"),
                                                                  a.text("folderId")));
             });
  table.bind("folders.removeNoteFromFolder", "Unfiles a note (failures set error only)",
             {arg("noteId", ArgType::kString), folderId()},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // Nothing is read from the removal, so this always answers null. A failure shows up
               // only in the store's error state.
               co_await folders.removeNoteFromFolder(a.text("noteId"), a.text("folderId"));
               co_return json();
             });
  table.bind("folders.removeTaskFromFolder", "Unfiles a task (failures set error only)",
             {arg("taskId", ArgType::kString), folderId()},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // The same as note removal: it answers null whatever the outcome.
               co_await folders.removeTaskFromFolder(a.text("taskId"), a.text("folderId"));
               co_return json();
             });
  table.bind("folders.getNoteFolders", "The folder ids of a note",
             {arg("noteId", ArgType::kString)},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // This and the getters below are synchronous reads of the store's loaded data, so
               // they reflect only what fetchFolders has already loaded.
               co_return folders.getNoteFolders(a.text("noteId"));
             });
  table.bind("folders.getTaskFolders", "The folder ids of a task",
             {arg("taskId", ArgType::kString)},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // Answers with the task's folder ids as held in memory.
               co_return folders.getTaskFolders(a.text("taskId"));
             });
  table.bind("folders.getRootFolders", "Folders without a parent", {},
             [&folders](Args) -> asio::awaitable<Result<json>> {
               // A synchronous read of the loaded folders.
               co_return folders.getRootFolders();
             });
  table.bind("folders.getChildFolders", "The sub-folders of a folder", {folderId()},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // A synchronous read that lists direct children only.
               co_return folders.getChildFolders(a.text("folderId"));
             });
  table.bind("folders.getFolderById", "One folder, or null", {id()},
             [&folders](Args a) -> asio::awaitable<Result<json>> {
               // The store answers null when no folder has this id.
               co_return folders.getFolderById(a.text("id"));
             });
  table.bind("folders.syncFolders", "Sends queued and unsynced folders and filings", {},
             [&folders](Args) -> asio::awaitable<Result<json>> {
               // This answers null once the queued and unsynced folders and filings have been
               // sent.
               co_await folders.syncFolders();
               co_return json();
             });
}

}  // namespace quill
