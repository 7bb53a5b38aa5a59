// The offline provider's task extraction: the actions a text states, found without a model —
// open check items ("- [ ] ..."), "TODO:" / "À faire :" lines, and list items or short lines
// that start with a verb in the infinitive or imperative ("Envoyer le devis", "Appelez Marc",
// "Call the bank"). Each gets a priority from its urgency words and a due date from the day
// it names ("demain", "vendredi", "le 12 mars", "12/03", "2026-03-12"), relative to `today`.
// Pure; any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::server::ai {

struct ExtractedTask {
  std::string title;
  std::string description;
  std::string priority;  // "low", "medium" or "high"
  std::optional<std::chrono::year_month_day> dueDate;
};

std::vector<ExtractedTask> extractTasks(std::string_view text, std::chrono::year_month_day today);

// The day a text names, relative to `today` (see above); nullopt when it names none.
std::optional<std::chrono::year_month_day> dayNamedIn(std::string_view text,
                                                      std::chrono::year_month_day today);

}  // namespace quill::server::ai
