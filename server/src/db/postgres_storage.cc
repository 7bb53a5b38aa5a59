// PostgreSQL engine (see postgres_storage.h): the connection pool, transactions that take
// turns, notifications. The SQL and the column types (values stored as the SQLite engine
// stores them, so both compare and order alike) are written once in sql_transaction.h.
#include "db/postgres_storage.h"

#include <condition_variable>
#include <mutex>

#include "db/migrations.h"
#include "db/postgres_connection.h"
#include "db/sql_transaction.h"

namespace quill::server {
namespace {

// Makes every transaction of this schema wait for the previous one to end.
constexpr const char* kSerialize = "SELECT pg_advisory_xact_lock(hashtext(current_schema()))";

// Connections kept open for reuse; at most `size` exist, begin() waits for a free one.
class ConnectionPool {
 public:
  ConnectionPool(std::string conninfo, int size) : conninfo_(std::move(conninfo)), size_(size) {}

  std::unique_ptr<PgConnection> acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
    if (idle_.empty()) {
      ++open_;
      lock.unlock();
      try {
        return std::make_unique<PgConnection>(conninfo_);
      } catch (...) {
        release(nullptr);
        throw;
      }
    }
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
  }

  // Takes a connection back (nullptr: it was lost, its slot is free again).
  void release(std::unique_ptr<PgConnection> connection) {
    const bool reusable = connection && connection->ensureHealthy();
    {
      std::lock_guard lock(mutex_);
      if (reusable) {
        idle_.push_back(std::move(connection));
      } else {
        --open_;
      }
    }
    freed_.notify_one();
  }

 private:
  std::string conninfo_;
  int size_;
  int open_ = 0;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

class PostgresTransaction : public SqlTransaction, public NotifyingTransaction {
 public:
  PostgresTransaction(ConnectionPool& pool, std::unique_ptr<PgConnection> connection)
      : SqlTransaction(SqlEngine::Postgres), pool_(pool), db_(std::move(connection)) {
    try {
      db_->script("BEGIN");
      db_->query(kSerialize);
    } catch (...) {
      pool_.release(nullptr);  // the destructor does not run for a failed constructor
      throw;
    }
  }
  ~PostgresTransaction() override {
    if (!done_) {
      try {
        db_->script("ROLLBACK");
      } catch (const std::exception&) {
        db_.reset();  // a connection that cannot roll back is not reused
      }
    }
    pool_.release(std::move(db_));
  }

  void commit() override {
    db_->script("COMMIT");
    done_ = true;
  }

  void notify(const std::string& channel, const std::string& payload) override {
    db_->query("SELECT pg_notify($1, $2)", {channel, payload});
  }

 protected:
  std::vector<Row> execute(const SqlText& statement) override {
    return db_->query(statement.sql(), statement.values());
  }

 private:
  ConnectionPool& pool_;
  std::unique_ptr<PgConnection> db_;
  bool done_ = false;
};

// The schema steps' DDL (migrations.h) on one connection, inside the opening transaction.
class PostgresSchemaEditor : public SqlSchemaEditor {
 public:
  explicit PostgresSchemaEditor(PgConnection& db) : SqlSchemaEditor(SqlEngine::Postgres), db_(db) {}

  void addColumn(const TableDef& table, const ColumnDef& column) override {
    db_.script("ALTER TABLE " + sqlIdentifier(table.storageName) + " ADD COLUMN IF NOT EXISTS " +
               sqlIdentifier(column.name) + " " +
               std::string(sqlColumnType(SqlEngine::Postgres, column.type)));
  }

 protected:
  void script(const std::string& sql) override { db_.script(sql); }
  std::vector<Row> execute(const SqlText& statement) override {
    return db_.query(statement.sql(), statement.values());
  }

 private:
  PgConnection& db_;
};

class PostgresStorage : public Storage {
 public:
  PostgresStorage(const std::string& conninfo, int connections) : pool_(conninfo, connections) {
    auto db = pool_.acquire();
    try {
      db->script("BEGIN");
      db->query(kSerialize);
      PostgresSchemaEditor editor(*db);
      migrateSchema(editor);
      db->script("COMMIT");
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("cannot prepare the PostgreSQL database: ") + e.what());
    }
    pool_.release(std::move(db));
  }

  std::unique_ptr<Transaction> begin() override {
    return std::make_unique<PostgresTransaction>(pool_, pool_.acquire());
  }

 private:
  ConnectionPool pool_;
};

}  // namespace

std::unique_ptr<Storage> openPostgresStorage(const std::string& conninfo, int connections) {
  return std::make_unique<PostgresStorage>(conninfo, std::max(1, connections));
}

}  // namespace quill::server
