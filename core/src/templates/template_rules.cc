// Template rules (see template_rules.h).
#include "templates/template_rules.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "notes/note_rules.h"
#include "stores/record_helpers.h"
#include "tasks/task_rules.h"

namespace quill {
namespace {

// Icon names a template may carry. checkedTemplateInput replaces any other icon with "FileText"
// rather than rejecting it.
constexpr std::array<std::string_view, 12> kIcons = {"FileText",   "Globe",    "Smartphone",
                                                     "TrendingUp", "BookOpen", "Code2",
                                                     "Video",      "Calendar", "Rocket",
                                                     "Award",      "Users",    "Briefcase"};
// Colours a template may carry. An unlisted colour becomes "#6366f1", which is also the default in
// newTemplateRecord.
constexpr std::array<std::string_view, 10> kColours = {"#3b82f6", "#10b981", "#f59e0b", "#8b5cf6",
                                                       "#ec4899", "#06b6d4", "#14b8a6", "#ef4444",
                                                       "#6366f1", "#84cc16"};
// Unlike icon and colour, a complexity outside this list fails the input.
constexpr std::array<std::string_view, 3> kComplexities = {"simple", "medium", "complex"};
// Allowed priority and status of a structure entry; checkedEntry rejects any other value.
constexpr std::array<std::string_view, 3> kPriorities = {"low", "medium", "high"};
constexpr std::array<std::string_view, 3> kStatuses = {"todo", "in-progress", "done"};
// Caps each of folders, tasks, notes and the checklist. A list of 501 entries fails the whole
// structure; 500 pass.
constexpr size_t kMaxEntries = 500;  // per structure list
// The fields an export leaves out: identity, counts, dates, version and local state.
constexpr std::array<std::string_view, 11> kNotExported = {
    "id",         "user_id",    "synced",     "version",        "usage_count", "favorite_count",
    "created_at", "updated_at", "deleted_at", "from_catalogue", "viewer_id"};

// Linear search, which is enough because the lists hold at most twelve entries.
template <size_t N>
bool oneOf(std::string_view value, const std::array<std::string_view, N>& allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Strips spaces, tabs, CR and LF from both ends. Example: for "  Plan \n", first is 2 and the last
// kept index is 5, so the length is 5 - 2 + 1 = 4, which gives "Plan".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // With all-whitespace or empty text, first is npos, and substr would then throw
  // std::out_of_range. This early return gives "" instead.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Every rule failure is kInvalidArgs, with the message prefixed by kInvalidTemplate, e.g. "Invalid
// template format: name is required".
Error invalid(const std::string& what) {
  return Error{ErrorCode::kInvalidArgs, std::string(kInvalidTemplate) + ": " + what};
}

// A text field: absent or null stays absent; text is kept; anything else fails.
Result<std::optional<std::string>> optionalText(const json& object, const char* key,
                                                const std::string& where) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::optional<std::string>{};
  // The message joins `where` and the key. Example: where "structure.tasks[0]." and key "priority"
  // give "structure.tasks[0].priority must be text".
  if (!found->is_string()) return tl::unexpected(invalid(where + key + " must be text"));
  return std::optional<std::string>{found->get<std::string>()};
}

// An absent or null list gives an empty list, so the checklist, which is read unconditionally,
// always ends up as []. A single non-text item fails the whole list; it is not dropped.
Result<json> textList(const json& object, const char* key, const std::string& where) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return json::array();
  if (!found->is_array()) return tl::unexpected(invalid(where + key + " must be a list"));
  json texts = json::array();
  for (const auto& item : *found) {
    if (!item.is_string()) return tl::unexpected(invalid(where + key + " must hold texts"));
    texts.push_back(item);
  }
  return texts;
}

// One structure entry: `required` (its name or title) not blank, the other fields checked.
Result<json> checkedEntry(const json& entry, const char* required, const std::string& where) {
  // A non-object entry, such as a bare string, fails instead of being skipped.
  if (!entry.is_object()) return tl::unexpected(invalid(where + " must be an object"));
  auto name = optionalText(entry, required, where + ".");
  if (!name) return tl::unexpected(name.error());
  // A missing, null or all-blank name is rejected. The name that gets stored is the trimmed one.
  if (!*name || trimmed(**name).empty()) {
    return tl::unexpected(invalid(where + "." + required + " is required"));
  }
  json checked = {{required, trimmed(**name)}};
  // description and content are copied untrimmed and only when they are text. The same function
  // checks every list, so a folder may carry content and a note a description.
  for (const char* key : {"description", "content"}) {
    auto text = optionalText(entry, key, where + ".");
    if (!text) return tl::unexpected(text.error());
    if (*text) checked[key] = **text;
  }
  // priority and status are also checked on folder and note entries, because this function serves
  // all three lists.
  for (const auto& [key, allowed] : {std::pair{"priority", &kPriorities}, {"status", &kStatuses}}) {
    auto text = optionalText(entry, key, where + ".");
    if (!text) return tl::unexpected(text.error());
    if (!*text) continue;
    if (!oneOf(**text, *allowed)) {
      return tl::unexpected(invalid(where + "." + key + " \"" + **text + "\" is not allowed"));
    }
    checked[key] = **text;
  }
  // tags is written only when the key exists; a null gives []. planTemplate treats an empty list
  // the same as a missing one and falls back to the template's tags.
  if (entry.contains("tags")) {
    auto tags = textList(entry, "tags", where + ".");
    if (!tags) return tl::unexpected(tags.error());
    checked["tags"] = *tags;
  }
  return checked;
}

// Rebuilds the structure from scratch: all four lists are always present and unknown keys are
// dropped. Entries are checked in order, and the first failing entry fails the structure with its
// index, e.g. "structure.tasks[3].title is required".
Result<json> checkedStructure(const json& structure) {
  if (!structure.is_object()) return tl::unexpected(invalid("structure must be an object"));
  json checked = {{"folders", json::array()},
                  {"tasks", json::array()},
                  {"notes", json::array()},
                  {"checklist", json::array()}};
  for (const auto& [list, required] :
       {std::pair{"folders", "name"}, {"tasks", "title"}, {"notes", "title"}}) {
    auto found = structure.find(list);
    if (found == structure.end() || found->is_null()) continue;
    if (!found->is_array() || found->size() > kMaxEntries) {
      return tl::unexpected(invalid(std::string("structure.") + list + " must be a short list"));
    }
    for (size_t i = 0; i < found->size(); ++i) {
      std::string where = std::string("structure.") + list + "[" + std::to_string(i) + "]";
      auto entry = checkedEntry((*found)[i], required, where);
      if (!entry) return tl::unexpected(entry.error());
      checked[list].push_back(std::move(*entry));
    }
  }
  // The checklist holds plain texts rather than entries, so it goes through textList. Its length
  // is checked only after every item has been checked.
  auto checklist = textList(structure, "checklist", "structure.");
  if (!checklist) return tl::unexpected(checklist.error());
  if (checklist->size() > kMaxEntries) return tl::unexpected(invalid("checklist is too long"));
  checked["checklist"] = std::move(*checklist);
  return checked;
}

}  // namespace

// Builds a new object from known keys only, so anything else in the input (id, user_id, counts,
// flags other than is_public) never reaches a record. Checks run in a fixed order and the first
// failure is returned.
Result<json> checkedTemplateInput(const json& input, bool requireName) {
  if (!input.is_object()) return tl::unexpected(invalid("a template is an object"));
  json checked = json::object();
  for (const char* key : {"name", "description", "category", "ai_prompt"}) {
    auto text = optionalText(input, key, "");
    if (!text) return tl::unexpected(text.error());
    if (!*text) continue;
    // Only name and description are trimmed. category and ai_prompt keep their spaces, so a
    // category of "  " is not empty here and is kept as it is.
    bool trims = std::string_view(key) == "name" || std::string_view(key) == "description";
    checked[key] = trims ? trimmed(**text) : **text;
  }
  // With requireName, a name that trims to nothing fails here. Without it, a blank name that was
  // given still fails on the next check, while an absent name is fine.
  if (requireName && textOf(checked, "name").empty()) {
    return tl::unexpected(invalid("name is required"));
  }
  if (checked.contains("name") && textOf(checked, "name").empty()) {
    return tl::unexpected(invalid("name cannot be blank"));
  }
  // An empty category text falls back to "custom" rather than failing.
  if (checked.contains("category") && textOf(checked, "category").empty()) {
    checked["category"] = "custom";
  }
  auto icon = optionalText(input, "icon", "");
  if (!icon) return tl::unexpected(icon.error());
  // An unknown icon or colour is replaced rather than rejected, but a non-text value has already
  // failed in optionalText.
  if (*icon) checked["icon"] = oneOf(**icon, kIcons) ? **icon : "FileText";
  auto colour = optionalText(input, "color", "");
  if (!colour) return tl::unexpected(colour.error());
  if (*colour) checked["color"] = oneOf(**colour, kColours) ? **colour : "#6366f1";
  auto complexity = optionalText(input, "complexity_estimate", "");
  if (!complexity) return tl::unexpected(complexity.error());
  if (*complexity) {
    if (!oneOf(**complexity, kComplexities)) {
      return tl::unexpected(invalid("complexity_estimate \"" + **complexity + "\" is not allowed"));
    }
    checked["complexity_estimate"] = **complexity;
  }
  // The check uses contains, so an explicit null is copied as null while an absent key is left
  // out. Example: 0, 3651 and 2.5 fail; 1 and 3650 pass.
  if (input.contains("duration_estimate")) {
    const json& days = input["duration_estimate"];
    if (!days.is_null() &&
        (!days.is_number_integer() || days.get<int64_t>() < 1 || days.get<int64_t>() > 3650)) {
      return tl::unexpected(invalid("duration_estimate must be whole days from 1 to 3650"));
    }
    checked["duration_estimate"] = days;
  }
  if (input.contains("tags")) {
    auto tags = textList(input, "tags", "");
    if (!tags) return tl::unexpected(tags.error());
    checked["tags"] = std::move(*tags);
  }
  // operator[] on a const json must only see keys that exist, and the key's presence was checked
  // just before.
  if (input.contains("structure")) {
    auto structure = checkedStructure(input["structure"]);
    if (!structure) return tl::unexpected(structure.error());
    checked["structure"] = std::move(*structure);
  }
  // Only a real boolean is accepted; 1 or "true" fail.
  if (input.contains("is_public")) {
    if (!input["is_public"].is_boolean())
      return tl::unexpected(invalid("is_public must be true or false"));
    checked["is_public"] = input["is_public"];
  }
  return checked;
}

// Starts from a full default record and lays the checked input over it key by key, so an input
// with only a name still gives a complete template. The flags and counts are set after the overlay
// so the input cannot change them; stampNew then finishes the record with userId and clock.
json newTemplateRecord(const json& checkedInput, const std::string& userId, const Clock& clock) {
  json record = {{"name", ""},
                 {"description", nullptr},
                 {"category", "custom"},
                 {"icon", "FileText"},
                 {"color", "#6366f1"},
                 {"structure",
                  {{"folders", json::array()},
                   {"tasks", json::array()},
                   {"notes", json::array()},
                   {"checklist", json::array()}}},
                 {"tags", json::array()},
                 {"ai_prompt", nullptr},
                 {"complexity_estimate", "medium"},
                 {"duration_estimate", 30},
                 {"is_public", false},
                 {"deleted_at", nullptr}};
  // The overlay is shallow: a checked structure replaces the default structure whole.
  // checkedStructure always returns all four lists, so none goes missing.
  for (const auto& [key, value] : checkedInput.items()) record[key] = value;
  record["is_predefined"] = false;
  record["is_community"] = false;
  record["usage_count"] = 0;
  record["favorite_count"] = 0;
  return stampNew(std::move(record), userId, clock);
}

json templateFromBackend(const json& row) { return plainRecordFromBackend(row); }

// Copies every field except those in kNotExported, so is_predefined, is_community and is_public
// stay in the document. On import, checkedTemplateInput drops what it does not know.
std::string exportedTemplate(const json& record) {
  json document = json::object();
  for (const auto& [key, value] : record.items()) {
    if (!oneOf(key, kNotExported)) document[key] = value;
  }
  return document.dump(2);
}

Result<json> importedTemplate(const std::string& text) {
  // With exceptions off, bad JSON parses to a discarded value. That value is not an object, so it
  // fails below in the same way as a document that lacks a required key.
  const json document = json::parse(text, nullptr, false);
  if (!document.is_object() || !document.contains("name") || !document.contains("category") ||
      !document.contains("structure")) {
    return fail(ErrorCode::kInvalidArgs, kInvalidTemplate);
  }
  auto input = checkedTemplateInput(document, true);
  // A rule failure passes through unchanged, keeping its more specific message.
  if (!input) return input;
  (*input)["is_public"] = false;
  return input;
}

// Copies only writable fields, so the copy gets a fresh identity, counts and flags when
// addTemplate builds it, and checkedTemplateInput checks these values again there.
json duplicatedTemplate(const json& record) {
  json input = json::object();
  for (const char* key : {"description", "category", "icon", "color", "structure", "tags",
                          "ai_prompt", "complexity_estimate", "duration_estimate"}) {
    if (record.contains(key)) input[key] = record[key];
  }
  // Example: "Launch" becomes "Launch (Copy)". A blank name gives " (Copy)", which the check later
  // trims to "(Copy)".
  input["name"] = textOf(record, "name") + " (Copy)";
  input["is_public"] = false;
  return input;
}

// Turns the stored structure into new records without writing anything: one folder record per
// folder entry, plus task and note records built through the task and note rules. A missing or
// non-array list yields no records.
TemplatePlan planTemplate(const json& record, const std::string& folderId,
                          const std::string& userId, const Clock& clock) {
  TemplatePlan plan;
  const json structure = record.value("structure", json::object());
  const json templateTags = record.value("tags", json::array());
  // A null parent puts the new folders at the top level.
  const json parent = folderId.empty() ? json() : json(folderId);
  auto entries = [&structure](const char* list) {
    auto found = structure.find(list);
    return found != structure.end() && found->is_array() ? *found : json::array();
  };
  // An entry's own non-empty tags win; otherwise the template's tags are used. Example: task tags
  // [] with template tags ["web"] give ["web"].
  auto tagsOf = [&templateTags](const json& entry) {
    auto own = entry.find("tags");
    if (own != entry.end() && own->is_array() && !own->empty()) return *own;
    return templateTags.is_array() ? templateTags : json::array();
  };
  for (const auto& folder : entries("folders")) {
    // Folders take the template's colour and icon; the entry supplies only name and description.
    json input = {{"name", folder.value("name", json())},
                  {"description", folder.value("description", json())},
                  {"parent_folder_id", parent},
                  {"color", record.value("color", json())},
                  {"icon", record.value("icon", json())},
                  {"deleted_at", nullptr}};
    plan.folders.push_back(stampNew(std::move(input), userId, clock));
  }
  // Tasks and notes carry no folder here; applyTemplate files them separately.
  for (const auto& task : entries("tasks")) {
    json input = {{"title", task.value("title", json())},
                  {"description", task.value("description", "")},
                  {"priority", task.value("priority", "medium")},
                  {"status", task.value("status", "todo")},
                  {"tags", tagsOf(task)},
                  {"ai_generated", false},
                  {"ai_prompts", json::array()}};
    plan.tasks.push_back(newTaskRecord(std::move(input), userId, clock));
  }
  for (const auto& note : entries("notes")) {
    json input = {{"title", note.value("title", json())},
                  {"content", note.value("content", "")},
                  {"tags", tagsOf(note)}};
    plan.notes.push_back(newNoteRecord(std::move(input), userId, clock));
  }
  return plan;
}

}  // namespace quill
