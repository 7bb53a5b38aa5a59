// libical keeps process-wide state (its cache of time zones, its error number), and the web
// edition runs several cores on different threads: every call into libical holds this one lock.
#pragma once

#include <mutex>

namespace quill {

std::mutex& libicalMutex();

}  // namespace quill
