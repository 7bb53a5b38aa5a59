// Which committed changes other users may read, asked of storage with the REST read rule itself
// (reachableRows(table, caller, Access::Read)). Called by the realtime hub on the committing
// worker, after the engine's lock is released and without the hub's mutex held.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "db/storage.h"
#include "realtime/change_feed.h"

namespace quill::server {

// May user `userId` read the row of committed.changes[change]?
struct ReadQuestion {
  size_t change = 0;
  std::string userId;
};

// (change index, user id) of every question answered yes.
using ReadAnswers = std::set<std::pair<size_t, std::string>>;

// Yes when the changed row, selected by primary key among the rows a REST read by the user
// reaches, still exists and is exactly the committed row. A change that a later commit has
// already superseded is therefore answered no (the later change carries the newer state to whoever
// may read it), so a row that was private when it held some content is never sent because it
// became public afterwards. One read transaction for all questions, one select per table and
// user; the transaction is rolled back, so it publishes nothing. A storage failure answers no.
ReadAnswers readableChanges(Storage& storage, const CommittedChanges& committed,
                            const std::vector<ReadQuestion>& questions);

}  // namespace quill::server
