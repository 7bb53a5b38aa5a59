// The offline provider's summary: the note's own sentences that best carry its most frequent
// topics (content stems), at most `maxSentences`, in the order the note has them. It never
// writes a sentence the note does not hold. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::server::ai {

// The text's sentences: split after ".", "!", "?" or "…" followed by a space, and at line
// breaks; list marks ("- ", "* ", "1. ") and Markdown heading marks removed; blank ones dropped.
std::vector<std::string> sentencesOf(std::string_view text);

// The chosen sentences joined by spaces ("" for a text without sentences).
std::string extractiveSummary(std::string_view text, size_t maxSentences = 3);

}  // namespace quill::server::ai
