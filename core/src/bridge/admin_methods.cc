// Bridge methods admin.*: the backend's maintenance procedures (administrators only).
// Event loop only.
#include "bridge/bridge_methods.h"
#include "maintenance/admin_procedures.h"

namespace quill {
namespace asio = boost::asio;

// Each handler captures the procedures object by reference and forwards to it. Only the minimum
// duration is taken from the caller; the other procedures take no arguments.
void registerAdminMethods(MethodTable& table, AdminProcedures& admin) {
  table.bind("admin.getSlowQueries", "Statements slower than minDurationMs on average",
             {arg("minDurationMs", ArgType::kInteger)},
             [&admin](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await admin.slowQueries(a.integer("minDurationMs"));
             });
  table.bind("admin.getTableSizes", "Rows and sizes of every backend table", {},
             [&admin](Args) -> asio::awaitable<Result<json>> {
               co_return co_await admin.tableSizes();
             });
  table.bind("admin.getMissingIndexes", "Index suggestions for the backend's tables", {},
             [&admin](Args) -> asio::awaitable<Result<json>> {
               co_return co_await admin.missingIndexes();
             });
  table.bind("admin.refreshMaterializedViews", "Refreshes the backend's materialised views", {},
             [&admin](Args) -> asio::awaitable<Result<json>> {
               // The refresh yields no data, so valueOf adapts its result to the Result<json> the
               // table requires.
               co_return valueOf(co_await admin.refreshMaterializedViews());
             });
  table.bind("admin.cleanupSoftDeleted",
             "Removes rows soft-deleted more than 30 days ago; [{table_name, deleted_count}]", {},
             [&admin](Args) -> asio::awaitable<Result<json>> {
               // The cleanup answers with its per-table counts as JSON, so no adaptation is
               // needed.
               co_return co_await admin.cleanupSoftDeleted();
             });
}

}  // namespace quill
