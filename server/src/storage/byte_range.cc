// Range header reading for downloads (see byte_range.h). Pure; any thread.
#include "storage/byte_range.h"

#include <charconv>
#include <optional>

#include "storage/header_text.h"

namespace quill::server {
namespace {

// The unit is compared case-sensitively, so "Bytes=0-3" is treated as a header to ignore.
constexpr std::string_view kUnit = "bytes=";

// Digits only (no sign, no spaces), within uint64_t.
std::optional<uint64_t> parseNumber(std::string_view text) {
  // from_chars refuses a leading '+' or space and reports out-of-range beyond uint64_t, so
  // "99999999999999999999" gives nullopt. Text left after the digits also gives nullopt.
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ByteRange slice(uint64_t first, uint64_t last) { return {ByteRange::Kind::Slice, first, last}; }

}  // namespace

// For an object of 10 bytes, "bytes=-3" gives the slice 7-9, "bytes=8-20" is clipped to 8-9, and
// "bytes=10-" is Unsatisfiable.
ByteRange parseByteRange(std::string_view header, uint64_t size) {
  const ByteRange whole;
  header = trimSpaces(header);
  if (header.substr(0, kUnit.size()) != kUnit) return whole;
  const std::string_view rangeText = trimSpaces(header.substr(kUnit.size()));
  const size_t dash = rangeText.find('-');
  // A comma means several ranges. They are not served piece by piece; the whole object is sent
  // instead.
  if (dash == std::string_view::npos || rangeText.find(',') != std::string_view::npos) return whole;
  const std::string_view firstText = rangeText.substr(0, dash);
  const std::string_view lastText = rangeText.substr(dash + 1);
  const ByteRange unsatisfiable{ByteRange::Kind::Unsatisfiable};
  if (firstText.empty()) {  // suffix: the last n bytes
    const auto count = parseNumber(lastText);
    if (!count) return whole;
    if (*count == 0 || size == 0) return unsatisfiable;
    // A suffix longer than the object starts at byte 0: "-20" on 10 bytes gives 0-9.
    return slice(*count >= size ? 0 : size - *count, size - 1);
  }
  const auto first = parseNumber(firstText);
  // An open end stands for UINT64_MAX and is clipped to the object's end below, so "4-" on 10
  // bytes gives 4-9.
  const auto last = lastText.empty() ? std::optional<uint64_t>(UINT64_MAX) : parseNumber(lastText);
  if (!first || !last || *last < *first) return whole;
  // This runs after the malformed checks, so a reversed range like "5-2" stays Whole even when 5
  // lies past the end. For size 0, "0-" lands here and is Unsatisfiable.
  if (*first >= size) return unsatisfiable;
  return slice(*first, *last >= size ? size - 1 : *last);
}

}  // namespace quill::server
