// Pure rules of the task store (see task_rules.h). Any thread.
#include "tasks/task_rules.h"

#include "quill/records.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// True for the empty string too, because find_first_not_of returns npos when there is nothing to
// search; only ASCII whitespace counts as blank.
bool isBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

bool isDone(const json& task) { return textOf(task, "status") == kTaskDone; }

// A missing field and a null field are treated alike.
bool hasValue(const json& record, const char* field) {
  return record.contains(field) && !record[field].is_null();
}

}  // namespace

// Rejects input that is not an object, has no title, has a non-string title (such as 5) or has a
// blank one; the title is not trimmed, so " Courses " passes.
Result<void> checkTaskTitle(const json& given) {
  if (!given.is_object() || !given.contains("title") || !given["title"].is_string() ||
      isBlank(given["title"].get<std::string>())) {
    return fail(ErrorCode::kInvalidArgs, "Task title is required");
  }
  return {};
}

json newTaskRecord(const json& given, const std::string& userId, const Clock& clock) {
  json record = stampNew(given, userId, clock);
  // A list that was not given comes back from the record as null and becomes an empty array; a
  // given array is kept as it is.
  for (const char* list : {"tags", "ai_prompts"}) {
    if (!record[list].is_array()) record[list] = json::array();
  }
  if (!record["ai_generated"].is_boolean()) record["ai_generated"] = false;
  // A task made done from the start became done now.
  if (isDone(record) && !hasValue(record, "completed_at")) record["completed_at"] = clock.isoNow();
  return record;
}

json changedTaskRecord(const json& local, const json& changes, const Clock& clock) {
  json record = stampChange(local, changes, clock);
  // Only changes that set the status to done can stamp a time, and an existing completed_at is
  // never overwritten or cleared, so reopening and redoing a task keeps its first completion time.
  bool becomesDone = changes.is_object() && textOf(changes, "status") == kTaskDone;
  if (becomesDone && !hasValue(record, "completed_at")) record["completed_at"] = clock.isoNow();
  return record;
}

// `any` stays false when there are no children or every child is deleted, so such a parent is
// never completed; one live child that is not done ends the check at once.
bool subTasksCompleteParent(const json& parent, const std::vector<json>& children) {
  if (isDone(parent)) return false;
  bool any = false;
  for (const auto& child : children) {
    if (isDeleted(child)) continue;
    if (!isDone(child)) return false;
    any = true;
  }
  return any;
}

json completedParentRecord(const json& parent, const Clock& clock) {
  json record = parent;
  std::string now = clock.isoNow();
  record["status"] = kTaskDone;
  record["completed_at"] = now;
  record["updated_at"] = now;
  // The version is one more than the parent's, for example 1 becomes 2.
  record["version"] = recordVersion(parent) + 1;
  record["synced"] = false;
  return record;
}

json taskFromBackend(const json& row) {
  json task = transformSupabaseTask(row);
  task["synced"] = true;
  return task;
}

}  // namespace quill
