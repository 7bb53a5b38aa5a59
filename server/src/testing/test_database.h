// Test support: which storage engine the server tests run on. Without QUILL_TEST_PG they use
// SQLite in the test's data folder; with QUILL_TEST_PG (a PostgreSQL conninfo) every test gets
// a fresh schema of its own, dropped afterwards. Used on the gtest thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "db/postgres_connection.h"

namespace quill::server::testing {

// The conninfo of QUILL_TEST_PG, or empty when the tests run on SQLite only.
inline std::string postgresUnderTest() {
  const char* value = std::getenv("QUILL_TEST_PG");
  return value ? value : "";
}

// `conninfo` with its search path set to `schema` (URL and key=value forms).
inline std::string withSearchPath(const std::string& conninfo, const std::string& schema) {
  const bool url = conninfo.rfind("postgres://", 0) == 0 || conninfo.rfind("postgresql://", 0) == 0;
  if (!url) return conninfo + " options='-csearch_path=" + schema + "'";
  return conninfo + (conninfo.find('?') == std::string::npos ? "?" : "&") +
         "options=-csearch_path%3D" + schema;
}

class TestDatabase {
 public:
  TestDatabase() : base_(postgresUnderTest()) {
    if (base_.empty()) return;
    std::random_device rd;
    schema_ = "quill_test_" + std::to_string(rd()) + "_" + std::to_string(rd());
    PgConnection(base_).script("CREATE SCHEMA " + schema_);
    conninfo_ = withSearchPath(base_, schema_);
  }
  ~TestDatabase() {
    if (schema_.empty()) return;
    try {
      PgConnection(base_).script("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (const std::exception& e) {
      ADD_FAILURE() << "cannot drop test schema " << schema_ << ": " << e.what();
    }
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // What ServerConfig::database gets: empty for SQLite.
  const std::string& conninfo() const { return conninfo_; }

 private:
  std::string base_;
  std::string schema_;
  std::string conninfo_;
};

}  // namespace quill::server::testing
