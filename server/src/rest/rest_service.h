// RestService answers /rest/v1/<table>: reads (GET/HEAD), inserts and upserts (POST), updates
// (PATCH) and deletes (DELETE) in the PostgREST dialect, for the tables of the registry. Row
// ownership is enforced here for every verb: a caller sees and changes only rows whose owner
// column holds their user id; the anonymous role sees none. Called on worker threads.
#pragma once

#include <string_view>

#include "auth/caller.h"
#include "db/storage.h"
#include "http/message.h"

namespace quill::server {

class RestService {
 public:
  RestService(Storage& storage, Keys keys);

  // Handles a request whose path is /rest/v1 + `route` (e.g. "/notes").
  Response handle(const Request& request, std::string_view route);

 private:
  Storage& storage_;
  Keys keys_;
};

}  // namespace quill::server
