// The task store's decisions that need no I/O: the title check, new and changed task records
// (a task that becomes done gets its completion time once, never cleared), whether a parent's
// sub-tasks complete it, the parent's completed record, and converting backend rows.
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "env/clock.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

inline constexpr const char* kTaskDone = "done";

// Fails "Task title is required" when the given title is missing, not text or blank.
Result<void> checkTaskTitle(const json& given);
// A new task: the given fields stamped as new (see stampNew); `tags` and `ai_prompts` are
// lists (empty when not given), `ai_generated` false when not given; a task given as done
// without a completion time gets now.
json newTaskRecord(const json& given, const std::string& userId, const Clock& clock);
// A changed task: the local task with the changes stamped (see stampChange); when the changes
// set the status to "done" and the task has no completion time, it gets now.
json changedTaskRecord(const json& local, const json& changes, const Clock& clock);
// True when `parent` is not done and has at least one sub-task not deleted, all of them done.
// `children` are the records whose parent_task_id is the parent's id (deleted ones included).
bool subTasksCompleteParent(const json& parent, const std::vector<json>& children);
// The parent made done by its sub-tasks: status "done", completed_at = updated_at = now,
// version + 1, synced false.
json completedParentRecord(const json& parent, const Clock& clock);
// A backend row as a local task (transformSupabaseTask), synced.
json taskFromBackend(const json& row);

}  // namespace quill
