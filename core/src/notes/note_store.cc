// NoteStore operations (see note_store.h): local write + queue entry in one transaction, then
// the backend write (awaited or in the background), read-back with the version check, the
// fetch merge and the queued replay. Event loop only.
#include "notes/note_store.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/this_coro.hpp>
#include <iostream>
#include <set>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "notes/note_followups.h"
#include "notes/note_rules.h"
#include "quill/local_db.h"
#include "quill/records.h"
#include "sync/sync_queue.h"

namespace quill {
namespace asio = boost::asio;
namespace {

constexpr int kRetriesBeforeGivingUp = 3;

Error backendFailure(const BackendError& error) {
  return Error{error.unreachable() ? "offline" : "backend",
               error.message.empty() ? "Unknown error" : error.message};
}

std::string textField(const json& record, const char* key) {
  return record.contains(key) && record[key].is_string() ? record[key].get<std::string>() : "";
}

}  // namespace

NoteStore::NoteStore(LocalDb& db, SyncQueue& queue, BackendClient& backend,
                     const EventSink& events)
    : db_(db), queue_(queue), backend_(backend), events_(events), state_(events) {}

Error NoteStore::failWith(Error error) {
  state_.setError(error.message.empty() ? "Unknown error" : error.message);
  state_.publish();
  return error;
}

Result<std::vector<json>> NoteStore::ownNotes() {
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) return std::vector<json>{};
  return db_.allForUser(kTable, userId);
}

Result<std::optional<json>> NoteStore::ownNote(const std::string& id) {
  auto note = db_.get(kTable, id);
  if (!note || !*note) return note;
  std::string owner = textField(**note, "user_id");
  if (!owner.empty() && owner != backend_.auth().currentUserId()) return std::optional<json>{};
  return note;
}

void NoteStore::reloadVisible() {
  if (auto notes = ownNotes()) state_.setNotes(visibleNotes(*notes));
}

void NoteStore::reloadLocal() {
  reloadVisible();
  state_.publish();
}

asio::awaitable<void> NoteStore::fetchNotes() {
  state_.setError(nullptr);
  auto local = ownNotes();
  if (!local) {
    failWith(local.error());
    state_.setLoading(false);
    state_.publish();
    co_return;
  }
  if (local->empty()) state_.setLoading(true);
  state_.setNotes(visibleNotes(*local));
  state_.publish();
  std::string userId = backend_.auth().currentUserId();
  if (backend_.isOnline() && !userId.empty()) {
    try {
      if (co_await mergeFromBackend(userId)) reloadVisible();
    } catch (const std::exception& e) {
      std::cerr << "[NoteStore] fetch merge failed: " << e.what() << "\n";
    }
  }
  state_.setLoading(false);
  state_.publish();
}

asio::awaitable<bool> NoteStore::mergeFromBackend(const std::string& userId) {
  PostgrestQuery query = backend_.from("notes_decrypted");
  query.select("*").order("updated_at", OrderOptions{false, std::nullopt});
  BackendResult rows = co_await query.execute();
  if (rows.error || !rows.data.is_array()) co_return false;
  auto entries = queue_.list("note");
  auto local = ownNotes();
  if (!entries || !local) co_return false;
  std::set<std::string> queuedDeletes;
  for (const auto& entry : *entries) {
    if (entry.operation == "delete") queuedDeletes.insert(entry.entityId);
  }
  std::set<std::string> returnedIds;
  std::vector<json> converted;
  for (const auto& row : rows.data) {
    std::string id = textField(row, "id");
    returnedIds.insert(id);
    if (queuedDeletes.count(id) || textField(row, "user_id") != userId) continue;
    converted.push_back(noteFromBackend(row));
  }
  FetchMergePlan plan = planFetchMerge(*local, converted, returnedIds);
  auto written = db_.transaction([&]() -> Result<void> {
    if (auto put = db_.bulkPut(kTable, plan.put); !put) return put;
    std::vector<json> keys(plan.remove.begin(), plan.remove.end());
    return db_.bulkRemove(kTable, keys);
  });
  co_return written.has_value();
}

asio::awaitable<Result<json>> NoteStore::addNote(json note, std::optional<std::string> folderId,
                                                 bool wait) {
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) co_return tl::unexpected(failWith({"not_authenticated", "User not authenticated"}));
  std::string id = textField(note, "id");
  if (id.empty()) id = newUuid();
  auto existing = db_.get(kTable, id);
  if (!existing) co_return tl::unexpected(failWith(existing.error()));
  if (*existing) co_return co_await updateNote(id, changesFromRepeatedAdd(note), wait);

  json record = newNoteRecord(note, id, userId, nowIso());
  auto entryId = queue_.writeLocalAndQueue(
      [&]() -> Result<void> {
        auto added = db_.add(kTable, record);
        if (!added) return tl::unexpected(added.error());
        return {};
      },
      "note", id, "create", record);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  state_.upsert(record);
  state_.publish();
  if (folderId && !folderId->empty()) {
    if (folderFiler_) {
      auto filed = co_await folderFiler_(id, *folderId);
      if (!filed) co_return tl::unexpected(failWith(filed.error()));
    } else {
      std::cerr << "[NoteStore] no folder store to file the note in\n";
    }
  }
  auditNoteChange("create", id, {{"title", note.value("title", json())},
                                 {"template_type", note.value("template_type", json())}});
  requestNoteEmbedding(id);
  if (!backend_.isOnline()) co_return record;
  co_return co_await finishWrite(sendCreate(record, *entryId), record, wait);
}

asio::awaitable<Result<json>> NoteStore::updateNote(std::string id, json changes, bool wait) {
  auto local = ownNote(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (!*local) co_return tl::unexpected(failWith({"not_found", "Note not found"}));
  json record = changedNoteRecord(**local, changes, nowIso());
  auto entryId = queue_.writeLocalAndQueue([&] { return db_.put(kTable, record); }, "note", id,
                                           "update", record);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  state_.upsert(record);
  state_.publish();
  auditNoteChange("update", id,
                  {{"old", {{"title", (**local).value("title", json())},
                            {"content", (**local).value("content", json())}}},
                   {"new", {{"title", record.value("title", json())},
                            {"content", record.value("content", json())}}}});
  if (!textField(changes, "title").empty() || !textField(changes, "content").empty()) {
    requestNoteEmbedding(id);
  }
  if (!backend_.isOnline()) co_return record;
  co_return co_await finishWrite(sendUpdate(record, *entryId), record, wait);
}

asio::awaitable<Result<json>> NoteStore::finishWrite(asio::awaitable<Result<json>> send,
                                                     json record, bool wait) {
  if (wait) {
    auto sent = co_await std::move(send);
    if (!sent) co_return tl::unexpected(failWith(sent.error()));
    co_return sent;
  }
  auto executor = co_await asio::this_coro::executor;
  asio::co_spawn(executor, std::move(send), [](std::exception_ptr failure, Result<json> sent) {
    try {
      if (failure) std::rethrow_exception(failure);
      if (!sent) std::cerr << "[NoteStore] change kept in the queue: " << sent.error().message << "\n";
    } catch (const std::exception& e) {
      std::cerr << "[NoteStore] background write failed: " << e.what() << "\n";
    }
  });
  co_return record;
}

asio::awaitable<Result<json>> NoteStore::sendCreate(json record, int64_t entryId) {
  PostgrestQuery query = backend_.from("notes");
  query.insert(prepareForSupabase(record));
  BackendResult inserted = co_await query.execute();
  if (inserted.error) co_return tl::unexpected(backendFailure(*inserted.error));
  co_return co_await readBack(record, entryId);
}

asio::awaitable<Result<json>> NoteStore::sendUpdate(json record, int64_t entryId) {
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) co_return record;  // the queued entry carries the change later
  if (textField(record, "user_id") != userId) {
    record["user_id"] = userId;
    db_.update(kTable, record["id"], {{"user_id", userId}});
  }
  PostgrestQuery query = backend_.from("notes");
  query.upsert(prepareForSupabase(record));
  BackendResult upserted = co_await query.execute();
  if (upserted.error) co_return tl::unexpected(backendFailure(*upserted.error));
  co_return co_await readBack(record, entryId);
}

// Reads the stored row back and keeps it unless the local note moved on meanwhile.
asio::awaitable<Result<json>> NoteStore::readBack(const json& record, int64_t entryId) {
  PostgrestQuery query = backend_.from("notes_decrypted");
  query.select("*").eq("id", record["id"]).single();
  BackendResult row = co_await query.execute();
  if (row.error) co_return tl::unexpected(backendFailure(*row.error));
  queue_.remove(entryId);
  json stored = transformSupabaseNote(row.data);
  auto local = db_.get(kTable, record["id"]);
  if (local && *local && noteVersion(**local) > noteVersion(record)) co_return **local;
  if (auto put = db_.put(kTable, stored); !put) co_return tl::unexpected(put.error());
  if (stored.value("deleted_at", json()).is_null()) state_.upsert(stored);
  state_.publish();
  co_return stored;
}

asio::awaitable<Result<void>> NoteStore::deleteNote(std::string id) {
  auto local = ownNote(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (!*local) co_return Result<void>{};
  std::string deletedAt = nowIso();
  json data = {{"id", id}, {"deleted_at", deletedAt}};
  auto entryId = queue_.writeLocalAndQueue(
      [&]() -> Result<void> {
        auto updated = db_.update(kTable, id, {{"deleted_at", deletedAt}, {"synced", false}});
        if (!updated) return tl::unexpected(updated.error());
        return {};
      },
      "note", id, "delete", data);
  if (!entryId) co_return tl::unexpected(failWith(entryId.error()));
  state_.remove(id);
  state_.publish();
  auditNoteChange("delete", id, {{"title", (**local).value("title", json())}});
  if (!backend_.isOnline()) co_return Result<void>{};
  PostgrestQuery query = backend_.from("notes");
  query.update(json{{"deleted_at", deletedAt}}).eq("id", id);
  BackendResult sent = co_await query.execute();
  if (!sent.error) {
    queue_.remove(*entryId);
    db_.update(kTable, id, {{"synced", true}});
  }
  co_return Result<void>{};
}

asio::awaitable<json> NoteStore::refreshNote(std::string id) {
  auto local = ownNote(id);
  if (!local) {
    failWith(local.error());
    co_return json();
  }
  if (!*local) co_return json();
  if ((**local).value("deleted_at", json()).is_null()) {
    state_.upsert(**local);
    state_.publish();
  }
  co_return **local;
}

asio::awaitable<void> NoteStore::syncNotes() {
  if (backend_.auth().currentUserId().empty()) co_return;
  try {
    auto entries = queue_.list("note");
    if (!entries) co_return;
    for (const auto& entry : *entries) {
      if (co_await replay(entry)) {
        markReplayed(entry);
      } else {
        giveUpOrCount(entry);
      }
    }
    reloadVisible();
    state_.publish();
  } catch (const std::exception& e) {
    std::cerr << "[NoteStore] sync ended: " << e.what() << "\n";
  }
}

asio::awaitable<bool> NoteStore::replay(const QueueEntry& entry) {
  std::optional<PostgrestQuery> query = replayQuery(entry);
  if (!query) co_return false;
  BackendResult sent = co_await query->execute();
  co_return !sent.error;
}

std::optional<PostgrestQuery> NoteStore::replayQuery(const QueueEntry& entry) {
  PostgrestQuery query = backend_.from("notes");
  if (entry.operation == "create") {
    query.upsert(prepareForSupabase(entry.data)).select().single();
  } else if (entry.operation == "update") {
    query.update(prepareForSupabase(entry.data)).eq("id", entry.entityId).select().single();
  } else if (entry.operation == "delete") {
    query.update(json{{"deleted_at", entry.data.value("deleted_at", json())}}).eq("id", entry.entityId);
  } else {
    return std::nullopt;
  }
  return query;
}

// After a replayed create or update the local note is synced, unless it changed again since.
void NoteStore::markReplayed(const QueueEntry& entry) {
  if (entry.operation != "delete") {
    auto local = db_.get(kTable, entry.entityId);
    if (local && *local && noteVersion(**local) <= noteVersion(entry.data)) {
      db_.update(kTable, entry.entityId, {{"synced", true}});
    }
  }
  queue_.remove(entry.id);
}

void NoteStore::giveUpOrCount(const QueueEntry& entry) {
  if (entry.retryCount < kRetriesBeforeGivingUp) {
    queue_.raiseRetryCount(entry);
    return;
  }
  queue_.remove(entry.id);
  events_.toast("error", droppedChangeTitle(entry));
}

}  // namespace quill
