// SQLite engine of the storage interface: one database file (WAL, synchronous FULL), tables
// created from the registry plus the account tables. One connection; a transaction holds it
// exclusively, so worker threads take turns. Called from the worker pool.
#pragma once

#include <filesystem>
#include <memory>

#include "db/storage.h"

namespace quill::server {

// Opens (creating if needed) the database file; throws std::runtime_error with the reason.
std::unique_ptr<Storage> openSqliteStorage(const std::filesystem::path& file);

}  // namespace quill::server
