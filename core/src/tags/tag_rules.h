// The tag store's decisions that need no I/O: a new tag's defaults, name comparison without
// regard to case, searching, favourites and the popular list, and the local form of a backend
// tag row. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

inline constexpr const char* kDefaultTagColor = "#3b82f6";

// {name, description, color (default "#3b82f6"), icon, is_favorite (default false),
// usage_count 0} from the caller's input.
json tagInput(const json& input);
// The first visible tag whose name equals `name` ignoring case.
std::optional<json> tagByName(const std::vector<json>& tags, const std::string& name);
// Visible tags whose name or description contains `text`, ignoring case.
std::vector<json> searchTags(const std::vector<json>& tags, const std::string& text);
std::vector<json> favoriteTags(const std::vector<json>& tags);
// Visible tags by usage_count, highest first (stable), at most `limit`.
std::vector<json> popularTags(const std::vector<json>& tags, size_t limit);
// A backend tag row as a local tag: dates normalised, defaults filled, synced.
json tagFromBackend(const json& row);
// `text` in lower case (ASCII and the Latin-1 supplement of UTF-8, enough for French names).
std::string foldCase(const std::string& text);

}  // namespace quill
