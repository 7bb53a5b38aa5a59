// RestService answers /rest/v1/<table>: reads (GET/HEAD), inserts and upserts (POST), updates
// (PATCH) and deletes (DELETE) in the PostgREST dialect, for the tables of the registry. The
// access policy (visibility.h: ownership, shares, comments, the profile directory, published
// templates) is enforced here for every verb, and secret columns are sealed before they are
// stored. The anonymous role sees nothing. Called on worker threads.
#pragma once

#include <string_view>

#include "auth/caller.h"
#include "db/storage.h"
#include "http/message.h"
#include "secrets/secret_box.h"

namespace quill::server {

class RestService {
 public:
  RestService(Storage& storage, Keys keys, SecretBox secrets);

  // Handles a request whose path is /rest/v1 + `route` (e.g. "/notes").
  Response handle(const Request& request, std::string_view route);

 private:
  Storage& storage_;
  Keys keys_;
  SecretBox secrets_;
};

}  // namespace quill::server
