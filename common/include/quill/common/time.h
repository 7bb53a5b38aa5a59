// ISO 8601 timestamps for the core, the server and the host: one parser of the forms clients
// and backends send, and one renderer of UTC text, both with civil-date arithmetic done by hand
// (no time zone database, no locale). Instants are microseconds since 1970-01-01T00:00:00Z;
// callers that keep milliseconds cut them. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::common {

// The two points on which readers of timestamps differ.
struct TimestampSyntax {
  bool leapSecond = false;   // ":60" is a second (it rolls into the next minute, as in PostgreSQL)
  bool decimalComma = true;  // "12,5" as well as "12.5" seconds (ISO 8601 allows both)
};

struct ParsedTimestamp {
  int64_t epochMicros = 0;  // fractions past microseconds are cut
  bool hasTime = false;     // a time of day was given (not a bare date)
  bool hasZone = false;     // "Z" or an offset was given (otherwise UTC is assumed)
};

// "YYYY-MM-DD", optionally followed by "T", "t" or " " and "HH:MM[:SS[.fraction]]", optionally
// followed by "Z", "±HH", "±HHMM" or "±HH:MM". Nothing for other text or impossible dates.
std::optional<ParsedTimestamp> parseTimestamp(std::string_view text, TimestampSyntax syntax = {});

// "YYYY-MM-DDTHH:MM:SS.<fraction><zone>" in UTC, the fraction cut to `fractionDigits` (1 to 6)
// digits: formatTimestamp(t, 3, "Z") gives "2026-01-02T10:11:12.123Z".
std::string formatTimestamp(int64_t epochMicros, int fractionDigits, std::string_view zone);

}  // namespace quill::common
