// ObservedStorage: a Storage decorator that reports what each transaction changed. Its
// transactions forward every call to the engine's transaction and record the rows inserted,
// updated (as they are after the update) and removed; a successful commit() publishes them to
// the ChangeFeed, a rollback publishes nothing. Same threading as the engine it wraps.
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

 private:
  std::unique_ptr<Storage> engine_;
  ChangeFeed& feed_;
};

}  // namespace quill::server
