// AdminProcedures calls the backend's maintenance procedures for the database page: slow
// statements, table sizes, index suggestions, the refresh of materialised views and the
// removal of long soft-deleted rows. The backend allows them to administrators only; its
// refusal comes back as code "forbidden", "Accès réservé aux administrateurs". Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <string>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class BackendClient;

class AdminProcedures {
 public:
  explicit AdminProcedures(BackendClient& backend) : backend_(backend) {}

  // [{query, calls, total_time, mean_time, max_time, stddev_time}] slower than the bound.
  boost::asio::awaitable<Result<json>> slowQueries(int64_t minDurationMs);
  // [{table_name, total_size, table_size, indexes_size, row_count}]
  boost::asio::awaitable<Result<json>> tableSizes();
  // [{table_name, index_suggestion, scans, tuples_read, tuples_fetched}]
  boost::asio::awaitable<Result<json>> missingIndexes();
  boost::asio::awaitable<Result<void>> refreshMaterializedViews();
  // [{table_name, deleted_count}]
  boost::asio::awaitable<Result<json>> cleanupSoftDeleted();

 private:
  // The procedure's rows ([] when it returns nothing), or the refusal.
  boost::asio::awaitable<Result<json>> call(std::string function, json args);

  BackendClient& backend_;
};

}  // namespace quill
