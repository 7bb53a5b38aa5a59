// Replayed changes that ask for indexing (see index_requests.h).
#include "ai/index_requests.h"

namespace quill {
namespace {

// True only for a field that is present, is a string and is not empty. A null or numeric title
// counts as no text.
bool carriesText(const json& data, const char* field) {
  auto value = data.find(field);
  return value != data.end() && value->is_string() && !value->get_ref<const std::string&>().empty();
}

}  // namespace

std::optional<std::string> indexedResourceType(const QueueEntry& entry) {
  if (entry.entityType != "note" && entry.entityType != "task") return std::nullopt;
  if (entry.operation == "create") return entry.entityType;
  if (entry.operation != "update" || !entry.data.is_object()) return std::nullopt;
  // A note keeps its text in "content" and a task in "description". An update carrying neither of
  // these nor a title, such as one changing only tags, yields nothing.
  const char* text = entry.entityType == "note" ? "content" : "description";
  if (carriesText(entry.data, "title") || carriesText(entry.data, text)) return entry.entityType;
  return std::nullopt;
}

}  // namespace quill
