// Which changes the backend took ask the semantic index to read a note or a task again: its
// creation, or an update carrying a non-empty title or text (a note's content, a task's
// description); a change of tags, status or position alone does not. Pure.
#pragma once

#include <optional>
#include <string>

#include "sync/sync_queue.h"

namespace quill {

// "note" or "task" when the replayed entry should be indexed again, else nothing.
std::optional<std::string> indexedResourceType(const QueueEntry& entry);

}  // namespace quill
