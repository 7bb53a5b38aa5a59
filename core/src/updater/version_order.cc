// Semantic version parsing and order (see version_order.h). Pure.
#include "updater/version_order.h"

#include <algorithm>
#include <charconv>

namespace quill::updater {
namespace {

// Empty text counts as not all digits, so number() refuses it.
bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Refuses leading zeros ("01") but accepts "0". A value too large for unsigned long makes
// from_chars report an error, so it is refused too.
std::optional<unsigned long> number(std::string_view text) {
  if (!allDigits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  unsigned long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty parts: "1..2" splits into three parts with an empty middle one, and empty text gives
// one empty part. Callers rely on this to reject malformed versions.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool validIdentifier(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Two numeric identifiers compare by length, then by text. This equals numeric order because
// leading zeros were refused, so "2" precedes "11". A numeric identifier precedes a text one. Two
// text identifiers compare byte by byte.
int compareIdentifiers(const std::string& a, const std::string& b) {
  const bool aNumber = allDigits(a), bNumber = allDigits(b);
  if (aNumber && bNumber) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (aNumber != bNumber) return aNumber ? -1 : 1;
  return a.compare(b);
}

}  // namespace

std::optional<SemanticVersion> parseVersion(std::string_view text) {
  // Build metadata after "+" is validated, then dropped, so it never affects order.
  if (!text.empty() && text[0] == 'v') text.remove_prefix(1);
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.'))
      if (!validIdentifier(id)) return std::nullopt;
    text = text.substr(0, plus);
  }
  SemanticVersion version;
  // The first "-" left after removing the build starts the pre-release. Later dashes belong to its
  // identifiers.
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (!validIdentifier(id) || (allDigits(id) && !number(id))) return std::nullopt;
      version.preRelease.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

int compareVersions(const SemanticVersion& a, const SemanticVersion& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  // With equal cores, a version without a pre-release is greater than any version with one.
  if (a.preRelease.empty() || b.preRelease.empty()) {
    if (a.preRelease.empty() == b.preRelease.empty()) return 0;
    return a.preRelease.empty() ? 1 : -1;
  }
  const size_t common = std::min(a.preRelease.size(), b.preRelease.size());
  for (size_t i = 0; i < common; ++i) {
    if (int order = compareIdentifiers(a.preRelease[i], b.preRelease[i]); order != 0) return order;
  }
  // When all shared identifiers are equal, the longer list is greater: "alpha" precedes "alpha.1".
  if (a.preRelease.size() == b.preRelease.size()) return 0;
  return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
}

}  // namespace quill::updater
