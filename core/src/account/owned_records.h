// Which local records belong to one account: every local table but the sync queue and the
// caches shared by every account holds records that name their owner (`user_id`; a share its
// `owner_id`; a link row the account that made it). The data export reads them and the account
// deletion removes them. Event loop only.
#pragma once

#include <string>
#include <vector>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class LocalDb;

// The local tables holding account records, in declaration order.
const std::vector<std::string>& ownedTables();
// The records of `table` that belong to `userId` (soft-deleted ones included), in key order.
Result<std::vector<json>> ownedRecords(LocalDb& db, const std::string& table,
                                       const std::string& userId);
// Removes every record of `userId` from every owned table; the caller runs it inside its
// transaction.
Result<void> removeOwnedRecords(LocalDb& db, const std::string& userId);

}  // namespace quill
