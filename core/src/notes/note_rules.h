// The note store's decisions that need no I/O: building new and changed note records, the
// block-document envelope on write, converting backend rows, the fetch merge plan, the version
// check of read-backs and the text of the dropped-change toast. Pure functions; any thread.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

struct QueueEntry;

// The record's version number (0 when missing or not a number).
int64_t noteVersion(const json& note);
// `content_blocks` wrapped with serializeBlocks unless it is already an envelope
// (an object holding both `blocks` and `version`); missing or null stays as it is.
json wrapContentBlocks(json record);
// A new note: the given fields, then id, user_id, created_at/updated_at = now, version 1,
// synced false, content_format "blocks", content_blocks wrapped.
json newNoteRecord(const json& given, const std::string& id, const std::string& userId,
                   const std::string& now);
// A changed note: the local note, then the changes (never its id or owner), then
// updated_at = now, version + 1, synced false, content_format "blocks", content_blocks wrapped.
json changedNoteRecord(const json& local, const json& changes, const std::string& now);
// The fields of an addNote call that go to updateNote when the id already exists.
json changesFromRepeatedAdd(const json& given);
// A backend row as a local note (transformSupabaseNote, then content_blocks as a bare list;
// a value that is neither a list nor an envelope is dropped).
json noteFromBackend(const json& row);
// A synced local note is replaced by a backend row of the same or a higher version;
// an unsynced one never is.
bool backendRowReplacesLocal(const json& local, const json& row);

struct FetchMergePlan {
  std::vector<json> put;            // rows to store locally (new or replacing)
  std::vector<std::string> remove;  // ids of synced local notes the backend no longer has
};
// What fetchNotes writes: `rows` are converted backend notes minus queued deletions,
// `returnedIds` every id the backend returned. An empty backend answer removes nothing.
FetchMergePlan planFetchMerge(const std::vector<json>& localNotes, const std::vector<json>& rows,
                              const std::set<std::string>& returnedIds);
// The local notes that lists show: those without deleted_at.
std::vector<json> visibleNotes(const std::vector<json>& notes);

// The toast title of a change given up after its fourth failed replay.
std::string droppedChangeTitle(const QueueEntry& entry);

// A random RFC 4122 version 4 UUID.
std::string newUuid();

}  // namespace quill
