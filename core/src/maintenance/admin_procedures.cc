// The backend's admin-only maintenance procedures (see admin_procedures.h). Event loop only.
#include "maintenance/admin_procedures.h"

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Builds the one argument object the slow-statement procedure takes: a bound of 50 gives
// {"min_duration_ms": 50}.
json durationBound(int64_t minDurationMs) { return {{"min_duration_ms", minDurationMs}}; }

// Turns any reply that is not an array (null, an object, a scalar) into an empty array, so callers
// always get a list.
json listOf(json data) { return data.is_array() ? std::move(data) : json::array(); }

}  // namespace

asio::awaitable<Result<json>> AdminProcedures::call(std::string function, json args) {
  // This check runs on the device before any request, so a signed-out caller gets notAuthenticated
  // with no network round trip.
  if (backend_.auth().currentUserId().empty()) co_return tl::unexpected(notAuthenticated());
  BackendResult result = co_await backend_.rpc(function, std::move(args));
  if (!result.error) co_return listOf(std::move(result.data));
  // Only HTTP 403 becomes kForbidden with the French message. Every other backend error goes
  // through backendError.
  if (result.error->status == 403) {
    co_return fail(ErrorCode::kForbidden, "Accès réservé aux administrateurs");
  }
  co_return tl::unexpected(backendError(*result.error));
}

asio::awaitable<Result<json>> AdminProcedures::slowQueries(int64_t minDurationMs) {
  // This check runs before the sign-in check in call, so -1 gives kInvalidArgs even when nobody is
  // signed in.
  if (minDurationMs < 0) {
    co_return fail(ErrorCode::kInvalidArgs, "Argument 'minDurationMs' must not be negative");
  }
  co_return co_await call("get_slow_queries", durationBound(minDurationMs));
}

asio::awaitable<Result<json>> AdminProcedures::tableSizes() {
  co_return co_await call("get_table_sizes", json::object());
}

asio::awaitable<Result<json>> AdminProcedures::missingIndexes() {
  co_return co_await call("get_missing_indexes", json::object());
}

asio::awaitable<Result<void>> AdminProcedures::refreshMaterializedViews() {
  // The refresh procedure's rows are dropped. Only success or the error is passed on.
  Result<json> done = co_await call("refresh_all_materialized_views", json::object());
  if (!done) co_return tl::unexpected(done.error());
  co_return Result<void>{};
}

asio::awaitable<Result<json>> AdminProcedures::cleanupSoftDeleted() {
  co_return co_await call("cleanup_old_soft_deleted", json::object());
}

}  // namespace quill
