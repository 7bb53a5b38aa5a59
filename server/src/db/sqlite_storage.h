// SQLite engine of the storage interface: one database file (WAL, synchronous FULL), tables
// created from the registry plus the account tables. One connection writes (a write
// transaction holds it, so writers take turns); a few read-only connections serve read
// transactions beside it. Called from the request threads.
#pragma once

#include <filesystem>
#include <memory>

#include "db/storage.h"

namespace quill::server {

// Opens (creating if needed) the database file, with `readers` read connections; throws
// std::runtime_error with the reason.
std::unique_ptr<Storage> openSqliteStorage(const std::filesystem::path& file, int readers = 2);

}  // namespace quill::server
