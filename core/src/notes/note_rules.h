// The note store's decisions that need no I/O: the block-document envelope on write, new and
// changed note records, the fields a repeated add changes, and converting backend rows.
// Pure functions; any thread.
#pragma once

#include <string>

#include "env/clock.h"
#include "quill/json.h"

namespace quill {

// `content_blocks` wrapped with serializeBlocks unless it is already an envelope
// (an object holding both `blocks` and `version`); missing or null stays as it is.
json wrapContentBlocks(json record);
// A new note: the given fields stamped as new (see stampNew), content_format "blocks",
// content_blocks wrapped.
json newNoteRecord(const json& given, const std::string& userId, const Clock& clock);
// A changed note: the local note with the changes stamped (see stampChange),
// content_format "blocks", content_blocks wrapped.
json changedNoteRecord(const json& local, const json& changes, const Clock& clock);
// The fields of an addNote call that go to updateNote when the id already exists.
json changesFromRepeatedAdd(const json& given);
// A backend row as a local note (transformSupabaseNote, then content_blocks as a bare list;
// a value that is neither a list nor an envelope is dropped), synced.
json noteFromBackend(const json& row);

}  // namespace quill
