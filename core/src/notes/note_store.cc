// NoteStore operations (see note_store.h). Event loop only.
#include "notes/note_store.h"

#include <iostream>

#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "notes/note_rules.h"
#include "notes/note_summary.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "stores/text_search.h"
#include "sync/replay_engine.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Gives an empty view for a missing or non-string field. The view points into the record, so it is
// valid only while the record lives.
std::string_view textField(const json& record, const char* field) {
  auto it = record.find(field);
  return it != record.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                               : std::string_view();
}

// Missing fields become null, so the audit entry's before and after values always hold both keys.
json titleAndBody(const json& note) {
  return {{"title", note.value("title", json())}, {"content", note.value("content", json())}};
}

// The spec handed to RecordStore: the names and table, the "Note not found" message,
// noteFromBackend for rows, the backend list ordered on updated_at, and noteListEntry for the
// published list entries.
RecordStoreSpec noteSpec() {
  return {"notes",
          "note",
          NoteStore::kTable,
          "notes_decrypted",
          "Note not found",
          noteFromBackend,
          [](PostgrestQuery& query) {
            query.order("updated_at", OrderOptions{false, {}});
          },
          noteListEntry};
}

}  // namespace

NoteStore::NoteStore(StoreContext context) : RecordStore(std::move(context), noteSpec()) {}

asio::awaitable<void> NoteStore::fetchNotes() { co_await fetchAndMerge(); }

asio::awaitable<Result<json>> NoteStore::addNote(json note, std::optional<std::string> folderId,
                                                 bool wait) {
  std::string userId = currentUser();
  // Failures go through failWith, which the tests show also sets the state's error to the message.
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  std::string id = textOf(note, "id");
  // When the given id already exists locally, the add becomes updateNote with only the fields from
  // changesFromRepeatedAdd. Otherwise a new record is built.
  if (!id.empty()) {
    auto existing = ctx_.db.get(kTable, id);
    if (!existing) co_return tl::unexpected(failWith(existing.error()));
    if (*existing) co_return co_await updateNote(id, changesFromRepeatedAdd(note), wait);
  }
  json record = newNoteRecord(note, userId, ctx_.clock);
  json created = {{"title", note.value("title", json())},
                  {"template_type", note.value("template_type", json())}};
  // The audit entry travels with the record to createRecord, so both are written together.
  std::vector<QueuedChange> audit{audited("create", idOf(record), nullptr, created)};
  auto stored = co_await createRecord(record, std::move(audit), wait);
  // Filing runs only after a successful store and with a non-empty folder id. A filing failure is
  // returned even though the note is already stored.
  if (stored && folderId && !folderId->empty()) {
    if (!folderFiler_) {
      // Without a filer the folder id is only logged, and the note is returned as stored.
      std::cerr << "[NoteStore] no folder store to file the note in\n";
    } else if (auto filed = co_await folderFiler_(idOf(record), *folderId); !filed) {
      co_return tl::unexpected(failWith(filed.error()));
    }
  }
  co_return stored;
}

asio::awaitable<Result<json>> NoteStore::updateNote(std::string id, json changes, bool wait) {
  // Existence is checked before sign-in, so an unknown id gives "Note not found" even when nobody
  // is signed in.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  json record = changedNoteRecord(*local, changes, ctx_.clock);
  std::vector<QueuedChange> audit{
      audited("update", id, titleAndBody(*local), titleAndBody(record))};
  co_return co_await changeRecord(record, std::move(audit), wait);
}

asio::awaitable<Result<void>> NoteStore::deleteNote(std::string id) {
  auto local = ownRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  // A missing or already deleted note succeeds without queuing anything, so repeated deletes do
  // nothing.
  if (!*local || isDeleted(**local)) co_return Result<void>{};
  json snapshot = {{"title", (**local).value("title", json())}};
  std::vector<std::string> stamped;  // a note's deletion keeps its updated_at
  co_return co_await softDelete(id, std::move(stamped), audited("delete", id, snapshot, nullptr));
}

asio::awaitable<json> NoteStore::refreshNote(std::string id) {
  auto local = ownRecord(id);
  // This method returns json rather than Result, so a local read failure is recorded through
  // failWith and null is returned.
  if (!local) {
    failWith(local.error());
    co_return json();
  }
  if (!*local) co_return json();
  // A deleted note is returned to the caller but not put back into the published list.
  if (!isDeleted(**local)) {
    state_.upsert(**local);
    state_.publish();
  }
  co_return **local;
}

json NoteStore::searchNotes(const std::string& text) const {
  std::string needle = foldCase(text);
  json ids = json::array();
  // Only the in-memory list is searched, so deleted notes, which are not listed, are never found.
  // An empty text matches every listed note.
  for (const json& note : state_.records()) {
    if (containsIgnoringCase(textField(note, "title"), needle) ||
        containsIgnoringCase(textField(note, "content"), needle)) {
      ids.push_back(note["id"]);
    }
  }
  return ids;
}

asio::awaitable<void> NoteStore::syncNotes() {
  co_await ctx_.engine.replay(ReplayScope::ofTypes("note"));
  // Reloads after the replay so the list shows what the replay changed locally.
  reloadLocal();
}

}  // namespace quill
