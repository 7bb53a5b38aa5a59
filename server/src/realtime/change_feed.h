// ChangeFeed: the committed row changes of the server's storage, handed to whoever listens (the
// realtime service). ObservedStorage publishes on the worker thread that committed; listeners
// run on that thread, in commit order per transaction. Subscribe/publish from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "db/storage.h"

namespace quill::server {

enum class ChangeType { Insert, Update, Delete };

struct RowChange {
  const TableDef* table = nullptr;  // registry entry (lives as long as the process)
  ChangeType type = ChangeType::Insert;
  Row row;                          // the row after an insert/update, the removed row on delete
};

struct CommittedChanges {
  int64_t commitMicros = 0;         // when the transaction committed
  std::vector<RowChange> changes;   // in the order the transaction made them
};

class ChangeFeed {
 public:
  using Listener = std::function<void(const CommittedChanges&)>;

  // Registers a listener; returns its id for unsubscribe().
  int subscribe(Listener listener);
  void unsubscribe(int id);
  // Calls every listener with the changes of one committed transaction.
  void publish(const CommittedChanges& committed);

 private:
  std::mutex mutex_;  // held while listeners run, so unsubscribe waits for a running publish
  int nextId_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace quill::server
