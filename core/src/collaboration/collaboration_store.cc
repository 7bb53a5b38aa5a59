// CollaborationStore operations (see collaboration_store.h). Event loop only.
#include "collaboration/collaboration_store.h"

#include <algorithm>
#include <set>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "quill/local_db.h"
#include "quill/records.h"
#include "stores/merge_rules.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"

namespace quill {
namespace asio = boost::asio;

// What differs between shares and comments.
struct CollaborationKind {
  // The table name is used for both the local database and the backend table in the replay policy.
  const char* table;
  // The entity type under which this kind's changes are queued and replayed.
  const char* entityType;
  const char* ownerField;  // who may change a record: the sharer, the author
  bool softDeleted;        // comments are marked deleted, shares removed
  // The message ownRecord gives for a missing, deleted or foreign record.
  const char* notFound;
};

namespace {

// stateOf tells the kinds apart by address, so only these two instances may be passed to the
// store's methods.
const CollaborationKind kShareKind{CollaborationStore::kShares, "share", "owner_id", false,
                                   "Share not found"};
const CollaborationKind kCommentKind{CollaborationStore::kComments, "comment", "user_id", true,
                                     "Comment not found"};
// This field names the signed-in user the local copy belongs to. Lists are filtered on it, and
// backendRow strips it before sending.
constexpr const char* kViewer = "viewer_id";
constexpr const char* kNoticeType = "notice";
constexpr const char* kDirectoryColumns = "id,email,full_name,avatar_url";
constexpr size_t kNoticeLength = 100;  // characters of a comment a mention notice carries

// Built here rather than braced in place: g++ 12 rejects braced temporaries in coroutines.
Error invalid(std::string message) { return Error{ErrorCode::kInvalidArgs, std::move(message)}; }

// Ascending order, used to fetch comments oldest first.
OrderOptions oldestFirst() {
  OrderOptions order;
  order.ascending = true;
  return order;
}

bool isResourceType(const std::string& type) { return type == "note" || type == "task"; }
bool isPermission(const std::string& p) { return p == "read" || p == "write" || p == "admin"; }

// Only space, tab, CR and LF are stripped: "  a b \n" gives "a b", and all-whitespace text gives
// "".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The first `count` characters of UTF-8 text (never cutting a character in two).
std::string firstCharacters(const std::string& text, size_t count) {
  size_t at = 0;
  // Each step passes one lead byte and then every continuation byte (10xxxxxx). For "été" with a
  // count of 2, "é" takes two bytes and "t" one, giving "ét".
  for (size_t seen = 0; at < text.size() && seen < count; ++seen) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

// The row a replay sends: the record without what only this device knows.
json backendRow(const QueueEntry& entry) {
  // The queued record is copied, the device-only viewer field and deleted_at are removed, and the
  // rest goes to prepareForSupabase.
  json row = entry.data;
  row.erase(kViewer);
  row.erase("deleted_at");
  return prepareForSupabase(row);
}

// A share or comment row in the local form, loaded by `viewer`.
json fromBackend(const json& row, const std::string& viewer) {
  // The viewer is stamped on each pulled row so that visible() lists it for this user.
  json record = rowWithTimes(row, {"created_at", "updated_at", "edited_at", "deleted_at"});
  record[kViewer] = viewer;
  return record;
}

bool sameResource(const json& record, const std::string& type, const std::string& id) {
  return textOf(record, "resource_type") == type && textOf(record, "resource_id") == id;
}

void byCreation(std::vector<json>& records) {
  // The sort is stable on the created_at text, so records with equal timestamps keep their stored
  // order.
  std::stable_sort(records.begin(), records.end(), [](const json& a, const json& b) {
    return textOf(a, "created_at") < textOf(b, "created_at");
  });
}

}  // namespace

CollaborationStore::CollaborationStore(StoreContext context)
    : ctx_(std::move(context)),
      shares_(ctx_.events, "shares.changed", "shares"),
      comments_(ctx_.events, "comments.changed", "comments") {
  // The share and comment policies differ only in the fields of their kind.
  for (const CollaborationKind* kind : {&kShareKind, &kCommentKind}) {
    ReplayPolicy policy;
    policy.entityType = kind->entityType;
    policy.table = kind->table;
    policy.deletion = kind->softDeleted ? DeletionKind::kSoft : DeletionKind::kHard;
    policy.upsertRow = backendRow;
    // Each accepted entry marks its local record as synced through keepReplayed.
    policy.onReplayed = [this, kind](const QueueEntry& entry, const json& row) {
      keepReplayed(*kind, entry, row);
    };
    // After each replay batch the kind's list is rebuilt and published.
    policy.afterBatch = [this, kind] { show(*kind); };
    ctx_.engine.registerPolicy(std::move(policy));
  }
  // Notices are queued after the share or comment they announce, so they reach the backend
  // after it; one the backend refuses (not a participant, sent already) is dropped.
  ReplayPolicy notices;
  notices.entityType = kNoticeType;
  notices.table = "resource_notifications";
  notices.deletion = DeletionKind::kHard;
  // Notice rows are sent exactly as queued, because they carry no device-only fields.
  notices.upsertRow = [](const QueueEntry& entry) { return prepareForSupabase(entry.data); };
  notices.dropOnRefusal = true;
  notices.toastOnFailure = false;
  ctx_.engine.registerPolicy(std::move(notices));
}

// Empty text here means nobody is signed in, and the methods below treat it that way.
std::string CollaborationStore::currentUser() const { return ctx_.backend.auth().currentUserId(); }

ListState& CollaborationStore::stateOf(const CollaborationKind& kind) {
  return &kind == &kShareKind ? shares_ : comments_;
}

// An empty message is published as "Unknown error". The original error is returned so callers can
// hand it straight back.
Error CollaborationStore::failWith(const CollaborationKind& kind, Error error) {
  ListState& state = stateOf(kind);
  state.setError(error.message.empty() ? "Unknown error" : error.message);
  state.publish();
  return error;
}

// When nobody is signed in, the result is an empty list rather than an error. Only comments are
// checked for deletion, since deleted shares are removed outright.
Result<std::vector<json>> CollaborationStore::visible(const CollaborationKind& kind) {
  const std::string viewer = currentUser();
  if (viewer.empty()) return std::vector<json>{};
  return ctx_.db.filter(kind.table, [&](const json& record) {
    return textOf(record, kViewer) == viewer && !(kind.softDeleted && isDeleted(record));
  });
}

void CollaborationStore::show(const CollaborationKind& kind) {
  auto records = visible(kind);
  ListState& state = stateOf(kind);
  // On a read failure only the error is set, so the records already shown stay as they were.
  if (!records) {
    state.setError(records.error().message);
  } else {
    byCreation(*records);
    state.setRecords(std::move(*records));
  }
  state.publish();
}

void CollaborationStore::reloadLocal() {
  show(kShareKind);
  show(kCommentKind);
}

// This kind pulls nothing on its own; records arrive per resource through fetchResource.
asio::awaitable<bool> CollaborationStore::pullFromBackend() { co_return true; }

asio::awaitable<Result<void>> CollaborationStore::resolveConflict(const Conflict&, bool) {
  co_return Result<void>{};  // unversioned records raise no conflicts
}

// The local records are shown first. The backend rows for one resource are then merged with
// planPull, and synced rows the backend no longer returns are removed.
asio::awaitable<void> CollaborationStore::fetchResource(const CollaborationKind& kind,
                                                        std::string resourceType,
                                                        std::string resourceId) {
  ListState& state = stateOf(kind);
  state.setLoading(true);
  state.setError(nullptr);
  // The list is published from local data before any network wait.
  show(kind);
  const std::string viewer = currentUser();
  // When signed out or offline, loading ends and the local list stands, with no error set.
  if (viewer.empty() || !ctx_.backend.isOnline()) {
    state.setLoading(false);
    state.publish();
    co_return;
  }
  auto query = ctx_.backend.from(kind.table);
  query.select("*").eq("resource_type", resourceType).eq("resource_id", resourceId);
  // Only the comment query excludes soft-deleted rows and orders oldest first.
  if (kind.softDeleted) query.is("deleted_at", nullptr).order("created_at", oldestFirst());
  const BackendResult answer = co_await query.execute();
  // A failed or malformed answer ends loading quietly and keeps the local data.
  if (answer.error || !answer.data.is_array()) {
    state.setLoading(false);
    state.publish();
    co_return;
  }
  std::vector<json> remote;
  for (const auto& row : answer.data) {
    remote.push_back(fromBackend(row, viewer));
  }
  auto local = ctx_.db.filter(kind.table, [&](const json& record) {
    return textOf(record, kViewer) == viewer && sameResource(record, resourceType, resourceId);
  });
  // The queue is read for this viewer only; entries of the other kind are dropped when pending is
  // built.
  auto entries = ctx_.queue.entriesOf(viewer);
  if (!local || !entries) {
    failWith(kind, !local ? local.error() : entries.error());
    state.setLoading(false);
    state.publish();
    co_return;
  }
  std::map<std::string, std::vector<QueueEntry>> pending;
  for (auto& entry : *entries) {
    if (entry.entityType == kind.entityType) pending[entry.entityId].push_back(std::move(entry));
  }
  // pending holds the records with queued changes, which planPull takes into account when choosing
  // the rows to put.
  PullPlan plan = planPull(*local, remote, pending);
  // A synced record the backend no longer has went elsewhere, even when none is left.
  std::set<std::string> answered;
  for (const auto& record : remote) answered.insert(idOf(record));
  std::vector<json> gone;
  for (const auto& record : *local) {
    const std::string id = idOf(record);
    // A record counts as gone only when it is synced, missing from the answer and has nothing
    // queued. An unsynced local share therefore survives a fetch that lacks it.
    if (isSynced(record) && !answered.count(id) && !pending.count(id)) gone.push_back(id);
  }
  // The puts and the removals are written in one local transaction, and a failed put returns
  // before any removal.
  auto written = ctx_.db.transaction([&]() -> Result<void> {
    if (!plan.put.empty()) {
      auto put = ctx_.db.bulkPut(kind.table, plan.put);
      if (!put) return put;
    }
    if (gone.empty()) return Result<void>{};
    return ctx_.db.bulkRemove(kind.table, gone);
  });
  // A write failure is published, but loading still ends and the list is rebuilt.
  if (!written) failWith(kind, written.error());
  state.setLoading(false);
  show(kind);
}

asio::awaitable<void> CollaborationStore::fetchShares(std::string resourceType,
                                                      std::string resourceId) {
  co_await fetchResource(kShareKind, std::move(resourceType), std::move(resourceId));
}

asio::awaitable<void> CollaborationStore::fetchComments(std::string resourceType,
                                                        std::string resourceId) {
  co_await fetchResource(kCommentKind, std::move(resourceType), std::move(resourceId));
}

// Stores the record with its queue entry and the notices it calls for, shows it, and sends it
// when online (the notices once the backend holds the record); the record as stored afterwards.
asio::awaitable<Result<json>> CollaborationStore::commitAndSend(const CollaborationKind& kind,
                                                                json record, std::string operation,
                                                                std::vector<json> notices) {
  const std::string id = idOf(record);
  const std::string user = currentUser();
  std::vector<QueuedChange> changes;
  // The record's change is queued before its notices, so a replay meets the record first.
  changes.push_back(QueuedChange{kind.entityType, id, operation, record, user});
  for (auto& notice : notices) {
    const std::string noticeId = idOf(notice);
    changes.push_back(QueuedChange{kNoticeType, noticeId, "create", std::move(notice), user});
  }
  auto queued = ctx_.queue.writeLocalAndQueueAll(
      [&]() -> Result<void> {
        // Deleting a share removes its local row. Every other operation, including the soft
        // deletion of a comment, puts the record.
        if (operation == "delete" && !kind.softDeleted) return ctx_.db.remove(kind.table, id);
        return ctx_.db.put(kind.table, record);
      },
      changes);
  // When nothing was written locally, the error is published and returned, and nothing is sent.
  if (!queued) co_return tl::unexpected(failWith(kind, queued.error()));
  show(kind);
  if (ctx_.backend.isOnline()) {
    co_await ctx_.engine.replay(ReplayScope::ofRecord(kind.entityType, id));
    bool recordTaken = false;
    // Notices are replayed only when there are some and the record's entry has left the queue,
    // meaning the backend took the record. Otherwise they stay queued.
    if (changes.size() > 1) recordTaken = !stillQueued(kind.entityType, id);
    if (recordTaken) co_await ctx_.engine.replay(ReplayScope::ofTypes(kNoticeType));
  }
  // The reply is re-read so that it carries synced set by keepReplayed. A removed share falls back
  // to the {id} that was passed in.
  auto stored = ctx_.db.get(kind.table, id);
  if (stored && *stored) co_return **stored;
  co_return record;
}

bool CollaborationStore::stillQueued(const std::string& entityType, const std::string& id) {
  auto entries = ctx_.queue.entriesOf(currentUser());
  // If the queue cannot be read, the record counts as still queued, which holds its notices back.
  if (!entries) return true;
  return std::any_of(entries->begin(), entries->end(), [&](const QueueEntry& entry) {
    return entry.entityType == entityType && entry.entityId == id;
  });
}

// The record must exist, be undeleted, and have both its owner field and its viewer equal to the
// signed-in user. Any other case gives the kind's not-found error.
Result<json> CollaborationStore::ownRecord(const CollaborationKind& kind, const std::string& id) {
  auto record = ctx_.db.get(kind.table, id);
  if (!record) return tl::unexpected(record.error());
  const std::string user = currentUser();
  if (user.empty()) return tl::unexpected(notAuthenticated());
  if (!*record || isDeleted(**record) || textOf(**record, kind.ownerField) != user ||
      textOf(**record, kViewer) != user) {
    return fail(ErrorCode::kNotFound, kind.notFound);
  }
  return **record;
}

void CollaborationStore::keepReplayed(const CollaborationKind& kind, const QueueEntry& entry,
                                      const json& row) {
  // A null row gives nothing to mark, so the function returns without touching the local record.
  if (row.is_null()) return;
  auto local = ctx_.db.get(kind.table, entry.entityId);
  if (!local || !*local) return;
  // Changed again since this entry: the later entry will mark it.
  if (textOf(**local, "updated_at") != textOf(entry.data, "updated_at")) return;
  json record = **local;
  record["synced"] = true;
  (void)ctx_.db.put(kind.table, record);
}

// The notice of a new share or mention, from the signed-in user.
json CollaborationStore::notice(const json& record, const std::string& id,
                                const std::string& addressee, const std::string& type,
                                const std::string& content) const {
  // A missing resource field becomes empty text. actor_id is always the signed-in user.
  return {{"id", id},
          {"user_id", addressee},
          {"resource_type", record.value("resource_type", json(""))},
          {"resource_id", record.value("resource_id", json(""))},
          {"notification_type", type},
          {"actor_id", currentUser()},
          {"content", content}};
}

asio::awaitable<Result<json>> CollaborationStore::createShare(std::string resourceType,
                                                              std::string resourceId,
                                                              std::string sharedWithUserId,
                                                              std::string permission) {
  // The checks run in a fixed order: sign-in, resource, permission, recipient, then duplicate. The
  // first failure is published and returned.
  const std::string user = currentUser();
  if (user.empty()) co_return tl::unexpected(failWith(kShareKind, notAuthenticated()));
  if (!isResourceType(resourceType) || resourceId.empty()) {
    co_return tl::unexpected(failWith(kShareKind,
                                      invalid("Seuls une note ou une tâche se partagent")));
  }
  if (!isPermission(permission)) {
    co_return tl::unexpected(failWith(kShareKind,
                                      invalid("Niveau d'accès inconnu : " + permission)));
  }
  if (sharedWithUserId.empty() || sharedWithUserId == user) {
    co_return tl::unexpected(failWith(kShareKind,
                                      invalid("Choisissez un autre utilisateur que vous")));
  }
  auto mine = visible(kShareKind);
  if (!mine) co_return tl::unexpected(failWith(kShareKind, mine.error()));
  // Duplicates are checked against the local visible shares only, so a share the backend holds but
  // this device has not fetched is not seen.
  for (const auto& share : *mine) {
    if (sameResource(share, resourceType, resourceId) &&
        textOf(share, "shared_with_user_id") == sharedWithUserId) {
      co_return tl::unexpected(failWith(kShareKind,
                                        invalid("Cet utilisateur a déjà accès à cette ressource")));
    }
  }
  const std::string now = ctx_.clock.isoNow();
  json record = {{"id", newUuid()},
                 {"resource_type", resourceType},
                 {"resource_id", resourceId},
                 {"owner_id", user},
                 {"shared_with_user_id", sharedWithUserId},
                 {"permission", permission},
                 {"created_at", now},
                 {"updated_at", now},
                 {"synced", false},
                 {kViewer, user}};
  std::vector<json> notices;
  // The share notice reuses the share's id and carries the permission as its content.
  notices.push_back(notice(record, idOf(record), sharedWithUserId, "share", permission));
  co_return co_await commitAndSend(kShareKind, std::move(record), "create", std::move(notices));
}

asio::awaitable<Result<json>> CollaborationStore::updateShare(std::string id,
                                                              std::string permission) {
  // Only the sharer's own share can change, and only its permission.
  auto share = ownRecord(kShareKind, id);
  if (!share) co_return tl::unexpected(failWith(kShareKind, share.error()));
  if (!isPermission(permission)) {
    co_return tl::unexpected(failWith(kShareKind,
                                      invalid("Niveau d'accès inconnu : " + permission)));
  }
  json record = *share;
  record["permission"] = permission;
  record["updated_at"] = ctx_.clock.isoNow();
  record["synced"] = false;
  co_return co_await commitAndSend(kShareKind, std::move(record), "update");
}

asio::awaitable<Result<void>> CollaborationStore::deleteShare(std::string id) {
  auto share = ownRecord(kShareKind, id);
  if (!share) co_return tl::unexpected(failWith(kShareKind, share.error()));
  // The delete entry carries only the id, which is all a hard delete needs.
  json gone = {{"id", id}};
  auto deleted = co_await commitAndSend(kShareKind, std::move(gone), "delete");
  if (!deleted) co_return tl::unexpected(deleted.error());
  co_return Result<void>{};
}

asio::awaitable<Result<json>> CollaborationStore::findUser(std::string email) {
  const std::string user = currentUser();
  if (user.empty()) co_return tl::unexpected(notAuthenticated());
  // The address is trimmed before both the empty check and the lookup.
  email = trimmed(email);
  if (email.empty()) co_return fail(ErrorCode::kInvalidArgs, "Saisissez une adresse e-mail");
  json args = json::object();
  args["email"] = email;
  const BackendResult answer = co_await ctx_.backend.rpc("find_user_by_email", std::move(args));
  if (answer.error) {
    // Status 429 gets its own French rate-limit message; any other backend error is converted by
    // backendError.
    if (answer.error->status == 429) {
      co_return fail(ErrorCode::kBackend, "Trop de recherches : réessayez dans une minute");
    }
    co_return tl::unexpected(backendError(*answer.error));
  }
  // An answer with no matching user gives a null reply, not an error.
  if (!answer.data.is_array() || answer.data.empty() || !answer.data[0].is_object()) {
    co_return json();
  }
  const json found = answer.data[0];
  // The profile is cached even when it is the caller's own, but the caller's own profile is
  // answered as null.
  profiles_[idOf(found)] = found;
  if (idOf(found) == user) co_return json();
  co_return found;
}

asio::awaitable<Result<json>> CollaborationStore::getProfiles(std::vector<std::string> ids) {
  std::vector<json> wanted;
  std::set<std::string> unique;
  for (const auto& id : ids) {
    // Empty ids and repeats are dropped: ["a", "", "a", "b"] asks for a and b once each.
    if (!id.empty() && unique.insert(id).second) wanted.emplace_back(id);
  }
  // The backend is asked only when online and signed in. A failed query is ignored, leaving the
  // answer to the cache.
  if (!wanted.empty() && ctx_.backend.isOnline() && !currentUser().empty()) {
    auto query = ctx_.backend.from("profiles");
    query.select(kDirectoryColumns).in("id", wanted);
    const BackendResult answer = co_await query.execute();
    if (!answer.error && answer.data.is_array()) {
      for (const auto& profile : answer.data) profiles_[idOf(profile)] = profile;
    }
  }
  json known = json::array();
  // Profiles come back in the set's sorted id order, not in the order asked. Ids never cached are
  // left out.
  for (const auto& id : unique) {
    if (auto found = profiles_.find(id); found != profiles_.end()) known.push_back(found->second);
  }
  co_return known;
}

asio::awaitable<Result<json>> CollaborationStore::addComment(std::string resourceType,
                                                             std::string resourceId,
                                                             std::string content,
                                                             std::vector<std::string> mentions) {
  const std::string user = currentUser();
  if (user.empty()) co_return tl::unexpected(failWith(kCommentKind, notAuthenticated()));
  if (!isResourceType(resourceType) || resourceId.empty()) {
    co_return tl::unexpected(failWith(kCommentKind,
                                      invalid("Seuls une note ou une tâche se commentent")));
  }
  content = trimmed(content);
  if (content.empty()) {
    co_return tl::unexpected(failWith(kCommentKind, invalid("Le commentaire est vide")));
  }
  const std::string now = ctx_.clock.isoNow();
  json record = {{"id", newUuid()},           {"resource_type", resourceType},
                 {"resource_id", resourceId}, {"user_id", user},
                 {"content", content},        {"parent_comment_id", nullptr},
                 {"mentions", mentions},      {"is_edited", false},
                 {"edited_at", nullptr},      {"created_at", now},
                 {"updated_at", now},         {"deleted_at", nullptr},
                 {"synced", false},           {kViewer, user}};
  // Each mentioned user once, never the author.
  std::vector<json> notices;
  // notified makes repeated mentions of one user produce a single notice.
  std::set<std::string> notified;
  // Every mention notice carries the same excerpt: the first 100 characters of the trimmed
  // comment.
  const std::string excerpt = firstCharacters(content, kNoticeLength);
  for (const auto& to : mentions) {
    if (to.empty() || to == user || !notified.insert(to).second) continue;
    // The notice id comes from stableUuid with the comment id and the addressee, so the same
    // mention always yields the same id.
    notices.push_back(notice(record, stableUuid("mention", idOf(record), to), to, "mention",
                             excerpt));
  }
  co_return co_await commitAndSend(kCommentKind, std::move(record), "create", std::move(notices));
}

asio::awaitable<Result<json>> CollaborationStore::updateComment(std::string id,
                                                                std::string content) {
  // Only the author's own live comment can be edited.
  auto comment = ownRecord(kCommentKind, id);
  if (!comment) co_return tl::unexpected(failWith(kCommentKind, comment.error()));
  content = trimmed(content);
  if (content.empty()) {
    co_return tl::unexpected(failWith(kCommentKind, invalid("Le commentaire est vide")));
  }
  const std::string now = ctx_.clock.isoNow();
  json record = *comment;
  record["content"] = content;
  // An edit marks the comment as edited and stamps edited_at and updated_at with the same instant.
  record["is_edited"] = true;
  record["edited_at"] = now;
  record["updated_at"] = now;
  record["synced"] = false;
  co_return co_await commitAndSend(kCommentKind, std::move(record), "update");
}

asio::awaitable<Result<void>> CollaborationStore::deleteComment(std::string id) {
  auto comment = ownRecord(kCommentKind, id);
  if (!comment) co_return tl::unexpected(failWith(kCommentKind, comment.error()));
  const std::string now = ctx_.clock.isoNow();
  json record = *comment;
  // The comment is kept with deleted_at set. commitAndSend puts it rather than removing it, and
  // visible() then hides it.
  record["deleted_at"] = now;
  record["updated_at"] = now;
  record["synced"] = false;
  auto deleted = co_await commitAndSend(kCommentKind, std::move(record), "delete");
  if (!deleted) co_return tl::unexpected(deleted.error());
  co_return Result<void>{};
}

}  // namespace quill
