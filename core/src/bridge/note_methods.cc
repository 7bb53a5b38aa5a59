// Bridge methods notes.*: state, fetch, add, update, delete, refresh, sync. Event loop only.
#include "bridge/bridge_methods.h"
#include "notes/note_store.h"

namespace quill {
namespace asio = boost::asio;

void registerNoteMethods(MethodTable& table, NoteStore& notes) {
  table.add("notes.getState", [&notes](json) -> asio::awaitable<Result<json>> {
    co_return notes.state();
  });
  table.add("notes.fetchNotes", [&notes](json) -> asio::awaitable<Result<json>> {
    co_await notes.fetchNotes();
    co_return json();
  });
  table.add("notes.addNote", [&notes](json args) -> asio::awaitable<Result<json>> {
    auto note = objectArg(args, "note");
    auto folderId = optionalStringArg(args, "folderId");
    auto wait = boolArg(args, "wait", false);
    if (!note) co_return tl::unexpected(note.error());
    if (!folderId) co_return tl::unexpected(folderId.error());
    if (!wait) co_return tl::unexpected(wait.error());
    co_return co_await notes.addNote(*note, *folderId, *wait);
  });
  table.add("notes.updateNote", [&notes](json args) -> asio::awaitable<Result<json>> {
    auto id = stringArg(args, "id");
    auto changes = objectArg(args, "changes");
    auto wait = boolArg(args, "wait", false);
    if (!id) co_return tl::unexpected(id.error());
    if (!changes) co_return tl::unexpected(changes.error());
    if (!wait) co_return tl::unexpected(wait.error());
    co_return co_await notes.updateNote(*id, *changes, *wait);
  });
  table.add("notes.deleteNote", [&notes](json args) -> asio::awaitable<Result<json>> {
    auto id = stringArg(args, "id");
    if (!id) co_return tl::unexpected(id.error());
    auto deleted = co_await notes.deleteNote(*id);
    if (!deleted) co_return tl::unexpected(deleted.error());
    co_return json();
  });
  table.add("notes.refreshNote", [&notes](json args) -> asio::awaitable<Result<json>> {
    auto id = stringArg(args, "id");
    if (!id) co_return tl::unexpected(id.error());
    co_return co_await notes.refreshNote(*id);
  });
  table.add("notes.syncNotes", [&notes](json) -> asio::awaitable<Result<json>> {
    co_await notes.syncNotes();
    co_return json();
  });
}

}  // namespace quill
