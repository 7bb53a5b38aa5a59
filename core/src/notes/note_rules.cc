// Pure rules of the note store (see note_rules.h). Any thread.
#include "notes/note_rules.h"

#include "quill/records.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// A value counts as an envelope only if it holds both keys. An object with only "blocks" is
// treated as bare and wrapped.
bool isEnvelope(const json& value) {
  return value.is_object() && value.contains("blocks") && value.contains("version");
}

}  // namespace

json wrapContentBlocks(json record) {
  // A missing or null content_blocks is left as it is, so an empty change adds no key (the test
  // checks this).
  if (!record.contains("content_blocks") || record["content_blocks"].is_null()) return record;
  // Only bare values are wrapped, so wrapping again changes nothing: [b1] becomes {blocks: [b1],
  // version: 1}, and a later stamp keeps that value equal.
  if (!isEnvelope(record["content_blocks"])) {
    record["content_blocks"] = serializeBlocks(record["content_blocks"]);
  }
  return record;
}

json newNoteRecord(const json& given, const std::string& userId, const Clock& clock) {
  json record = stampNew(given, userId, clock);
  record["content_format"] = "blocks";
  return wrapContentBlocks(std::move(record));
}

json changedNoteRecord(const json& local, const json& changes, const Clock& clock) {
  json record = stampChange(local, changes, clock);
  record["content_format"] = "blocks";
  return wrapContentBlocks(std::move(record));
}

// Only these four fields carry over into updateNote. Every other given field, id and user_id
// included, is dropped.
json changesFromRepeatedAdd(const json& given) {
  json changes = json::object();
  for (const char* key : {"title", "content", "content_blocks", "template_type"}) {
    if (given.contains(key)) changes[key] = given[key];
  }
  return changes;
}

json noteFromBackend(const json& row) {
  json note = transformSupabaseNote(row);
  // A falsy deserializeBlocks result removes the key. A thrown exception leaves the raw value as
  // it came.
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
  // Rows read from the backend are marked synced.
  note["synced"] = true;
  return note;
}

}  // namespace quill
