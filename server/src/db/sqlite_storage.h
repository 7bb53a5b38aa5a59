// SQLite engine of the storage interface: one database file (WAL, synchronous FULL), tables
// created from the registry plus the account tables. One connection writes (a write
// transaction holds it, so writers take turns); a few read-only connections serve read
// transactions beside it. By default the process holds the file exclusively: no other program
// can open it while the server runs, and transactions take no file locks (much cheaper reads).
// Called from the request threads.
#pragma once

#include <filesystem>
#include <memory>

#include "db/storage.h"

namespace quill::server {

// Who may open the file while it is in use: this process only (Exclusive: the WAL index lives
// in memory and no lock calls are made per transaction), or other programs too (Shared: the
// `sqlite3` shell, a backup tool; each transaction then takes file locks).
enum class SqliteAccess { Exclusive, Shared };

// Opens (creating if needed) the database file, with `readers` read connections; throws
// std::runtime_error with the reason (also when another program holds it exclusively).
std::unique_ptr<Storage> openSqliteStorage(const std::filesystem::path& file, int readers = 2,
                                           SqliteAccess access = SqliteAccess::Exclusive);

}  // namespace quill::server
