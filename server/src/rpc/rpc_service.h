// RpcService answers /rest/v1/rpc/<fn> (POST with a JSON object of named arguments, GET with
// query parameters): the template usage counter, the look-up of one user by full e-mail address
// (for sharing; rate-limited per caller), the admin maintenance procedures and the removal of
// the caller's account (with its stored files). Works only through the storage
// interface, so it runs on both engines. Called on worker threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "auth/caller.h"
#include "auth/rate_limiter.h"
#include "db/storage.h"
#include "http/message.h"

namespace quill::server {

class StorageService;

class RpcService {
 public:
  // `adminEmails`: lower-case addresses allowed to call the maintenance procedures.
  // `objects`: the buckets whose files go with a removed account (none: rows only).
  RpcService(Storage& storage, Keys keys, std::vector<std::string> adminEmails,
             StorageService* objects = nullptr);

  // Answers a request whose path is /rest/v1/rpc/ + `function`. Nothing when the gateway
  // refuses the caller or the function is unknown: the REST service answers those the same way
  // as for tables (401, 406, 404 PGRST202).
  std::optional<Response> handle(const Request& request, std::string_view function);

 private:
  Storage& storage_;
  Keys keys_;
  std::vector<std::string> adminEmails_;
  StorageService* objects_;
  RateLimiter userLookups_;
};

}  // namespace quill::server
