// Pure rules of the time-block store (see time_block_rules.h). Any thread.
#include "planning/time_block_rules.h"

#include <optional>

#include "quill/common/time.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// Empty or unparseable text gives no instant; otherwise the result is epoch microseconds.
std::optional<int64_t> instantOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  auto parsed = common::parseTimestamp(text);
  if (!parsed) return std::nullopt;
  return parsed->epochMicros;
}

// The number of characters (code points) of UTF-8 text.
size_t characters(const std::string& text) {
  size_t count = 0;
  // Counts every octet that is not a UTF-8 continuation octet, one per character, so "é" (two
  // octets) counts 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

struct Span {
  int64_t start;
  int64_t end;
};

// A block without both a readable start and a readable end has no span and is never reported as
// overlapping.
std::optional<Span> spanOf(const json& block) {
  auto start = instantOf(textOf(block, "start_time"));
  auto end = instantOf(textOf(block, "end_time"));
  if (!start || !end) return std::nullopt;
  return Span{*start, *end};
}

}  // namespace

Result<void> checkTimeBlock(const json& block) {
  std::string title = textOf(block, "title");
  // An empty title or one of only spaces, tabs, CR and LF is rejected before any other check.
  if (title.find_first_not_of(" \t\r\n") == std::string::npos) {
    return fail(ErrorCode::kInvalidArgs, "Le titre est requis");
  }
  if (characters(title) > 200) return fail(ErrorCode::kInvalidArgs, "Le titre est trop long");
  if (characters(textOf(block, "description")) > 1000) {
    return fail(ErrorCode::kInvalidArgs, "La description est trop longue");
  }
  // Checks run in a fixed order (title, description, start, end, end after start), and the first
  // failure is returned.
  auto start = instantOf(textOf(block, "start_time"));
  if (!start) return fail(ErrorCode::kInvalidArgs, "L'heure de début est requise");
  auto end = instantOf(textOf(block, "end_time"));
  if (!end) return fail(ErrorCode::kInvalidArgs, "L'heure de fin est requise");
  // An end equal to the start is rejected too.
  if (*end <= *start) {
    return fail(ErrorCode::kInvalidArgs, "L'heure de fin doit être après l'heure de début");
  }
  return {};
}

std::vector<json> blocksStartingWithin(const std::vector<json>& blocks, const std::string& start,
                                       const std::string& end) {
  std::vector<json> within;
  auto from = instantOf(start);
  auto to = instantOf(end);
  // An unreadable bound gives an empty result rather than an open range.
  if (!from || !to) return within;
  for (const auto& block : blocks) {
    if (isDeleted(block)) continue;
    auto begins = instantOf(textOf(block, "start_time"));
    // Both bounds are inclusive; blocks with an unreadable start are skipped.
    if (begins && *begins >= *from && *begins <= *to) within.push_back(block);
  }
  return within;
}

std::vector<json> overlappingBlocks(const std::vector<json>& blocks, const std::string& start,
                                    const std::string& end, const std::string& excludeId) {
  std::vector<json> overlapping;
  auto from = instantOf(start);
  auto to = instantOf(end);
  if (!from || !to) return overlapping;
  for (const auto& block : blocks) {
    // An empty excludeId excludes nothing.
    if (isDeleted(block) || (!excludeId.empty() && idOf(block) == excludeId)) continue;
    auto span = spanOf(block);
    // Half-open test: from < end and to > start. A block 09:00–10:00 against 10:00–11:00 fails
    // 10:00 < 10:00, so touching ends do not count.
    if (span && *from<span->end&& * to> span->start) overlapping.push_back(block);
  }
  return overlapping;
}

}  // namespace quill
