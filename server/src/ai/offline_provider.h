// The built-in provider of the AI service, which works with no network and no model weights
// and says so: summaries made of the note's own sentences, tasks extracted from check items and
// action lines, sub-tasks, prompts and a ranking made by rules (see task_assist.h). Commands
// that need real text generation (expand, rephrase, fix-grammar, translate) are refused with a
// French message asking for a provider. Pure; any thread.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include <nlohmann/json.hpp>

namespace quill::server::ai {

using json = nlohmann::json;

inline constexpr const char* kOfflineModelId = "quill-offline-rules-v1";

struct AiRefusal {
  int status;           // 400 for bad requests, 422 for work this provider cannot do
  std::string message;  // French, shown to the user
};

// The answer of one endpoint ("note-command", "generate-subtasks", "suggest-prompts",
// "prioritize-tasks") to `request`, without the usage fields.
tl::expected<json, AiRefusal> offlineAnswer(std::string_view endpoint, const json& request,
                                            std::chrono::year_month_day today);

}  // namespace quill::server::ai
