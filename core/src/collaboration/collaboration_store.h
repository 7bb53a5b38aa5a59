// CollaborationStore keeps the shares and comments of the notes and tasks the user has looked
// at, in the local tables `shares` and `comments`, each change written locally with its queue
// entry in one transaction and sent when online, so an offline change is neither lost nor
// undone by a later fetch (a fetch never overwrites an unsynced record nor brings back one
// deleted here). The backend decides who may share what and who may read which comments; this
// store only offers the owner's and the author's operations.
//
// Notifications follow the facts they announce: a new share's notice to its recipient, and a
// new comment's notice to each mentioned user other than the author, are queued with it and
// sent after it, so they reach the backend once it holds the share or comment (the backend
// refuses a notice to anyone who is not a participant; a refused notice is dropped).
//
// Every local record carries `viewer_id`, the account that loaded or wrote it on this device,
// so one account never sees another's. Publishes "shares.changed" and "comments.changed".
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <map>
#include <string>
#include <vector>

#include "stores/list_state.h"
#include "stores/store_context.h"
#include "stores/store_module.h"
#include "sync/sync_queue.h"

namespace quill {

struct CollaborationKind;

class CollaborationStore : public StoreModule {
 public:
  static constexpr const char* kShares = "shares";
  static constexpr const char* kComments = "comments";

  explicit CollaborationStore(StoreContext context);

  std::string area() const override { return "collaboration"; }
  void reloadLocal() override;
  // Sends what waits; shares and comments are fetched per resource, not in bulk.
  boost::asio::awaitable<bool> pullFromBackend() override;
  bool ownsType(const std::string& type) const override {
    return type == "share" || type == "comment" || type == "notice";
  }
  boost::asio::awaitable<Result<void>> resolveConflict(const Conflict& conflict,
                                                       bool keepLocal) override;

  json sharesState() const { return shares_.snapshot(); }
  json commentsState() const { return comments_.snapshot(); }

  // The resource's local shares at once, then (online) the backend's merged in.
  boost::asio::awaitable<void> fetchShares(std::string resourceType, std::string resourceId);
  // Shares a resource of the signed-in user with another user ("read", "write" or "admin").
  boost::asio::awaitable<Result<json>> createShare(std::string resourceType, std::string resourceId,
                                                   std::string sharedWithUserId,
                                                   std::string permission);
  boost::asio::awaitable<Result<json>> updateShare(std::string id, std::string permission);
  boost::asio::awaitable<Result<void>> deleteShare(std::string id);
  // The user whose whole address this is (ignoring case), or null; never the signed-in user.
  boost::asio::awaitable<Result<json>> findUser(std::string email);
  // The directory entries (id, email, full_name, avatar_url) of these users; those seen
  // before are answered from memory while the backend is out of reach.
  boost::asio::awaitable<Result<json>> getProfiles(std::vector<std::string> ids);

  boost::asio::awaitable<void> fetchComments(std::string resourceType, std::string resourceId);
  // A comment by the signed-in user; `mentions` are user ids (duplicates kept as given).
  boost::asio::awaitable<Result<json>> addComment(std::string resourceType, std::string resourceId,
                                                  std::string content,
                                                  std::vector<std::string> mentions);
  boost::asio::awaitable<Result<json>> updateComment(std::string id, std::string content);
  boost::asio::awaitable<Result<void>> deleteComment(std::string id);

 private:
  std::string currentUser() const;
  ListState& stateOf(const CollaborationKind& kind);
  Error failWith(const CollaborationKind& kind, Error error);
  // The signed-in account's records of this kind on this device (deleted comments left out).
  Result<std::vector<json>> visible(const CollaborationKind& kind);
  void show(const CollaborationKind& kind);
  boost::asio::awaitable<void> fetchResource(const CollaborationKind& kind,
                                             std::string resourceType, std::string resourceId);
  boost::asio::awaitable<Result<json>> commitAndSend(const CollaborationKind& kind, json record,
                                                     std::string operation,
                                                     std::vector<json> notices = {});
  // Whether the record still has entries waiting in the queue.
  bool stillQueued(const std::string& entityType, const std::string& id);
  json notice(const json& record, const std::string& id, const std::string& addressee,
              const std::string& type, const std::string& content) const;
  // The user's own record (the sharer's share, the author's comment) or the not-found error.
  Result<json> ownRecord(const CollaborationKind& kind, const std::string& id);
  void keepReplayed(const CollaborationKind& kind, const QueueEntry& entry, const json& row);

  StoreContext ctx_;
  ListState shares_;
  ListState comments_;
  std::map<std::string, json> profiles_;  // directory entries seen, by id
};

}  // namespace quill
