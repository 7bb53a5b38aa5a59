// libFuzzer target for the C++ readers of a note's Markdown: the notes list's plain-text preview
// (core) and the offline AI provider's sentences and extractive summary (server, Snowball
// stems). A preview is trimmed, has no line feed, at most 150 characters plus "...", and stays
// valid UTF-8 when the note is; sentences are trimmed single lines; a summary is empty exactly
// when there is no sentence and starts with one of them.
#include <cstdint>
#include <string>
#include <string_view>

#include "ai/extractive_summary.h"
#include "fuzz_check.h"
#include "notes/note_summary.h"

namespace {

using quill::fuzz::isValidUtf8;
using quill::fuzz::require;

bool edgeSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void checkPreview(std::string_view markdown) {
  const std::string preview = quill::notePreview(markdown);
  require(quill::characterCount(preview) <= 153, "a preview is at most 150 characters and ...");
  require(preview.find('\n') == std::string::npos, "a preview has no line feed");
  require(preview.empty() || (!edgeSpace(preview.front()) && !edgeSpace(preview.back())),
          "a preview is trimmed");
  if (isValidUtf8(markdown)) require(isValidUtf8(preview), "a preview of UTF-8 is UTF-8");
}

void checkSummary(std::string_view text) {
  using namespace quill::server::ai;
  const auto sentences = sentencesOf(text);
  for (const auto& sentence : sentences) {
    require(!sentence.empty(), "no blank sentence");
    require(sentence.find('\n') == std::string::npos, "a sentence is one line");
    require(!edgeSpace(sentence.front()) && !edgeSpace(sentence.back()), "a sentence is trimmed");
  }
  const std::string summary = extractiveSummary(text);
  require(summary.empty() == sentences.empty(), "a summary exists when sentences do");
  if (summary.empty()) return;
  bool startsWithSentence = false;
  for (const auto& sentence : sentences) startsWithSentence |= summary.starts_with(sentence);
  require(startsWithSentence, "a summary is made of the text's sentences");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view markdown(reinterpret_cast<const char*>(data), size);
  checkPreview(markdown);
  checkSummary(markdown);
  return 0;
}
