// ObservedStorage: a Storage decorator that reports what each transaction changed. Its
// transactions forward every call to the engine's transaction and record the rows inserted,
// updated (as they are after the update) and removed. A successful commit() releases the engine's
// transaction first (its lock or connection) and then publishes the rows to the ChangeFeed, in
// commit order; a rollback publishes nothing. After commit() every call throws std::logic_error.
// Same threading as the engine it wraps; listeners run on the committing thread.
#pragma once

#include <memory>

#include "db/storage.h"
#include "realtime/change_feed.h"

namespace quill::server {

class ObservedStorage : public Storage {
 public:
  // `feed` must outlive this storage.
  ObservedStorage(std::unique_ptr<Storage> engine, ChangeFeed& feed);
  std::unique_ptr<Transaction> begin() override;
  std::unique_ptr<Transaction> beginRead() override;

 private:
  std::unique_ptr<Storage> engine_;
  ChangeFeed& feed_;
};

}  // namespace quill::server
