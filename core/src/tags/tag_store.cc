// TagStore operations (see tag_store.h). Event loop only.
#include "tags/tag_store.h"

#include <algorithm>
#include <set>

#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"
#include "tags/tag_rules.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// The spec gives the record type "tag", `kTable` twice, the not-found message, and
// `tagFromBackend` as the row conversion. Its query shaper asks only for rows whose `deleted_at`
// is null, ordered by `created_at`.
RecordStoreSpec tagSpec() {
  return {"tags",
          "tag",
          TagStore::kTable,
          TagStore::kTable,
          "Tag not found",
          tagFromBackend,
          [](PostgrestQuery& query) {
            query.is("deleted_at", nullptr).order("created_at", OrderOptions{true, {}});
          }};
}

json asArray(const std::vector<json>& records) { return json(records); }

// The queued delete carries only the id and `deleted_at`, so only the deletion travels to the
// backend.
QueuedChange deletion(const std::string& id, const std::string& deletedAt,
                      const std::string& userId) {
  return {"tag", id, "delete", {{"id", id}, {"deleted_at", deletedAt}}, userId};
}

}  // namespace

// The link tables use `ctx_` after the base class has moved the context in, since base members are
// initialised first. The map names given to `addLinkTable` are the ones `linkedTo` reads.
TagStore::TagStore(StoreContext context)
    : RecordStore(std::move(context), tagSpec()),
      noteLinks_({"note_tag", "note_tags", "note_id", "tag_id"}, ctx_.db, ctx_.queue, ctx_.clock),
      taskLinks_({"task_tag", "task_tags", "task_id", "tag_id"}, ctx_.db, ctx_.queue, ctx_.clock) {
  addLinkTable(noteLinks_, "noteTags");
  addLinkTable(taskLinks_, "taskTags");
}

asio::awaitable<void> TagStore::fetchTags() { co_await loadLocal(); }

// Signed out fails before anything is written. On success the new record's id is returned.
asio::awaitable<Result<std::string>> TagStore::addTag(json input) {
  std::string userId = currentUser();
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto created = co_await createRecord(stampNew(tagInput(input), userId, ctx_.clock));
  if (!created) co_return tl::unexpected(created.error());
  co_return idOf(*created);
}

asio::awaitable<Result<void>> TagStore::updateTag(std::string id, json changes) {
  // A missing tag is reported before the sign-in check.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  // `usage_count` is dropped from the caller's changes, so an update never sets it.
  if (changes.is_object()) changes.erase("usage_count");  // counted by the backend only
  auto changed = co_await changeRecord(stampChange(*local, changes, ctx_.clock));
  if (!changed) co_return tl::unexpected(changed.error());
  co_return Result<void>{};
}

// Steps: compute the unlinks in both tables, commit the soft delete, the link removals and all
// queued changes together, reload, then replay when online.
asio::awaitable<Result<void>> TagStore::deleteTag(std::string id) {
  std::string userId = currentUser();
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (userId.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  std::set<std::string> doomed;
  doomed.insert(id);
  auto noteUnlinks = unlinkAll(noteLinks_, doomed);
  auto taskUnlinks = unlinkAll(taskLinks_, doomed);
  // Both unlink lists are computed before either error is checked; a note-link error is returned
  // first.
  if (!noteUnlinks) co_return tl::unexpected(failWith(noteUnlinks.error()));
  if (!taskUnlinks) co_return tl::unexpected(failWith(taskUnlinks.error()));
  std::string deletedAt = ctx_.clock.isoNow();
  std::vector<QueuedChange> changes;
  // The tag deletion is queued ahead of its unlink changes.
  changes.push_back(deletion(id, deletedAt, userId));
  changes.insert(changes.end(), noteUnlinks->begin(), noteUnlinks->end());
  changes.insert(changes.end(), taskUnlinks->begin(), taskUnlinks->end());
  // The callback writes the soft delete (row kept, `deleted_at` set, `synced` false) and then both
  // link removals. It returns the first failing write's error, which `commit` passes on.
  auto entryId = commit(
      [&]() -> Result<void> {
        auto updated = ctx_.db.update(
            kTable, id, {{"deleted_at", deletedAt}, {"updated_at", deletedAt}, {"synced", false}});
        if (!updated) return tl::unexpected(updated.error());
        if (auto removed = noteLinks_.write(*noteUnlinks); !removed) return removed;
        return taskLinks_.write(*taskUnlinks);
      },
      changes);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  // Reloaded at once, so the state shows the deletion even offline. The second reload picks up
  // what the replay changed.
  reloadLocal();
  if (ctx_.backend.isOnline()) {
    // The replay is limited to tag and link changes, so other stores' pending entries are not sent
    // here.
    co_await ctx_.engine.replay(ReplayScope::ofTypes("tag", "note_tag", "task_tag"));
    reloadLocal();
  }
  co_return Result<void>{};
}

asio::awaitable<Result<void>> TagStore::toggleFavorite(std::string id) {
  // Reads the in-memory state, not the database, so a tag not loaded yet is not found.
  const json* tag = state_.find(id);
  if (!tag) co_return tl::unexpected(failWith({ErrorCode::kNotFound, "Tag not found"}));
  json changes = json::object();
  // Anything other than true becomes true: a missing flag becomes true, and true becomes false.
  changes["is_favorite"] = tag->value("is_favorite", false) != true;
  co_return co_await updateTag(id, std::move(changes));
}

asio::awaitable<Result<void>> TagStore::addNoteTag(std::string noteId, std::string tagId) {
  co_return co_await addLink(noteLinks_, std::move(noteId), std::move(tagId));
}

asio::awaitable<Result<void>> TagStore::addTaskTag(std::string taskId, std::string tagId) {
  co_return co_await addLink(taskLinks_, std::move(taskId), std::move(tagId));
}

asio::awaitable<void> TagStore::removeNoteTag(std::string noteId, std::string tagId) {
  co_await removeLink(noteLinks_, std::move(noteId), std::move(tagId));
}

asio::awaitable<void> TagStore::removeTaskTag(std::string taskId, std::string tagId) {
  co_await removeLink(taskLinks_, std::move(taskId), std::move(tagId));
}

asio::awaitable<Result<void>> TagStore::setNoteTags(std::string noteId,
                                                    std::vector<std::string> ids) {
  co_return co_await setTags(noteLinks_, "noteTags", std::move(noteId), std::move(ids));
}

asio::awaitable<Result<void>> TagStore::setTaskTags(std::string taskId,
                                                    std::vector<std::string> ids) {
  co_return co_await setTags(taskLinks_, "taskTags", std::move(taskId), std::move(ids));
}

// Adds first, then removes. For example, current [a, b] with ids [b, c] adds c and removes a. An
// add failure returns at once, leaving the links already added and removing none. Removal results
// are not checked.
asio::awaitable<Result<void>> TagStore::setTags(LinkTable& links, const std::string& mapName,
                                                std::string left, std::vector<std::string> ids) {
  json current = linkedTo(mapName, left);
  std::set<std::string> wanted(ids.begin(), ids.end());
  for (const auto& id : ids) {
    if (std::find(current.begin(), current.end(), id) != current.end()) continue;
    auto added = co_await addLink(links, left, id);
    if (!added) co_return added;
  }
  for (const auto& id : current) {
    if (!wanted.count(id.get<std::string>())) co_await removeLink(links, left, id);
  }
  co_return Result<void>{};
}

asio::awaitable<Result<std::string>> TagStore::getOrCreateTag(std::string name, std::string color) {
  // Name matching ignores case. An existing tag's id is returned without applying `color`.
  if (auto existing = tagByName(state_.records(), name)) co_return idOf(*existing);
  json input = json::object();
  input["name"] = name;
  input["color"] = color;
  co_return co_await addTag(std::move(input));
}

json TagStore::getNoteTags(const std::string& noteId) const { return linkedTo("noteTags", noteId); }

json TagStore::getTaskTags(const std::string& taskId) const { return linkedTo("taskTags", taskId); }

// Returns null json when the id is not in the loaded state.
json TagStore::getTagById(const std::string& id) const {
  const json* tag = state_.find(id);
  return tag ? *tag : json();
}

json TagStore::getTagByName(const std::string& name) const {
  auto tag = tagByName(state_.records(), name);
  return tag ? *tag : json();
}

json TagStore::getFavoriteTags() const { return asArray(favoriteTags(state_.records())); }

json TagStore::getPopularTags(size_t limit) const {
  return asArray(popularTags(state_.records(), limit));
}

json TagStore::searchTags(const std::string& text) const {
  return asArray(quill::searchTags(state_.records(), text));
}

}  // namespace quill
