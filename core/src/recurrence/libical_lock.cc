// The one lock around libical calls (see libical_lock.h). Any thread.
#include "recurrence/libical_lock.h"

namespace quill {

std::mutex& libicalMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace quill
