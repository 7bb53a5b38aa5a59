// Applying the user's choice for a conflict on a versioned record, the same for every store:
// "Keep Local" queues this device's version again as one update newer than the backend's row
// (its older queued changes are replaced by it); "Use Remote" stores the backend's row (synced)
// and drops the record's queued changes. One local transaction. Event loop only.
#pragma once

#include <functional>
#include <string>

#include "quill/error.h"
#include "quill/json.h"
#include "stores/store_context.h"
#include "sync/conflicts.h"

namespace quill {

Result<void> resolveRecordConflict(const Conflict& conflict, bool keepLocal,
                                   const std::string& localTable, const StoreContext& context);

}  // namespace quill
