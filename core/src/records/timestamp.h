// The core's canonical timestamp text: UTC with milliseconds, "YYYY-MM-DDTHH:MM:SS.mmmZ", the
// form the clock stamps and records carry to the backend. Parsing is common::parseTimestamp
// (quill/common/time.h) with its default syntax. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>

#include "quill/common/time.h"

namespace quill::records {

// The canonical text of an instant given in microseconds; the fraction is cut to milliseconds.
inline std::string canonicalTimestamp(int64_t epochMicros) {
  return common::formatTimestamp(epochMicros, 3, "Z");
}

}  // namespace quill::records
