// Test support: a second handle on the storage a test server uses (its SQLite file, or its
// PostgreSQL schema), for arranging what no client may write (server-kept columns) and for
// checking what the server stored. Used on the gtest thread only.
#pragma once

#include <memory>

#include "db/postgres_storage.h"
#include "db/sqlite_storage.h"
#include "testing/test_database.h"

namespace quill::server::testing {

inline std::unique_ptr<Storage> openStorageOf(const std::filesystem::path& dataDir,
                                              const TestDatabase& database) {
  if (database.conninfo().empty()) return openSqliteStorage(dataDir / "quill.db");
  return openPostgresStorage(database.conninfo(), 1);
}

}  // namespace quill::server::testing
