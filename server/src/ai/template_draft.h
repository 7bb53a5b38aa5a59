// Drafts of project templates for the AI service's "generate-template": the offline draft made
// by rules from the project's description (the category named or recognised in its words, the
// matching official template's skeleton, one task per feature the description lists), and the
// checks that keep only a well-formed draft from a model's answer. Pure; any thread.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quill::server::ai {

using json = nlohmann::json;

// The request's fields, checked: {projectDescription (not blank), category, complexity,
// duration}; nullopt when the description is blank.
struct TemplateRequest {
  std::string description;
  std::string category;    // "" when not given
  std::string complexity;  // "simple", "medium", "complex" or ""
  std::optional<int64_t> duration;
};
std::optional<TemplateRequest> templateRequestOf(const json& request);

// {name, description, structure, tags, complexity_estimate, duration_estimate} by rules.
json offlineTemplateDraft(const TemplateRequest& request);
// A model's answer made safe: the fields above with their types and values checked (entries
// without a title dropped, unknown values replaced by the request's or the defaults); nullopt
// when nothing usable is left (no name and no structure entry).
std::optional<json> checkedTemplateDraft(const json& answer, const TemplateRequest& request);

}  // namespace quill::server::ai
