// The notes list's view of a note (see note_summary.h). Each step of the preview is one pass
// over the text, in the order of the header comment; a mark without its closing mark is kept.
#include "notes/note_summary.h"

#include <functional>
#include <optional>

namespace quill {
namespace {

constexpr std::size_t kPreviewLength = 150;

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The byte length of the whitespace at `at` (ASCII or a no-break space), 0 when none.
std::size_t spaceLength(std::string_view text, std::size_t at) {
  if (at < text.size() && isSpace(text[at])) return 1;
  if (text.substr(at, 2) == "\xC2\xA0") return 2;
  return 0;
}

// What a pass replaces at one position: `length` bytes of the text by `replacement`.
struct Match {
  std::string_view replacement;
  std::size_t length;
};
using Matcher = std::function<std::optional<Match>(std::string_view text, std::size_t at)>;

// The text with every match replaced, left to right; the scan resumes after each match.
std::string replaceMatches(std::string_view text, const Matcher& match) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (auto found = match(text, i)) {
      out.append(found->replacement);
      i += found->length;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// "#" to "######" and one space at the start of a line.
std::optional<Match> headingMark(std::string_view text, std::size_t at) {
  if (text[at] != '#' || (at > 0 && !isLineBreak(text[at - 1]))) return std::nullopt;
  std::size_t hashes = 0;
  while (at + hashes < text.size() && text[at + hashes] == '#' && hashes < 7) ++hashes;
  std::size_t space = spaceLength(text, at + hashes);
  if (hashes > 6 || space == 0) return std::nullopt;
  return Match{"", hashes + space};
}

// A span opened by one of the marks and closed by the same mark on the same line keeps only its
// inside ("**a** __b__" loses both pairs).
Matcher pairedMarks(std::string_view first, std::string_view second) {
  return [first, second](std::string_view text, std::size_t at) -> std::optional<Match> {
    for (std::string_view mark : {first, second}) {
      if (text.substr(at, mark.size()) != mark) continue;
      std::size_t end = at + mark.size();
      while (end < text.size() && !isLineBreak(text[end]) &&
             text.substr(end, mark.size()) != mark) {
        ++end;
      }
      if (text.substr(end, mark.size()) != mark) return std::nullopt;
      std::size_t inside = at + mark.size();
      return Match{text.substr(inside, end - inside), end + mark.size() - at};
    }
    return std::nullopt;
  };
}

std::optional<Match> fencedCode(std::string_view text, std::size_t at) {
  if (text.substr(at, 3) != "```") return std::nullopt;
  std::size_t close = text.find("```", at + 3);
  if (close == std::string_view::npos) return std::nullopt;
  return Match{"[code]", close + 3 - at};
}

std::optional<Match> inlineCode(std::string_view text, std::size_t at) {
  if (text[at] != '`' || at + 1 >= text.size() || text[at + 1] == '`') return std::nullopt;
  std::size_t close = text.find('`', at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return Match{text.substr(at + 1, close - at - 1), close + 1 - at};
}

// "[text](target)" keeps "text".
std::optional<Match> linkTarget(std::string_view text, std::size_t at) {
  if (text[at] != '[') return std::nullopt;
  std::size_t textEnd = text.find(']', at + 1);
  if (textEnd == std::string_view::npos || textEnd + 1 >= text.size() || text[textEnd + 1] != '(') {
    return std::nullopt;
  }
  std::size_t targetEnd = text.find(')', textEnd + 2);
  if (targetEnd == std::string_view::npos) return std::nullopt;
  return Match{text.substr(at + 1, textEnd - at - 1), targetEnd + 1 - at};
}

std::string foldLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      out += text[i];
    } else if (i == 0 || text[i - 1] != '\n') {
      out += ' ';
    }
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (std::size_t space = spaceLength(text, 0)) text.remove_prefix(space);
  while (!text.empty()) {
    if (isSpace(text.back())) {
      text.remove_suffix(1);
    } else if (text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0") {
      text.remove_suffix(2);
    } else {
      break;
    }
  }
  return text;
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if (!isContinuationByte(c)) ++count;
  }
  return count;
}

std::string notePreview(std::string_view markdown) {
  std::string text = replaceMatches(markdown, headingMark);
  text = replaceMatches(text, pairedMarks("**", "__"));
  text = replaceMatches(text, pairedMarks("*", "_"));
  text = replaceMatches(text, fencedCode);
  text = replaceMatches(text, inlineCode);
  text = replaceMatches(text, linkTarget);
  text = foldLineBreaks(text);
  std::string_view plain = trimmed(text);
  if (characterCount(plain) <= kPreviewLength) return std::string(plain);
  std::size_t end = 0;
  for (std::size_t characters = 0; characters < kPreviewLength; ++characters) {
    ++end;
    while (end < plain.size() && isContinuationByte(plain[end])) ++end;
  }
  return std::string(plain.substr(0, end)) + "...";
}

json noteListEntry(const json& note) {
  json entry = json::object();
  for (const char* key : {"id", "title", "template_type", "synced", "updated_at"}) {
    auto it = note.find(key);
    if (it != note.end()) entry[key] = *it;
  }
  auto deleted = note.find("deleted_at");
  if (deleted != note.end() && !deleted->is_null()) entry["deleted_at"] = *deleted;
  auto content = note.find("content");
  std::string_view text;
  if (content != note.end() && content->is_string()) text = content->get_ref<const std::string&>();
  entry["preview"] = notePreview(text);
  entry["content_length"] = characterCount(text);
  return entry;
}

}  // namespace quill
