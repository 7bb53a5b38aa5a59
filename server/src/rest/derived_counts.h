// Counts the server keeps for its clients, refreshed in the transaction of the write that
// changes them: a template's `favorite_count` is the number of `template_favorites` rows naming
// it and its `usage_count` the number of `template_usage` rows (its uses), recounted for each
// template whose favourites or uses a write added or removed. (The procedure
// increment_template_usage still raises the count by one for a client that records no use.)
#pragma once

#include <vector>

#include "db/storage.h"

namespace quill::server {

// Called with the rows a write on `table` inserted, changed or removed (before the commit).
void keepDerivedCounts(Transaction& tx, const TableDef& table, const std::vector<Row>& rows);

}  // namespace quill::server
