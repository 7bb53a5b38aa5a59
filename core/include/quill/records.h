// Conversions between the local and the backend form of a record, and the envelope of a
// note's block document. Pure functions: no database, no network; the argument is never changed.
// Local date-times are canonical UTC text "YYYY-MM-DDTHH:MM:SS.mmmZ"; unset is JSON null.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quill/json.h"

namespace quill {

// Every field except the local-only `synced`.
json removeLocalFields(const json& record);
// Date-time text (a date, a time and "Z" or an offset) normalised to UTC with milliseconds and
// "Z"; unset (null) stays null; other values, bare dates included, copied; missing stays
// missing. Only the top level is looked at: nested objects and lists pass through unchanged.
json serializeDates(const json& record);
// serializeDates(removeLocalFields(record)): the row sent to the backend.
json prepareForSupabase(const json& record);
// A backend note row → a local note: `synced` true, created_at/updated_at normalised,
// deleted_at normalised when non-empty, else null.
json transformSupabaseNote(const json& row);
// As for a note, plus due_date, completed_at, recurrence_end_date, start_time, end_time and
// moved_to_column_at; recurrence_exceptions defaults to [].
json transformSupabaseTask(const json& row);

// {blocks: deep copy, version: 1}; an empty list when the copy fails.
json serializeBlocks(const json& blocks);
// The list itself, an envelope's `blocks`, or nullopt.
std::optional<json> deserializeBlocks(const json& value);

// Parses ISO 8601 text with "Z" or an offset, with or without fractional seconds (any
// precision, cut to milliseconds), into canonical UTC text with milliseconds; a bare date or a
// time without a zone is taken as UTC. nullopt when it is not a timestamp.
std::optional<std::string> normalizeTimestamp(std::string_view text);

}  // namespace quill
