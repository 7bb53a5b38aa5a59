// Pure rules of the note store (see note_rules.h). Any thread.
#include "notes/note_rules.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <map>

#include "quill/records.h"
#include "sync/sync_queue.h"

namespace quill {
namespace {

bool isEnvelope(const json& value) {
  return value.is_object() && value.contains("blocks") && value.contains("version");
}

bool isSynced(const json& note) {
  return note.contains("synced") && note["synced"].is_boolean() && note["synced"].get<bool>();
}

std::string idOf(const json& note) {
  return note.contains("id") && note["id"].is_string() ? note["id"].get<std::string>() : "";
}

}  // namespace

int64_t noteVersion(const json& note) {
  if (!note.contains("version") || !note["version"].is_number()) return 0;
  return note["version"].get<int64_t>();
}

json wrapContentBlocks(json record) {
  if (!record.contains("content_blocks") || record["content_blocks"].is_null()) return record;
  if (!isEnvelope(record["content_blocks"])) {
    record["content_blocks"] = serializeBlocks(record["content_blocks"]);
  }
  return record;
}

json newNoteRecord(const json& given, const std::string& id, const std::string& userId,
                   const std::string& now) {
  json record = given.is_object() ? given : json::object();
  record["id"] = id;
  record["user_id"] = userId;
  record["created_at"] = now;
  record["updated_at"] = now;
  record["version"] = 1;
  record["synced"] = false;
  record["content_format"] = "blocks";
  return wrapContentBlocks(std::move(record));
}

json changedNoteRecord(const json& local, const json& changes, const std::string& now) {
  json record = local;
  if (changes.is_object()) {
    for (const auto& item : changes.items()) {
      if (item.key() == "id" || item.key() == "user_id") continue;
      record[item.key()] = item.value();
    }
  }
  record["updated_at"] = now;
  record["version"] = noteVersion(local) + 1;
  record["synced"] = false;
  record["content_format"] = "blocks";
  return wrapContentBlocks(std::move(record));
}

json changesFromRepeatedAdd(const json& given) {
  json changes = json::object();
  for (const char* key : {"title", "content", "content_blocks", "template_type"}) {
    if (given.contains(key)) changes[key] = given[key];
  }
  return changes;
}

json noteFromBackend(const json& row) {
  json note = transformSupabaseNote(row);
  if (note.contains("content_blocks")) {
    try {
      auto blocks = deserializeBlocks(note["content_blocks"]);
      if (blocks) {
        note["content_blocks"] = *blocks;
      } else {
        note.erase("content_blocks");
      }
    } catch (const std::exception&) {
      // An unreadable document is kept as it came.
    }
  }
  note["synced"] = true;
  return note;
}

bool backendRowReplacesLocal(const json& local, const json& row) {
  return isSynced(local) && noteVersion(row) >= noteVersion(local);
}

FetchMergePlan planFetchMerge(const std::vector<json>& localNotes, const std::vector<json>& rows,
                              const std::set<std::string>& returnedIds) {
  std::map<std::string, const json*> localById;
  for (const auto& note : localNotes) localById[idOf(note)] = &note;
  FetchMergePlan plan;
  for (const auto& row : rows) {
    auto local = localById.find(idOf(row));
    if (local == localById.end() || backendRowReplacesLocal(*local->second, row)) {
      plan.put.push_back(row);
    }
  }
  if (returnedIds.empty()) return plan;
  for (const auto& note : localNotes) {
    if (isSynced(note) && !returnedIds.count(idOf(note))) plan.remove.push_back(idOf(note));
  }
  return plan;
}

std::vector<json> visibleNotes(const std::vector<json>& notes) {
  std::vector<json> visible;
  for (const auto& note : notes) {
    if (!note.contains("deleted_at") || note["deleted_at"].is_null()) visible.push_back(note);
  }
  return visible;
}

std::string droppedChangeTitle(const QueueEntry& entry) {
  std::string name;
  if (entry.data.is_object() && entry.data.contains("title") && entry.data["title"].is_string()) {
    name = entry.data["title"];
  }
  if (name.empty()) name = entry.entityId;
  return "Synchronisation échouée — Les modifications de \"" + name +
         "\" n'ont pas pu être sauvegardées.";
}

std::string newUuid() {
  static const int ready = sodium_init();
  (void)ready;
  std::array<unsigned char, 16> bytes;
  randombytes_buf(bytes.data(), bytes.size());
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof(text),
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

}  // namespace quill
