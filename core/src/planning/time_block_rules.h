// The time-block store's decisions that need no I/O: the check of a block's fields, the blocks
// starting within a range, and the blocks a span overlaps. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

inline constexpr const char* kDefaultTimeBlockColor = "#3b82f6";

// Checks the fields a block would have after a change: a title of 1 to 200 characters, a
// description of at most 1000, a readable start and end with the end after the start. The
// failure names the first fault in French, as the form says it.
Result<void> checkTimeBlock(const json& block);
// The blocks (not deleted) whose start lies in [start, end], both ends included. Unreadable
// bounds give none.
std::vector<json> blocksStartingWithin(const std::vector<json>& blocks, const std::string& start,
                                       const std::string& end);
// The blocks (not deleted, other than `excludeId`) that the span [start, end) overlaps, by their
// stored start and end (a recurring block's other occurrences are not looked at). Touching
// ends do not overlap.
std::vector<json> overlappingBlocks(const std::vector<json>& blocks, const std::string& start,
                                    const std::string& end, const std::string& excludeId);

}  // namespace quill
