// Helpers every store uses on its records (JSON objects in the local form): reading the id,
// the `synced` flag and the `version`, hiding soft-deleted records, making ids, and stamping the
// created/updated times and versions from the injected clock. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "env/clock.h"
#include "quill/json.h"

namespace quill {

// The record's `id` as text ("" when missing or not text).
std::string idOf(const json& record);
// A text field, or "" when missing or not text.
std::string textOf(const json& record, std::string_view field);
// A boolean field: true only when it is literally true (missing, null or another type: false).
bool flagOf(const json& record, std::string_view field);
// A date-time field as epoch microseconds; nullopt when missing, empty or unreadable.
std::optional<int64_t> instantOf(const json& record, std::string_view field);
// An integer field, or `fallback` when missing or not an integer.
int64_t integerOf(const json& record, std::string_view field, int64_t fallback = 0);
// The local-only flag: true only when `synced` is literally true.
bool isSynced(const json& record);
// The record's `version` (0 when missing or not a number).
int64_t recordVersion(const json& record);
// True when `deleted_at` holds a value.
bool isDeleted(const json& record);
// The records without `deleted_at`, in their order.
std::vector<json> visibleRecords(const std::vector<json>& records);

// A random RFC 4122 version 4 UUID.
std::string newUuid();
// A UUID (version 5 layout) derived from the given parts: the same parts always give the same
// id, so a link written twice is one row.
std::string stableUuid(std::string_view space, std::string_view a, std::string_view b);

// A new record: `given`, then id (kept when given), user_id, created_at = updated_at = now,
// version 1, synced false.
json stampNew(json given, const std::string& userId, const Clock& clock);
// A backend row of a plain versioned record (folders, boards, columns) in the local form: dates
// normalised (see serializeDates), version 1 when missing, deleted_at null when missing, synced.
json plainRecordFromBackend(const json& row);
// A backend row in the local form with only the named date-time fields normalised (text that
// is not a date-time, and every other field, left as it came) and `synced` true.
json rowWithTimes(const json& row, std::initializer_list<std::string_view> timeFields);
// A changed record: `local`, then `changes` (never id, user_id or created_at), then
// updated_at = now, version + 1, synced false.
json stampChange(const json& local, const json& changes, const Clock& clock);

}  // namespace quill
