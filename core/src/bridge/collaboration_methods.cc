// Bridge methods shares.*, comments.* and notifications.*: sharing a note or task by e-mail
// address, its comment thread, and the signed-in user's notifications. Event loop only.
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "bridge/bridge_methods.h"
#include "collaboration/collaboration_store.h"
#include "collaboration/notification_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Ids given as a list of texts; anything else is an argument error.
Result<std::vector<std::string>> textList(const json& given, const char* what) {
  // Every entry must be a string. The first entry that is not fails the whole list. For example,
  // what="mentions" with ["u1", 7] gives kInvalidArgs "mentions must be a list of ids".
  std::vector<std::string> texts;
  for (const auto& item : given) {
    if (!item.is_string()) {
      return fail(ErrorCode::kInvalidArgs, std::string(what) + " must be a list of ids");
    }
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

// Maps a Result<void> to a null reply on success, or to its error.
Result<json> done(const Result<void>& outcome) {
  if (!outcome) return tl::unexpected(outcome.error());
  return json();
}

}  // namespace

void registerCollaborationMethods(MethodTable& table, CollaborationStore& store) {
  // The two arguments that identify a note or task. They are shared by shares.fetchShares and
  // comments.fetchComments.
  const std::vector<ArgSpec> resource = {arg("resourceType", ArgType::kString),
                                         arg("resourceId", ArgType::kString)};
  table.bind("shares.getState", "The shares loaded so far {shares, loading, error}", {},
             [&store](Args) -> asio::awaitable<Result<json>> { co_return store.sharesState(); });
  // Answered once the local shares are published; the backend's follow as "shares.changed",
  // so a slow backend never holds the page's call (and one of its few connections) open.
  table.bind("shares.fetchShares", "A resource's shares: local at once, then the backend's",
             resource, [&store](Args a) -> asio::awaitable<Result<json>> {
               // The fetch is spawned on the executor of the current coroutine. Because it is
               // detached, it runs on after this handler has answered, so the store must stay
               // alive until it ends.
               auto executor = co_await asio::this_coro::executor;
               asio::co_spawn(executor,
                              store.fetchShares(a.text("resourceType"), a.text("resourceId")),
                              asio::detached);
               // The null reply tells the caller only that the fetch was started, not that it
               // succeeded.
               co_return json();
             });
  table.bind("shares.createShare",
             "Shares a note or task of the signed-in user with another user at a permission",
             {arg("resourceType", ArgType::kString), arg("resourceId", ArgType::kString),
              arg("sharedWithUserId", ArgType::kString), arg("permission", ArgType::kString)},
             [&store](Args a) -> asio::awaitable<Result<json>> {
               // The store's result is returned as it is: the created share, or an error.
               co_return co_await store.createShare(a.text("resourceType"), a.text("resourceId"),
                                                    a.text("sharedWithUserId"),
                                                    a.text("permission"));
             });
  table.bind("shares.updateShare", "Changes the permission of one's share",
             {arg("id", ArgType::kString), arg("permission", ArgType::kString)},
             [&store](Args a) -> asio::awaitable<Result<json>> {
               // As with creation, the store's Result is the reply.
               co_return co_await store.updateShare(a.text("id"), a.text("permission"));
             });
  table.bind("shares.deleteShare", "Withdraws one's share (queued while offline)",
             {arg("id", ArgType::kString)}, [&store](Args a) -> asio::awaitable<Result<json>> {
               // A successful delete answers null, through done.
               co_return done(co_await store.deleteShare(a.text("id")));
             });
  table.bind("shares.findUser",
             "The user with exactly this e-mail address (ignoring case), or null; never oneself",
             {arg("email", ArgType::kString)}, [&store](Args a) -> asio::awaitable<Result<json>> {
               // The store decides the match, and whether the caller may see the user.
               co_return co_await store.findUser(a.text("email"));
             });
  table.bind("shares.getProfiles", "Directory entries {id, email, full_name, avatar_url} of users",
             {arg("ids", ArgType::kArray)}, [&store](Args a) -> asio::awaitable<Result<json>> {
               // The id list is checked before the store is called, so a malformed list never
               // reaches it.
               auto ids = textList(a.value("ids"), "ids");
               if (!ids) co_return tl::unexpected(ids.error());
               co_return co_await store.getProfiles(std::move(*ids));
             });
  table.bind("comments.getState", "The comments loaded so far {comments, loading, error}", {},
             [&store](Args) -> asio::awaitable<Result<json>> { co_return store.commentsState(); });
  table.bind("comments.fetchComments", "A resource's comments: local at once, then the backend's",
             resource, [&store](Args a) -> asio::awaitable<Result<json>> {
               // Unlike shares.fetchShares, this is awaited, so the call stays open until
               // fetchComments finishes, including its backend part.
               co_await store.fetchComments(a.text("resourceType"), a.text("resourceId"));
               co_return json();
             });
  table.bind("comments.addComment",
             "A comment of the signed-in user; the mentioned participants are notified",
             {arg("resourceType", ArgType::kString), arg("resourceId", ArgType::kString),
              arg("content", ArgType::kString), arg("mentions", ArgType::kArray)},
             [&store](Args a) -> asio::awaitable<Result<json>> {
               // mentions is required, but may be an empty list. Each entry must be an id string.
               auto mentions = textList(a.value("mentions"), "mentions");
               if (!mentions) co_return tl::unexpected(mentions.error());
               // The checked mentions are moved into the store call along with the comment text.
               co_return co_await store.addComment(a.text("resourceType"), a.text("resourceId"),
                                                   a.text("content"), std::move(*mentions));
             });
  table.bind("comments.updateComment", "Changes the text of one's comment",
             {arg("id", ArgType::kString), arg("content", ArgType::kString)},
             [&store](Args a) -> asio::awaitable<Result<json>> {
               // Answers with the store's result: the updated comment, or an error.
               co_return co_await store.updateComment(a.text("id"), a.text("content"));
             });
  table.bind("comments.deleteComment", "Deletes one's comment (hidden at once)",
             {arg("id", ArgType::kString)}, [&store](Args a) -> asio::awaitable<Result<json>> {
               // A successful delete answers null, through done.
               co_return done(co_await store.deleteComment(a.text("id")));
             });
}

// Each handler captures the store by reference. Every method except getState answers null, so the
// page reads results through notifications.getState.
void registerNotificationMethods(MethodTable& table, NotificationStore& notifications) {
  table.bind("notifications.getState", "The user's notifications {notifications, loading, error}",
             {}, [&notifications](Args) -> asio::awaitable<Result<json>> {
               // A synchronous snapshot of the store: no backend call is made.
               co_return notifications.state();
             });
  table.bind("notifications.fetchNotifications",
             "Local notifications at once, then the backend's newest 100 merged in", {},
             [&notifications](Args) -> asio::awaitable<Result<json>> {
               // This waits for the whole fetch before answering null.
               co_await notifications.fetchNotifications();
               co_return json();
             });
  table.bind("notifications.markAsRead", "Marks one notification read",
             {arg("id", ArgType::kString)},
             [&notifications](Args a) -> asio::awaitable<Result<json>> {
               // No outcome is read from markAsRead, so the call answers null after it completes.
               co_await notifications.markAsRead(a.text("id"));
               co_return json();
             });
  table.bind("notifications.markAllAsRead", "Marks every notification read", {},
             [&notifications](Args) -> asio::awaitable<Result<json>> {
               co_await notifications.markAllAsRead();
               // This answers null once markAllAsRead completes.
               co_return json();
             });
  table.bind("notifications.deleteNotification", "Deletes one notification",
             {arg("id", ArgType::kString)},
             [&notifications](Args a) -> asio::awaitable<Result<json>> {
               // Deletion outcomes are not reported to the caller.
               co_await notifications.deleteNotification(a.text("id"));
               co_return json();
             });
  table.bind("notifications.deleteAllNotifications", "Deletes every notification", {},
             [&notifications](Args) -> asio::awaitable<Result<json>> {
               co_await notifications.deleteAllNotifications();
               // This answers null once deleteAllNotifications completes.
               co_return json();
             });
}

}  // namespace quill
