// Parsing of ISO 8601 date-time text into an instant, shared by normalizeTimestamp and the
// record transforms. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill::records {

struct ParsedTimestamp {
  int64_t epochMillis = 0;  // the instant, milliseconds since 1970-01-01T00:00:00Z
  bool hasTime = false;     // a time of day was given (not a bare date)
  bool hasZone = false;     // "Z" or an offset was given (otherwise UTC is assumed)
};

// "YYYY-MM-DD", optionally followed by "T" or " " and "HH:MM[:SS[.fraction]]", optionally
// followed by "Z", "±HH", "±HHMM" or "±HH:MM". Fractions of any length are cut to milliseconds.
std::optional<ParsedTimestamp> parseTimestamp(std::string_view text);
// Canonical UTC text "YYYY-MM-DDTHH:MM:SS.mmmZ" of an instant.
std::string formatTimestamp(int64_t epochMillis);

}  // namespace quill::records
