// Canonical text of the clock's current time (see clock.h). Any thread.
#include "env/clock.h"

#include "records/timestamp.h"

namespace quill {

std::string Clock::isoNow() const {
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch());
  return records::canonicalTimestamp(millis.count() * 1000);
}

}  // namespace quill
