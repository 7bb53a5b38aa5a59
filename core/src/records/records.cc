// The record transforms between the local and the backend form, and normalizeTimestamp.
// Pure functions over JSON objects: only the top level is looked at, the argument is never
// changed. Any thread.
#include "quill/records.h"

#include <chrono>

#include "records/timestamp.h"

namespace quill {
namespace {

// A date-time field read from the backend: canonical text when it is a timestamp, else as sent.
json normalizedValue(const json& value) {
  if (!value.is_string()) return value;
  auto canonical = normalizeTimestamp(value.get_ref<const std::string&>());
  return canonical ? json(*canonical) : value;
}

bool hasValue(const json& row, const char* field) {
  auto found = row.find(field);
  return found != row.end() && !found->is_null() &&
         !(found->is_string() && found->get_ref<const std::string&>().empty());
}

// Optional date-time: normalised when the row holds a non-empty value, else unset (null).
void setOptionalDate(json& record, const json& row, const char* field) {
  record[field] = hasValue(row, field) ? normalizedValue(row[field]) : json();
}

void setRequiredDate(json& record, const char* field) {
  if (auto found = record.find(field); found != record.end()) *found = normalizedValue(*found);
}

}  // namespace

json removeLocalFields(const json& record) {
  json copy = record;
  if (copy.is_object()) copy.erase("synced");
  return copy;
}

json serializeDates(const json& record) {
  json copy = record;
  if (!copy.is_object()) return copy;
  for (auto& [field, value] : copy.items()) {
    if (!value.is_string()) continue;
    // Only full date-times with a zone are instants; bare dates and plain text stay as they are.
    auto parsed = common::parseTimestamp(value.get_ref<const std::string&>());
    if (parsed && parsed->hasTime && parsed->hasZone)
      value = records::canonicalTimestamp(parsed->epochMicros);
  }
  return copy;
}

json prepareForSupabase(const json& record) { return serializeDates(removeLocalFields(record)); }

json transformSupabaseNote(const json& row) {
  json note = row.is_object() ? row : json::object();
  note["synced"] = true;
  setRequiredDate(note, "created_at");
  setRequiredDate(note, "updated_at");
  setOptionalDate(note, row, "deleted_at");
  return note;
}

json transformSupabaseTask(const json& row) {
  json task = transformSupabaseNote(row);
  for (const char* field : {"due_date", "completed_at", "recurrence_end_date", "start_time",
                            "end_time", "moved_to_column_at"})
    setOptionalDate(task, task, field);
  auto exceptions = task.find("recurrence_exceptions");
  if (exceptions == task.end() || !exceptions->is_array())
    task["recurrence_exceptions"] = json::array();
  return task;
}

std::optional<std::string> normalizeTimestamp(std::string_view text) {
  auto parsed = common::parseTimestamp(text);
  if (!parsed) return std::nullopt;
  return records::canonicalTimestamp(parsed->epochMicros);
}

}  // namespace quill
