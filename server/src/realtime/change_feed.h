// ChangeFeed: the committed row changes of the server's storage, handed to whoever listens (the
// realtime service). ObservedStorage publishes on the worker thread that committed, after the
// engine's lock is released; listeners run on that thread, one transaction at a time, in the
// order the transactions committed. On PostgreSQL the fan-out (peer_fanout.h) also publishes
// other instances' commits, on its listening thread. Subscribe/reserve/publish from any thread.
//
// Lock order: a thread holding the storage lock (an open engine transaction) only ever calls
// reserve(), which never blocks. publish() waits for its turn and holds mutex_ while listeners
// run; listeners may then take the realtime hub's mutex and open storage transactions, since no
// holder of the storage lock waits for either. A listener must not commit changes through the
// observed storage: that publication would wait for the turn its own listener holds.
#pragma once

#include <atomic>
#include <condition_variable>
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
  Row row;  // the row after an insert/update, the removed row on delete
};

struct CommittedChanges {
  int64_t commitMicros = 0;        // when the transaction committed
  std::vector<RowChange> changes;  // in the order the transaction made them
};

class ChangeFeed {
 public:
  using Listener = std::function<void(const CommittedChanges&)>;

  // Registers a listener; returns its id for unsubscribe().
  int subscribe(Listener listener);
  // Removes a listener; waits for a publication that is running.
  void unsubscribe(int id);

  // A place in the publication order. Taken by a committed transaction while it still holds the
  // engine's lock, so places follow commit order. Never blocks.
  uint64_t reserve();
  // Waits until every earlier place has been published, then calls every listener with the
  // changes of one committed transaction. Each reserved place must be published exactly once
  // (also when a listener throws, the next place gets its turn).
  void publish(uint64_t place, const CommittedChanges& committed);

 private:
  std::mutex mutex_;  // held while listeners run, so unsubscribe waits for a running publish
  std::condition_variable turn_;
  std::atomic<uint64_t> reserved_{0};
  uint64_t published_ = 0;  // places below this one are done
  int nextId_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace quill::server
