// iCalendar export (see icalendar.h). Any thread.
#include "planning/icalendar.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "quill/common/time.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// Line limit in octets, not counting the CR LF; a continuation line's leading space counts against
// it, so continuation lines carry at most 74 octets of content.
constexpr size_t kMaxOctets = 75;

// "yyyyMMdd'T'HHmmss'Z'".
std::string utcStamp(int64_t micros) {
  // The slices pick digits at the fixed positions of the example's layout (year 0–3, month 5–6,
  // day 8–9, hour 11–12, minute 14–15, second 17–18), dropping the separators and the fraction:
  // "2026-03-09T10:15:00.0Z" gives "20260309T101500Z".
  std::string iso = common::formatTimestamp(micros, 1, "Z");  // 2026-03-09T10:15:00.0Z
  return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2) + "T" + iso.substr(11, 2) +
         iso.substr(14, 2) + iso.substr(17, 2) + "Z";
}

// "yyyyMMdd" of a day counted from 1970-01-01.
std::string dateStamp(int64_t day) {
  // The day count goes through sys_days to a civil date, so day 0 gives "19700101" and day 1 gives
  // "19700102".
  std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return text;
}

// The value of the RRULE line of stored rule text ("DTSTART:...\nRRULE:FREQ=..."), or the text
// itself when it is a bare rule value.
std::string ruleValue(const std::string& stored) {
  // Skips the 6 characters of "RRULE:" and then cuts at the first CR or LF, so
  // "DTSTART:20260308T233000Z\nRRULE:FREQ=WEEKLY;INTERVAL=1" gives "FREQ=WEEKLY;INTERVAL=1"; empty
  // stored text gives an empty value and no RRULE line.
  size_t at = stored.find("RRULE:");
  std::string value = at == std::string::npos ? stored : stored.substr(at + 6);
  size_t end = value.find_first_of("\r\n");
  return end == std::string::npos ? value : value.substr(0, end);
}

// Values ready to write except start and end, which are epoch microseconds; any empty string
// leaves its property out (see Writer::property).
struct Event {
  std::string uid, summary, description, status, priority, rrule, created, modified;
  std::vector<std::string> categories;
  int64_t start = 0, end = 0;
  bool allDay = false;
};

// Accumulates already folded content lines in out_; take() moves the text out, so it belongs after
// the last line.
class Writer {
 public:
  void line(const std::string& text) { out_ += foldICalendarLine(text); }
  // Properties with empty values are skipped, which is how absent record fields produce no line.
  void property(const std::string& name, const std::string& value) {
    if (!value.empty()) line(name + ":" + value);
  }
  void event(const Event& e, const ICalendarOptions& options) {
    line("BEGIN:VEVENT");
    // Escaping keeps a CR or LF inside an id from starting a new content line.
    property("UID", escapeICalendarText(e.uid));  // ids are any text in synced records
    property("SUMMARY", escapeICalendarText(e.summary));
    // Every event of one export carries the same DTSTAMP, the caller's nowMicros.
    property("DTSTAMP", utcStamp(options.nowMicros));
    // Whole days use local dates in options.zone, which must be non-null here. DTEND is exclusive,
    // one day after the last day, and the max keeps an end before the start to a single day.
    // Example: due 2026-03-08T23:30Z in Paris is local 9 March, giving DTSTART 20260309 and DTEND
    // 20260310.
    if (e.allDay) {
      int64_t first = localDayOf(e.start, *options.zone);
      int64_t last = std::max(first, localDayOf(e.end, *options.zone));
      line("DTSTART;VALUE=DATE:" + dateStamp(first));
      line("DTEND;VALUE=DATE:" + dateStamp(last + 1));
    } else {
      // Timed events are written in UTC with the Z suffix, so no zone reference is needed.
      property("DTSTART", utcStamp(e.start));
      property("DTEND", utcStamp(e.end));
    }
    property("DESCRIPTION", escapeICalendarText(e.description));
    // STATUS and PRIORITY come from fixed vocabularies set in taskEvent and blockEvent, so they
    // are not escaped.
    property("STATUS", e.status);
    property("PRIORITY", e.priority);
    std::string categories;
    for (const auto& category : e.categories) {
      if (category.empty()) continue;
      categories += (categories.empty() ? "" : ",") + escapeICalendarText(category);
    }
    property("CATEGORIES", categories);
    property("RRULE", e.rrule);
    property("CREATED", e.created);
    property("LAST-MODIFIED", e.modified);
    line("END:VEVENT");
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Empty when the field is missing or unreadable, which leaves CREATED or LAST-MODIFIED out.
std::string stampOf(const json& record, const char* field) {
  auto at = instantOf(record, field);
  return at ? utcStamp(*at) : "";
}

std::optional<Event> taskEvent(const json& task, const ICalendarOptions& options) {
  auto due = instantOf(task, "due_date");
  // Undated or deleted tasks produce no event.
  if (isDeleted(task) || !due) return std::nullopt;
  Event e;
  e.uid = idOf(task) + "@" + options.uidDomain;
  e.summary = textOf(task, "title");
  e.description = textOf(task, "description");
  // Without a start or end time, both fall back to the due date.
  e.start = instantOf(task, "start_time").value_or(*due);
  e.end = instantOf(task, "end_time").value_or(*due);
  e.allDay = flagOf(task, "all_day");
  // CONFIRMED only for status "done" with a readable completed_at; everything else is TENTATIVE.
  bool completed = textOf(task, "status") == "done" && instantOf(task, "completed_at");
  e.status = completed ? "CONFIRMED" : "TENTATIVE";
  std::string priority = textOf(task, "priority");
  // high, medium and low map to 3, 5 and 7; any other value is empty, so PRIORITY is left out.
  e.priority = priority == "high" ? "3" : priority == "medium" ? "5" : priority == "low" ? "7" : "";
  if (task.contains("tags") && task["tags"].is_array()) {
    for (const auto& tag : task["tags"]) {
      // Non-string tags are ignored.
      if (tag.is_string()) e.categories.push_back(tag.get<std::string>());
    }
  }
  // The task's status becomes the last category, after the tags.
  e.categories.push_back(textOf(task, "status"));
  e.rrule = ruleValue(textOf(task, "recurrence_rule"));
  e.created = stampOf(task, "created_at");
  e.modified = stampOf(task, "updated_at");
  return e;
}

// A block needs both a readable start and a readable end. A block is never whole-day and always
// CONFIRMED, and its colour is its only category.
std::optional<Event> blockEvent(const json& block, const ICalendarOptions& options) {
  auto start = instantOf(block, "start_time");
  auto end = instantOf(block, "end_time");
  if (isDeleted(block) || !start || !end) return std::nullopt;
  Event e;
  e.uid = idOf(block) + "@" + options.uidDomain;
  e.summary = textOf(block, "title");
  e.description = textOf(block, "description");
  e.start = *start;
  e.end = *end;
  e.status = "CONFIRMED";
  e.categories.push_back(textOf(block, "color"));
  e.rrule = ruleValue(textOf(block, "recurrence_rule"));
  e.created = stampOf(block, "created_at");
  e.modified = stampOf(block, "updated_at");
  return e;
}

}  // namespace

std::string escapeICalendarText(const std::string& text) {
  std::string escaped;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // A CR LF pair consumes both octets and yields one "\n", as does a lone CR:
      // "un\r\ndeux\rtrois" gives "un\ndeux\ntrois".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      escaped += "\\n";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\\' || c == ';' || c == ',') {
      escaped += '\\';
      escaped += c;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string foldICalendarLine(const std::string& line) {
  std::string folded;
  size_t at = 0;
  // The first line may hold 75 octets; room drops to 74 after the first fold because of the
  // leading space.
  size_t room = kMaxOctets;
  // Folds only while the remainder exceeds room, so a line of exactly 75 octets stays whole.
  while (line.size() - at > room) {
    size_t cut = at + room;
    while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    if (cut == at) cut = at + room;  // no character starts within reach (not UTF-8): cut anyway
    folded += line.substr(at, cut - at) + "\r\n ";
    at = cut;
    room = kMaxOctets - 1;
  }
  folded += line.substr(at) + "\r\n";
  return folded;
}

// Writes the header, every task event, then every block event, then the footer. options.zone is
// dereferenced even without whole-day events, so it must be non-null.
std::string buildICalendar(const std::vector<json>& tasks, const std::vector<json>& blocks,
                           const ICalendarOptions& options) {
  Writer out;
  out.line("BEGIN:VCALENDAR");
  out.line("VERSION:2.0");
  out.line("PRODID:-//Quillmark//Calendar Export//EN");
  out.line("CALSCALE:GREGORIAN");
  out.line("METHOD:PUBLISH");
  out.line("X-WR-CALNAME:" + escapeICalendarText("Quillmark Calendar"));
  out.line("X-WR-CALDESC:" + escapeICalendarText("Exported from Quillmark"));
  out.line("X-WR-TIMEZONE:" + options.zone->name());
  for (const auto& task : tasks) {
    if (auto e = taskEvent(task, options)) out.event(*e, options);
  }
  for (const auto& block : blocks) {
    if (auto e = blockEvent(block, options)) out.event(*e, options);
  }
  out.line("END:VCALENDAR");
  return out.take();
}

}  // namespace quill
