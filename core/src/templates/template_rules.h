// The template store's decisions that need no I/O: the checked input of a template (only the
// known fields, each of its type and allowed values), a new template record, the export
// document and its import, the duplicate, and the plan of what applying a template creates.
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "env/clock.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

inline constexpr const char* kInvalidTemplate = "Invalid template format";

// The writable fields of `input` checked and copied (unknown fields dropped): name (text, not
// blank when `requireName`), description, category, icon (one of the twelve, else "FileText"),
// color (one of the ten, else the default), structure (folders, tasks, notes, checklist with
// their fields checked; missing lists empty), tags (texts), ai_prompt, complexity_estimate
// ("simple", "medium", "complex"), duration_estimate (whole days >= 1, or null), is_public.
// A field of the wrong type fails with a message naming it.
Result<json> checkedTemplateInput(const json& input, bool requireName);
// A new template of `userId`: the checked input over the defaults, counts 0, flags false.
json newTemplateRecord(const json& checkedInput, const std::string& userId, const Clock& clock);
// A backend row as a local template (dates normalised, synced).
json templateFromBackend(const json& row);
// The export document: the template's fields but its identity, counts, dates and version,
// indented by two spaces.
std::string exportedTemplate(const json& record);
// The input an export document gives: JSON with name, category and structure (else
// kInvalidTemplate), checked as above, never public.
Result<json> importedTemplate(const std::string& text);
// The input of a copy: the template's fields, " (Copy)" after the name, private.
json duplicatedTemplate(const json& record);

// What applying a template creates: its folders under `folderId` (top level when empty), its
// tasks and notes filed in `folderId`, each a complete new record of `userId`.
struct TemplatePlan {
  std::vector<json> folders;
  std::vector<json> tasks;
  std::vector<json> notes;
};
TemplatePlan planTemplate(const json& record, const std::string& folderId,
                          const std::string& userId, const Clock& clock);

}  // namespace quill
