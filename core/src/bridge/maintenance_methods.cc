// Bridge methods maintenance.*: this device's sync queue, local figures and local wipe.
// Event loop only.
#include "bridge/bridge_methods.h"
#include "maintenance/maintenance_service.h"

namespace quill {
namespace asio = boost::asio;

// The service is captured by reference. Each method answers synchronously, except that the
// handlers are coroutines.
void registerMaintenanceMethods(MethodTable& table, MaintenanceService& maintenance) {
  table.bind("maintenance.getQueue", "The signed-in user's queue entries, pending and failed", {},
             [&maintenance](Args) -> asio::awaitable<Result<json>> {
               // Answers with the queue entries as the service reads them.
               co_return maintenance.queue();
             });
  table.bind("maintenance.clearQueue", "Removes the signed-in user's queue entries; {cleared}", {},
             [&maintenance](Args) -> asio::awaitable<Result<json>> {
               // The reply is the service's figure, such as {cleared}.
               co_return maintenance.clearQueue();
             });
  table.bind("maintenance.getLocalFigures",
             "{tables: [{name, count}], databaseBytes} of the local database", {},
             [&maintenance](Args) -> asio::awaitable<Result<json>> {
               // Answers with the figures the service gathers.
               co_return maintenance.localFigures();
             });
  table.bind("maintenance.clearLocalData",
             "Empties tasks, notes, folders, their filing links and the sync queue", {},
             [&maintenance](Args) -> asio::awaitable<Result<json>> {
               // valueOf adapts the wipe's outcome into the reply.
               co_return valueOf(maintenance.clearLocalData());
             });
}

}  // namespace quill
