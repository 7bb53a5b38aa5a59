// Extractive summaries (see extractive_summary.h).
#include "ai/extractive_summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ai/lexical_text.h"

namespace quill::server::ai {
namespace {

// Copies the text between the first and last non-whitespace byte; an empty or all-whitespace input
// gives "".
std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// A line without its Markdown list, check-box or heading mark.
std::string_view withoutMark(std::string_view line) {
  // Marks are peeled in a fixed order: indentation, then every leading '#', then at most one
  // bullet, then one check box, then one number mark, so "  - [x] Buy" becomes "Buy". A heading
  // keeps the space after its '#', which trimmed() removes later.
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return {};
  line.remove_prefix(at);
  while (!line.empty() && line.front() == '#') line.remove_prefix(1);
  if (line.size() > 1 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ')
    line.remove_prefix(2);
  if (line.rfind("[ ] ", 0) == 0 || line.rfind("[x] ", 0) == 0) line.remove_prefix(4);
  size_t digits = 0;
  while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
  // The number mark needs a byte after its ". ", so a line that is only "1. " keeps its text.
  if (digits > 0 && digits + 1 < line.size() && line[digits] == '.' && line[digits + 1] == ' ')
    line.remove_prefix(digits + 2);
  return line;
}

}  // namespace

// Splits line by line, then within each line at end marks, so a sentence never spans a line break.
std::vector<std::string> sentencesOf(std::string_view text) {
  std::vector<std::string> sentences;
  auto keep = [&](std::string_view piece) {
    std::string sentence = trimmed(piece);
    if (!sentence.empty()) sentences.push_back(std::move(sentence));
  };
  size_t lineStart = 0;
  // Uses <= so the last line without a trailing newline is still read, and an empty text runs
  // once; the empty piece it yields is dropped by keep.
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = withoutMark(text.substr(lineStart, lineEnd - lineStart));
    size_t start = 0;
    for (size_t at = 0; at < line.size(); ++at) {
      bool ends = line[at] == '.' || line[at] == '!' || line[at] == '?';
      size_t after = at + 1;
      // Near the end of the line, compare() checks the shorter remainder, which cannot match three
      // bytes, so no out-of-range read happens.
      if (line.compare(at, 3, "\xE2\x80\xA6") == 0) {  // "…"
        ends = true;
        after = at + 3;
      }
      // A mark ends a sentence only before a space or at the end of the line, so "v1.2" or "3.5"
      // stays whole, while "...ok. Next" splits after "ok.".
      if (ends && (after >= line.size() || line[after] == ' ')) {
        keep(line.substr(start, after - start));
        // The new start keeps the following space; trimmed() removes it when the piece is kept.
        start = after;
        // Sets the index one before the sentence end because the loop's ++at then lands on it; for
        // "…" this also skips its last two bytes.
        at = after - 1;
      }
    }
    // Keeps the text after the last end mark, or the whole line when it has none.
    keep(line.substr(start));
    lineStart = lineEnd + 1;
  }
  return sentences;
}

std::string extractiveSummary(std::string_view text, size_t maxSentences) {
  std::vector<std::string> sentences = sentencesOf(text);
  // Returns "" when the text has no sentences or no summary length is asked.
  if (sentences.empty() || maxSentences == 0) return "";
  // How many sentences hold each stem: the note's topics.
  std::vector<std::set<std::string>> stemsOf;
  std::map<std::string, int> spread;
  for (const std::string& sentence : sentences) {
    auto stems = contentStems(sentence);
    std::set<std::string> distinct(stems.begin(), stems.end());
    // Counts each stem once per sentence, so spread holds how many sentences contain the stem, not
    // how often it is said.
    for (const std::string& stem : distinct) ++spread[stem];
    stemsOf.push_back(std::move(distinct));
  }
  std::vector<std::pair<double, size_t>> scored;
  for (size_t i = 0; i < sentences.size(); ++i) {
    double score = 0;
    // Subtracts one so a stem found only in this sentence adds nothing; a one-sentence text
    // therefore scores 0, plus the first-sentence bonus.
    for (const std::string& stem : stemsOf[i]) score += spread[stem] - 1;
    // Longer sentences hold more stems; the square root keeps them from always winning. The
    // first sentence often states the subject: a small bonus.
    score = score / std::sqrt(std::max<size_t>(stemsOf[i].size(), 1)) + (i == 0 ? 0.5 : 0);
    scored.push_back({score, i});
  }
  // Sorts by descending score; the stable sort keeps the earlier sentence first on ties.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // Keeps the best maxSentences entries, then re-sorts them by index so the summary follows the
  // note's order.
  scored.resize(std::min(maxSentences, scored.size()));
  std::sort(scored.begin(), scored.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  std::string summary;
  for (const auto& [score, index] : scored) {
    if (!summary.empty()) summary += ' ';
    summary += sentences[index];
  }
  return summary;
}

}  // namespace quill::server::ai
