// One libpq connection of the PostgreSQL engine: runs a statement with every value bound as a
// text parameter ($1..$n, types inferred by the server), converts result cells to SqlValue by
// their column type and maps SQLSTATE 23505 to StorageError(UniqueViolation). Used by one
// thread at a time: the pool in postgres_storage.cc hands it to a single transaction.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "db/storage.h"

struct pg_conn;

namespace quill::server {

class PgConnection {
 public:
  // Connects; throws std::runtime_error with libpq's reason when it cannot.
  explicit PgConnection(const std::string& conninfo);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs one statement with bound parameters and returns its rows (none for commands).
  std::vector<Row> query(const std::string& sql, const std::vector<SqlValue>& params = {});
  // Runs parameterless statements (schema set-up, BEGIN/COMMIT); several may be given at once.
  void script(const std::string& sql);
  // True while the connection is usable; reconnects once when it is not.
  bool ensureHealthy();

  // Subscribes this connection to `channel` (LISTEN); its notifications then queue here.
  void listen(const std::string& channel);
  // The payloads of the notifications that arrived, waiting up to `timeout` for the first one;
  // returns early (maybe with none) when `wakeFd` (when >= 0) becomes readable. Throws
  // std::runtime_error when the connection is lost. For the one thread that owns a listening
  // connection.
  std::vector<std::string> awaitNotifications(std::chrono::milliseconds timeout, int wakeFd = -1);

 private:
  pg_conn* conn_ = nullptr;
};

}  // namespace quill::server
