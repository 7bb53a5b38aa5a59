// SharedItems (see shared_items.h).
#include "collaboration/shared_items.h"

#include <array>
#include <map>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "notes/note_rules.h"
#include "quill/records.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "tasks/task_rules.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// User-facing failure messages: editing works online only, the item is gone or no longer shared,
// the share is read-only, and the item changed meanwhile.
const char* const kOfflineEdit = "Les éléments partagés se modifient en ligne seulement";
const char* const kNotShared = "Cet élément n'existe plus ou ne vous est plus partagé";
const char* const kReadOnly = "Votre partage ne permet pas de modifier cet élément";
const char* const kChangedMeanwhile = "L'élément a été modifié entre-temps : réessayez";

// The values checkedTaskChanges accepts for status and priority.
constexpr std::array<const char*, 3> kStatuses = {"todo", "in-progress", "done"};
constexpr std::array<const char*, 3> kPriorities = {"low", "medium", "high"};

// Non-string values fail. A string must match one entry exactly, including case.
template <size_t N>
bool oneOf(const json& value, const std::array<const char*, N>& allowed) {
  if (!value.is_string()) return false;
  for (const char* one : allowed) {
    if (value.get_ref<const std::string&>() == one) return true;
  }
  return false;
}

// The fields a changed record sends (what the change touched, its time and its new version).
json patchOf(const json& record, const json& changes) {
  json row = prepareForSupabase(record);
  json patch = {{"updated_at", row.value("updated_at", json())},
                {"version", row.value("version", json())}};
  for (const auto& [key, value] : changes.items()) patch[key] = row.value(key, json());
  if (record.contains("completed_at")) patch["completed_at"] = row.value("completed_at", json());
  return patch;
}

}  // namespace

SharedItems::SharedItems(BackendClient& backend) : backend_(backend) {}

// Every key must pass its own rule, and the first key that fails rejects the whole object. Keys
// outside the four, such as user_id or version, always fail. A title of "   " fails because
// find_first_not_of finds no character outside the blanks.
Result<json> SharedItems::checkedTaskChanges(const json& changes) {
  if (!changes.is_object() || changes.empty()) {
    return fail(ErrorCode::kInvalidArgs, "changes must be an object with at least one field");
  }
  for (const auto& [key, value] : changes.items()) {
    bool allowed =
        (key == "title" && value.is_string() &&
         value.get_ref<const std::string&>().find_first_not_of(" \t\r\n") != std::string::npos) ||
        (key == "description" && (value.is_string() || value.is_null())) ||
        (key == "status" && oneOf(value, kStatuses)) ||
        (key == "priority" && oneOf(value, kPriorities));
    if (!allowed)
      return fail(ErrorCode::kInvalidArgs,
                  "A shared task's " + key + " cannot be set to " + value.dump());
  }
  return changes;
}

asio::awaitable<Result<json>> SharedItems::sharedWithMe() {
  const std::string user = backend_.auth().currentUserId();
  // Not signed in: an error, not the offline answer.
  if (user.empty()) co_return tl::unexpected(notAuthenticated());
  // The cached list is reused only for the user who read it; another user gets an empty list.
  json offlineAnswer = {{"items", lastUser_ == user ? lastItems_ : json::array()},
                        {"offline", true}};
  if (!backend_.isOnline()) co_return offlineAnswer;
  // One read at a time: a second caller meanwhile gets the last list rather than waiting too.
  if (reading_) co_return offlineAnswer;
  reading_ = true;
  // Resets reading_ on every exit from the coroutine, including each early co_return.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{reading_};

  PostgrestQuery shares = backend_.from("shares");
  shares.select("*").eq("shared_with_user_id", user).order("created_at", OrderOptions{false, {}});
  const BackendResult granted = co_await shares.execute();
  if (granted.error) {
    // An unreachable backend gives the cached answer; any other backend error is returned as a
    // failure.
    if (granted.error->unreachable()) co_return offlineAnswer;
    co_return tl::unexpected(backendError(*granted.error));
  }
  // Shares are grouped by resource type, so there is one query per type instead of one per share.
  std::map<std::string, std::vector<json>> idsOf;  // resource type -> ids
  for (const auto& share : granted.data) {
    idsOf[textOf(share, "resource_type")].push_back(share.value("resource_id", json()));
  }
  std::map<std::string, json> resources;  // "note:<id>" -> converted row
  for (const char* type : {"note", "task"}) {
    // operator[] inserts an empty entry for a missing type; a type with no shares sends no query.
    if (idsOf[type].empty()) continue;
    const bool isNote = std::string(type) == "note";
    PostgrestQuery rows = backend_.from(isNote ? "notes_decrypted" : "tasks");
    rows.select("*").in("id", idsOf[type]);
    // Only the rows the backend returns for these ids come back; ids with no row are simply
    // absent.
    const BackendResult read = co_await rows.execute();
    if (read.error) {
      if (read.error->unreachable()) co_return offlineAnswer;
      co_return tl::unexpected(backendError(*read.error));
    }
    for (const auto& row : read.data) {
      if (textOf(row, "user_id") == user) continue;  // one's own record is in one's own store
      json converted = isNote ? noteFromBackend(row) : taskFromBackend(row);
      // Records marked deleted are left out, which drops their shares from the list.
      if (isDeleted(converted)) continue;
      resources[std::string(type) + ":" + idOf(row)] = std::move(converted);
    }
  }
  json items = json::array();
  // The second pass goes over the shares in their query order (created_at), attaching each share's
  // record under the key "note" or "task". Shares with no readable record are skipped.
  for (const auto& share : granted.data) {
    const std::string type = textOf(share, "resource_type");
    auto found = resources.find(type + ":" + textOf(share, "resource_id"));
    if (found == resources.end()) continue;
    items.push_back({{"share", share}, {type, found->second}});
  }
  // The cache is replaced only after a complete online read.
  lastUser_ = user;
  lastItems_ = items;
  json answer = {{"items", std::move(items)}, {"offline", false}};
  co_return answer;
}

asio::awaitable<Result<json>> SharedItems::saveSharedNote(std::string id, std::string title,
                                                          std::string content,
                                                          std::optional<json> contentBlocks) {
  // content_format is always set to "blocks"; content_blocks is sent only when given.
  json changes = {{"title", title}, {"content", content}, {"content_format", "blocks"}};
  if (contentBlocks) changes["content_blocks"] = *contentBlocks;
  auto saved = co_await writeShared("notes", "notes_decrypted", std::move(id), std::move(changes));
  if (!saved) co_return saved;
  co_return noteFromBackend(*saved);
}

asio::awaitable<Result<json>> SharedItems::updateSharedTask(std::string id, json changes) {
  auto checked = checkedTaskChanges(changes);
  // Changes that fail the check never reach the backend.
  if (!checked) co_return tl::unexpected(checked.error());
  auto saved = co_await writeShared("tasks", "tasks", std::move(id), std::move(*checked));
  if (!saved) co_return saved;
  co_return taskFromBackend(*saved);
}

asio::awaitable<Result<json>> SharedItems::writeShared(std::string table, std::string readTable,
                                                       std::string id, json changes) {
  if (backend_.auth().currentUserId().empty()) co_return tl::unexpected(notAuthenticated());
  // The offline check comes after the sign-in check, so a signed-out user offline gets
  // notAuthenticated.
  if (!backend_.isOnline()) co_return fail(ErrorCode::kOffline, kOfflineEdit);
  const bool isNote = table == "notes";
  // Each attempt reads the current record, builds the changed record from it, and updates only
  // where the version is still the one read. Two attempts whose version moved end in kConflict.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PostgrestQuery read = backend_.from(readTable);
    read.select("*").eq("id", id);
    const BackendResult current = co_await read.execute();
    if (current.error) co_return tl::unexpected(backendError(*current.error));
    if (current.data.empty()) co_return fail(ErrorCode::kNotFound, kNotShared);
    const json stored = isNote ? noteFromBackend(current.data[0])
                               : taskFromBackend(current.data[0]);
    if (isDeleted(stored)) co_return fail(ErrorCode::kNotFound, kNotShared);
    const json record = isNote ? changedNoteRecord(stored, changes, backend_.clock())
                               : changedTaskRecord(stored, changes, backend_.clock());
    json patch = patchOf(record, changes);
    PostgrestQuery write = backend_.from(table);
    // The version filter makes the update match no row when someone saved meanwhile; select("*")
    // returns the row that was written.
    write.update(std::move(patch)).eq("id", id).eq("version", recordVersion(stored)).select("*");
    const BackendResult written = co_await write.execute();
    if (written.error) co_return tl::unexpected(backendError(*written.error));
    if (!written.data.empty()) co_return written.data[0];
    // Nothing written: the version moved (someone saved meanwhile) or the share allows reading
    // only. Read again: the same version means the write was refused.
    PostgrestQuery again = backend_.from(readTable);
    again.select("version").eq("id", id);
    const BackendResult now = co_await again.execute();
    if (now.error) co_return tl::unexpected(backendError(*now.error));
    if (now.data.empty()) co_return fail(ErrorCode::kNotFound, kNotShared);
    // Version unchanged yet nothing written: the backend refused the write, which this code
    // reports as a read-only share. A different version starts the next attempt with the newer
    // record.
    if (recordVersion(now.data[0]) == recordVersion(stored)) {
      co_return fail(ErrorCode::kForbidden, kReadOnly);
    }
  }
  co_return fail(ErrorCode::kConflict, kChangedMeanwhile);
}

}  // namespace quill
