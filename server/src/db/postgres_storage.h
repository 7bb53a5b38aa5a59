// PostgreSQL engine of the storage interface (libpq): tables created from the registry plus
// the account tables, in the schema the connection string selects. A small pool of
// connections; transactions still take turns (one advisory lock per schema), as the interface
// promises, also between servers sharing the database. Called from the request threads.
#pragma once

#include <memory>
#include <string>

#include "db/storage.h"

namespace quill::server {

// A PostgreSQL transaction's notifications: queued by notify() (pg_notify with bound values)
// and delivered to the listeners of `channel` when, and only when, the transaction commits.
// Every transaction of this engine is one.
class NotifyingTransaction {
 public:
  virtual ~NotifyingTransaction() = default;
  virtual void notify(const std::string& channel, const std::string& payload) = 0;
};

// Connects (conninfo: postgres:// URL or key=value list) and creates or upgrades the tables;
// throws std::runtime_error with the reason.
std::unique_ptr<Storage> openPostgresStorage(const std::string& conninfo, int connections = 4);

}  // namespace quill::server
