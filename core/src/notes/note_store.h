// NoteStore owns the signed-in user's notes: the in-memory list, the local table `notes` and the
// backend writes. It works local first: a change and its sync-queue entry commit in one local
// transaction, then go to the backend when online (the entry is retired once the backend took
// it); syncNotes() replays what is left. Publishes "notes.changed" patches. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <string>

#include "backend/postgrest_query.h"
#include "bridge/event_sink.h"
#include "notes/note_state.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class BackendClient;
class LocalDb;
class SyncQueue;
struct QueueEntry;

class NoteStore {
 public:
  static constexpr const char* kTable = "notes";
  // Files a note in a folder; set by the folder store. Without one a folder id is ignored.
  using FolderFiler = std::function<boost::asio::awaitable<Result<void>>(std::string noteId,
                                                                         std::string folderId)>;

  NoteStore(LocalDb& db, SyncQueue& queue, BackendClient& backend, const EventSink& events);

  // Publishes the local notes at once, then (online) merges the backend's rows without
  // overwriting unsynced notes or bringing back queued deletions. Sets `error` on local failures.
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
  // Replays the queued note changes in queue order; gives an entry up at its fourth failure.
  boost::asio::awaitable<void> syncNotes();

  // Shows the local notes of whoever is signed in now (after a sign-in or sign-out); no network.
  void reloadLocal();

  json state() const { return state_.snapshot(); }
  void setFolderFiler(FolderFiler filer) { folderFiler_ = std::move(filer); }

 private:
  Result<std::optional<json>> ownNote(const std::string& id);
  Result<std::vector<json>> ownNotes();
  boost::asio::awaitable<bool> mergeFromBackend(const std::string& userId);
  boost::asio::awaitable<Result<json>> sendCreate(json record, int64_t entryId);
  boost::asio::awaitable<Result<json>> sendUpdate(json record, int64_t entryId);
  boost::asio::awaitable<Result<json>> readBack(const json& record, int64_t entryId);
  boost::asio::awaitable<Result<json>> finishWrite(boost::asio::awaitable<Result<json>> send,
                                                   json record, bool wait);
  boost::asio::awaitable<bool> replay(const QueueEntry& entry);
  std::optional<PostgrestQuery> replayQuery(const QueueEntry& entry);
  void markReplayed(const QueueEntry& entry);
  void giveUpOrCount(const QueueEntry& entry);
  Error failWith(Error error);
  void reloadVisible();

  LocalDb& db_;
  SyncQueue& queue_;
  BackendClient& backend_;
  const EventSink& events_;
  NoteState state_;
  FolderFiler folderFiler_;
};

}  // namespace quill
