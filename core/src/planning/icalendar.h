// The iCalendar (RFC 5545) file of the user's tasks and time blocks: one VEVENT per dated task
// and per time block, TEXT values escaped, the stored rule's RRULE value only, whole-day events
// by their local dates (the end the day after the last day), lines folded at 75 octets without
// splitting a character, CRLF line ends. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quill/json.h"
#include "recurrence/recurrence.h"

namespace quill {

struct ICalendarOptions {
  std::string uidDomain;  // UID = record id + "@" + this
  const TimeZone* zone =
      nullptr;            // whole days are this zone's local days; its name is X-WR-TIMEZONE
  int64_t nowMicros = 0;  // DTSTAMP
};

// The file's text.
std::string buildICalendar(const std::vector<json>& tasks, const std::vector<json>& blocks,
                           const ICalendarOptions& options);
// TEXT escaping: "\\" "\;" "\," and "\n" for a line feed; CR LF and lone CR become line feeds.
std::string escapeICalendarText(const std::string& text);
// A content line folded so that no line exceeds 75 octets, never inside a UTF-8 character; each
// line ends in CR LF, continuation lines start with one space.
std::string foldICalendarLine(const std::string& line);

}  // namespace quill
