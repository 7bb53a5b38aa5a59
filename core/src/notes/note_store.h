// NoteStore owns the signed-in user's notes: the in-memory list, the local table `notes` and
// their way to the backend, on the shared record-store body. A change, its sync-queue entry and
// its audit entry commit in one local transaction; then, when online, the note's queued entries
// go to the backend in order. Publishes "notes.changed" patches of list entries (title, preview,
// length, sync state: see note_summary.h); whole notes are read one at a time. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <string>

#include "stores/record_store.h"

namespace quill {

class NoteStore : public RecordStore {
 public:
  static constexpr const char* kTable = "notes";
  // Files a note in a folder; set by the folder store. Without one a folder id is ignored.
  using FolderFiler =
      std::function<boost::asio::awaitable<Result<void>>(std::string noteId, std::string folderId)>;

  explicit NoteStore(StoreContext context);

  // The store's fetchAndMerge (see RecordStore). Sets `error` on local failures.
  boost::asio::awaitable<void> fetchNotes();
  // Creates a note (or changes it when its id exists). Fails "User not authenticated" when nobody
  // is signed in; with `wait`, a failed backend write is raised (the change stays queued).
  boost::asio::awaitable<Result<json>> addNote(json note, std::optional<std::string> folderId,
                                               bool wait);
  // Changes a note; fails "Note not found" for an unknown id.
  boost::asio::awaitable<Result<json>> updateNote(std::string id, json changes, bool wait);
  // Soft-deletes a note; an unknown id does nothing.
  boost::asio::awaitable<Result<void>> deleteNote(std::string id);
  // Re-reads one note from the local table; null when absent.
  boost::asio::awaitable<json> refreshNote(std::string id);
  // The ids of the listed notes whose title or text holds `text`, ignoring case.
  json searchNotes(const std::string& text) const;
  // Replays the queued note changes in queue order.
  boost::asio::awaitable<void> syncNotes();

  void setFolderFiler(FolderFiler filer) { folderFiler_ = std::move(filer); }

 private:
  FolderFiler folderFiler_;
};

}  // namespace quill
