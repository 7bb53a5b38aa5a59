// libFuzzer target for the iCalendar export of records (synced records are outside input): a
// JSON input {"tasks": [...], "blocks": [...]} (or one list given as both) is exported, and the
// raw input is also escaped and folded as one content line. The file must be well formed
// whatever the records hold: CR LF line ends only, no line over 75 octets nor cut inside a
// UTF-8 character, every unfolded line a "NAME[;PARAM]:value" property, VEVENTs not nested.
// Escaped text holds no line break and unescapes to the text (its line breaks made LF).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "planning/icalendar.h"

namespace quill {
namespace {

using fuzz::isValidUtf8;
using fuzz::require;

constexpr size_t kMaxOctets = 75;
constexpr int64_t kNow = 1'772'000'000'000'000;  // 2026-02-25

const TimeZone& exportZone() {
  static const TimeZone zone = [] {
    auto named = TimeZone::named("Europe/Paris");
    require(named.has_value(), "libical knows Europe/Paris");
    return *named;
  }();
  return zone;
}

std::string unescaped(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    require(i + 1 < text.size(), "an escape is never last");
    const char next = text[++i];
    require(next == 'n' || next == '\\' || next == ';' || next == ',', "only known escapes");
    out += next == 'n' ? '\n' : next;
  }
  return out;
}

std::string withLineFeeds(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

// The physical lines of folded text, each checked; their contents, continuations joined.
std::vector<std::string> unfoldedLines(std::string_view folded, bool utf8) {
  require(folded.size() >= 2 && folded.ends_with("\r\n"), "folded text ends in CR LF");
  std::vector<std::string> logical;
  for (size_t at = 0; at < folded.size();) {
    const size_t end = folded.find("\r\n", at);
    const std::string_view line = folded.substr(at, end - at);
    at = end + 2;
    require(line.find_first_of("\r\n") == std::string_view::npos, "no bare CR or LF");
    require(line.size() <= kMaxOctets, "no line over 75 octets");
    const bool continuation = line.starts_with(' ') && !logical.empty();
    const std::string_view content = continuation ? line.substr(1) : line;
    if (utf8) require(isValidUtf8(content), "no line cut inside a UTF-8 character");
    if (continuation) {
      logical.back() += content;
    } else {
      logical.emplace_back(content);
    }
  }
  return logical;
}

void checkLineCodecs(std::string_view raw) {
  const std::string text(raw);
  const std::string escaped = escapeICalendarText(text);
  require(escaped.find_first_of("\r\n") == std::string::npos, "escaped text has no line break");
  require(unescaped(escaped) == withLineFeeds(text), "escaped text unescapes to the text");
  if (text.find_first_of("\r\n") != std::string::npos) return;
  const auto lines = unfoldedLines(foldICalendarLine(text), isValidUtf8(text));
  require(lines.size() == 1 && lines[0] == text, "a folded line unfolds to itself");
}

bool propertyLine(std::string_view line) {
  const size_t name = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ-");
  return name != 0 && name != std::string_view::npos && (line[name] == ':' || line[name] == ';');
}

void checkExport(const json& input) {
  std::vector<json> tasks, blocks;
  if (input.is_array()) {
    tasks = blocks = input.get<std::vector<json>>();
  } else if (input.is_object()) {
    for (auto [key, list] : {std::pair{"tasks", &tasks}, {"blocks", &blocks}}) {
      auto found = input.find(key);
      if (found != input.end() && found->is_array()) *list = found->get<std::vector<json>>();
    }
  } else {
    return;
  }
  const ICalendarOptions options{"quillmark.app", &exportZone(), kNow};
  const auto lines = unfoldedLines(buildICalendar(tasks, blocks, options), true);
  require(lines.front() == "BEGIN:VCALENDAR" && lines.back() == "END:VCALENDAR",
          "the file is one VCALENDAR");
  bool inEvent = false;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    require(propertyLine(line), "every line is a property");
    if (line == "BEGIN:VEVENT") {
      require(!inEvent, "events are not nested");
      inEvent = true;
    } else if (line == "END:VEVENT") {
      require(inEvent, "an event ends once");
      inEvent = false;
    } else if (line.starts_with("BEGIN:") || line.starts_with("END:")) {
      require(false, "no other component inside the calendar");
    }
  }
  require(!inEvent, "every event ends");
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkLineCodecs(input);
  const json parsed = json::parse(input, nullptr, false);
  if (!parsed.is_discarded()) checkExport(parsed);
  return 0;
}
