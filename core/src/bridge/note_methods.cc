// Bridge methods notes.*: state (list entries), fetch, add, update, delete, refresh (the whole
// note), search, sync. Event loop only.
#include "bridge/bridge_methods.h"
#include "notes/note_store.h"

namespace quill {
namespace asio = boost::asio;

// Every handler captures the store by reference, so notes must stay alive for as long as the table
// can still be called.
void registerNoteMethods(MethodTable& table, NoteStore& notes) {
  table.bind("notes.getState", "The note list {notes: [list entries], loading, error}", {},
             [&notes](Args) -> asio::awaitable<Result<json>> { co_return notes.state(); });
  table.bind("notes.fetchNotes", "Local notes at once, then the backend's merged in", {},
             [&notes](Args) -> asio::awaitable<Result<json>> {
               // Whatever fetchNotes yields is not looked at: the reply's value is null unless it
               // throws, which call() turns into code "internal".
               co_await notes.fetchNotes();
               co_return json();
             });
  table.bind("notes.addNote", "Creates a note (or changes it when its id exists); the note",
             {arg("note", ArgType::kObject), optionalArg("folderId", ArgType::kString),
              optionalArg("wait", ArgType::kBool, false)},
             [&notes](Args a) -> asio::awaitable<Result<json>> {
               // wait has false as its fallback, so flag always finds a boolean; folderId has no
               // fallback, so when it is missing its value is null and optionalText is what tells
               // missing from given.
               co_return co_await notes.addNote(a.value("note"), a.optionalText("folderId"),
                                                a.flag("wait"));
             });
  table.bind("notes.updateNote", "Changes a note; the note",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject),
              optionalArg("wait", ArgType::kBool, false)},
             [&notes](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await notes.updateNote(a.text("id"), a.value("changes"),
                                                   a.flag("wait"));
             });
  table.bind("notes.deleteNote", "Soft-deletes a note", {arg("id", ArgType::kString)},
             [&notes](Args a) -> asio::awaitable<Result<json>> {
               // Only a failure is passed on; the success value of deleteNote is dropped, so a
               // successful delete answers null.
               auto deleted = co_await notes.deleteNote(a.text("id"));
               if (!deleted) co_return tl::unexpected(deleted.error());
               co_return json();
             });
  table.bind("notes.refreshNote", "Re-reads one note locally; null when absent",
             {arg("id", ArgType::kString)}, [&notes](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await notes.refreshNote(a.text("id"));
             });
  table.bind("notes.searchNotes", "Ids of the listed notes whose title or text holds the text",
             {arg("text", ArgType::kString)}, [&notes](Args a) -> asio::awaitable<Result<json>> {
               // searchNotes is synchronous here, unlike refreshNote above.
               co_return notes.searchNotes(a.text("text"));
             });
  table.bind("notes.syncNotes", "Sends the queued note changes", {},
             [&notes](Args) -> asio::awaitable<Result<json>> {
               // Same pattern as fetchNotes: the outcome of syncNotes is not inspected and the
               // reply is null.
               co_await notes.syncNotes();
               co_return json();
             });
}

}  // namespace quill
