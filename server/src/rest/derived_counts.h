// Counts the server keeps for its clients, refreshed in the transaction of the write that
// changes them: a template's `favorite_count` is the number of `template_favorites` rows naming
// it, recounted for each template whose favourites a write added or removed.
#pragma once

#include <vector>

#include "db/storage.h"

namespace quill::server {

// Called with the rows a write on `table` inserted, changed or removed (before the commit).
void keepDerivedCounts(Transaction& tx, const TableDef& table, const std::vector<Row>& rows);

}  // namespace quill::server
