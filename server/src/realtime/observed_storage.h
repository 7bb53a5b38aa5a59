// ObservedStorage: a Storage decorator that reports what each transaction changed. Its
// transactions forward every call to the engine's transaction and record the rows inserted,
// updated (as they are after the update) and removed. A successful commit() releases the engine's
// transaction first (its lock or connection) and then publishes the rows to the ChangeFeed, in
// commit order; a rollback publishes nothing. After commit() every call throws std::logic_error.
// An optional BeforeCommit hook sees the engine's transaction and its changes just before the
// engine commits (the PostgreSQL fan-out sends its notifications there); when it throws, the
// transaction rolls back and the error reaches the caller.
// Same threading as the engine it wraps; listeners run on the committing thread.
#pragma once

#include <functional>
#include <memory>

#include "db/storage.h"
#include "realtime/change_feed.h"

namespace quill::server {

class ObservedStorage : public Storage {
 public:
  using BeforeCommit =
      std::function<void(Transaction& engine, const std::vector<RowChange>& changes)>;

  // `feed` must outlive this storage; `beforeCommit` (may be empty) runs for every transaction
  // that changed rows.
  ObservedStorage(std::unique_ptr<Storage> engine, ChangeFeed& feed,
                  BeforeCommit beforeCommit = {});
  std::unique_ptr<Transaction> begin() override;
  std::unique_ptr<Transaction> beginRead() override;

 private:
  std::unique_ptr<Storage> engine_;
  ChangeFeed& feed_;
  BeforeCommit beforeCommit_;
};

}  // namespace quill::server
