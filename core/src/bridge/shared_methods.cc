// Bridge methods for what other users shared with the signed-in user (shares.sharedWithMe,
// shares.saveSharedNote, shares.updateSharedTask) and the live co-editing channels of notes
// (collab.*). Event loop only.
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "bridge/bridge_methods.h"
#include "collaboration/note_channels.h"
#include "collaboration/shared_items.h"

namespace quill {
namespace asio = boost::asio;

// shared and channels serve the handlers; backend is used only to read the signed-in user's id
// when joining.
void registerSharedMethods(MethodTable& table, SharedItems& shared, NoteChannels& channels,
                           BackendClient& backend) {
  table.bind("shares.sharedWithMe",
             "The notes and tasks shared with the signed-in user {items: [{share, note|task}], "
             "offline}",
             {}, [&shared](Args) -> asio::awaitable<Result<json>> {
               // The store's reply, value or error, is passed through unchanged.
               co_return co_await shared.sharedWithMe();
             });
  table.bind("shares.saveSharedNote",
             "Writes a shared note the share lets the user edit (online only, version-checked)",
             {arg("id", ArgType::kString), arg("title", ArgType::kString),
              arg("content", ArgType::kString), optionalArg("contentBlocks", ArgType::kAny)},
             [&shared](Args a) -> asio::awaitable<Result<json>> {
               // contentBlocks is kAny and optional: null or missing leaves blocks empty, and any
               // other JSON value is passed on as given.
               std::optional<json> blocks;
               if (!a.value("contentBlocks").is_null()) blocks = a.value("contentBlocks");
               co_return co_await shared.saveSharedNote(a.text("id"), a.text("title"),
                                                        a.text("content"), std::move(blocks));
             });
  table.bind("shares.updateSharedTask",
             "Changes the title, description, status or priority of a shared task",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&shared](Args a) -> asio::awaitable<Result<json>> {
               // changes is only required to be an object here; which fields it may hold is up to
               // updateSharedTask.
               co_return co_await shared.updateSharedTask(a.text("id"), a.value("changes"));
             });
  table.bind("collab.join",
             "Joins a note's co-editing channel with this user's presence; answers the first "
             "status {status, reason?}",
             {arg("noteId", ArgType::kString), arg("name", ArgType::kString),
              arg("color", ArgType::kString), arg("canEdit", ArgType::kBool)},
             [&channels, &backend](Args a) -> asio::awaitable<Result<json>> {
               // The presence comes wholly from the call's arguments and is sent as given.
               NoteChannels::Presence presence{a.text("name"), a.text("color"), a.flag("canEdit")};
               // The user id is read from the auth client at the moment of joining, not taken from
               // the call's arguments.
               co_return co_await channels.join(a.text("noteId"), backend.auth().currentUserId(),
                                                std::move(presence));
             });
  table.bind("collab.leave", "Leaves a note's co-editing channel",
             {arg("noteId", ArgType::kString)},
             [&channels](Args a) -> asio::awaitable<Result<json>> {
               // leave returns nothing to check, so the reply is always null unless it throws.
               channels.leave(a.text("noteId"));
               co_return json();
             });
  table.bind("collab.send", "Sends a message to the other members of a note's channel",
             {arg("noteId", ArgType::kString), arg("event", ArgType::kString),
              arg("payload", ArgType::kAny)},
             [&channels](Args a) -> asio::awaitable<Result<json>> {
               // send is synchronous and returns a Result; its failure becomes the reply's error.
               auto sent = channels.send(a.text("noteId"), a.text("event"), a.value("payload"));
               if (!sent) co_return tl::unexpected(sent.error());
               co_return json();
             });
  // Events are only declared, never bound, so call() answers "unknown_method" for these names;
  // declaring them lists them in describe() alongside the methods.
  table.declareEvent("collab.message", "A broadcast of another member of a note's channel: "
                                       "{noteId, event, payload}");
  table.declareEvent("collab.presence",
                     "The other users present on a note: {noteId, peers: [{user_id, name, color, "
                     "can_edit}]}");
  table.declareEvent("collab.status", "A note channel's state: {noteId, status, reason?}");
}

}  // namespace quill
