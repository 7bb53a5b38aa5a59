// Pure tag rules (see tag_rules.h). Any thread.
#include "tags/tag_rules.h"

#include <algorithm>

#include "quill/records.h"
#include "stores/record_helpers.h"

namespace quill {

// Only ASCII capitals and two-byte sequences led by 0xC3 change. Every other byte is copied as it
// is, and a trailing lone 0xC3 is copied unchanged.
std::string foldCase(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      // Adds the ASCII case offset, so 'A' (65) becomes 'a' (97).
      out += static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < text.size()) {
      // Latin-1 capitals À..Þ (except ×) are 0xC3 0x80..0x9E; small letters are +0x20.
      unsigned char next = static_cast<unsigned char>(text[i + 1]);
      out += static_cast<char>(c);
      // Example: "É" is 0xC3 0x89 and becomes 0xC3 0xA9, which is "é". 0x97 is excluded and stays
      // as it is.
      out += static_cast<char>(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
      // The second byte has already been written, so it is skipped.
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

json tagInput(const json& input) {
  // Uses `fallback` when the input is not an object, or when the key is missing or null.
  auto field = [&](const char* key, json fallback) {
    return input.is_object() && input.contains(key) && !input[key].is_null() ? input[key]
                                                                             : fallback;
  };
  json tag = {{"name", field("name", "")},
              {"description", field("description", nullptr)},
              {"color", field("color", kDefaultTagColor)},
              {"icon", field("icon", nullptr)},
              {"is_favorite", field("is_favorite", false)},
              {"usage_count", 0},
              {"deleted_at", nullptr}};
  // `id` is copied only when present; otherwise the tag has no id key at all.
  if (input.is_object() && input.contains("id")) tag["id"] = input["id"];
  return tag;
}

std::optional<json> tagByName(const std::vector<json>& tags, const std::string& name) {
  // Both sides are folded, and the first visible match in vector order wins.
  std::string wanted = foldCase(name);
  for (const auto& tag : tags) {
    if (!isDeleted(tag) && foldCase(textOf(tag, "name")) == wanted) return tag;
  }
  return std::nullopt;
}

std::vector<json> searchTags(const std::vector<json>& tags, const std::string& text) {
  // An empty `text` matches every visible tag, since finding an empty string always succeeds.
  std::string wanted = foldCase(text);
  std::vector<json> found;
  for (const auto& tag : tags) {
    if (isDeleted(tag)) continue;
    if (foldCase(textOf(tag, "name")).find(wanted) != std::string::npos ||
        foldCase(textOf(tag, "description")).find(wanted) != std::string::npos) {
      found.push_back(tag);
    }
  }
  return found;
}

std::vector<json> favoriteTags(const std::vector<json>& tags) {
  std::vector<json> found;
  for (const auto& tag : tags) {
    // Only a stored value equal to true counts; a missing flag defaults to false.
    if (!isDeleted(tag) && tag.value("is_favorite", false) == true) found.push_back(tag);
  }
  return found;
}

std::vector<json> popularTags(const std::vector<json>& tags, size_t limit) {
  std::vector<json> found = visibleRecords(tags);
  // A missing or non-numeric `usage_count` ranks as 0.
  auto usage = [](const json& tag) {
    return tag.contains("usage_count") && tag["usage_count"].is_number()
               ? tag["usage_count"].get<int64_t>()
               : int64_t{0};
  };
  // Stable sort, highest usage first: counts [2, 5, 2] become [5, 2, 2], with the two 2s kept in
  // input order, and a limit of 2 keeps [5, first 2].
  std::stable_sort(found.begin(), found.end(),
                   [&](const json& a, const json& b) { return usage(a) > usage(b); });
  if (found.size() > limit) found.resize(limit);
  return found;
}

json tagFromBackend(const json& row) {
  json tag = serializeDates(row);
  // A version that is missing or not a number becomes 1.
  if (!tag.contains("version") || !tag["version"].is_number()) tag["version"] = 1;
  if (!tag.contains("color") || tag["color"].is_null()) tag["color"] = kDefaultTagColor;
  if (!tag.contains("is_favorite") || tag["is_favorite"].is_null()) tag["is_favorite"] = false;
  if (!tag.contains("usage_count") || tag["usage_count"].is_null()) tag["usage_count"] = 0;
  // A null `deleted_at` is kept; only a missing one is added, as null.
  if (!tag.contains("deleted_at")) tag["deleted_at"] = nullptr;
  // Rows taken from the backend are always marked as synced.
  tag["synced"] = true;
  return tag;
}

}  // namespace quill
