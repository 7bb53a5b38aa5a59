// What every backend call yields, as the public client does: {data, error{message, code}, count}.
// Callers test `error` first. A transport failure (backend unreachable) has status 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "quill/json.h"

namespace quill {

struct BackendError {
  std::string message;
  std::string code;  // PostgREST / auth error code ("PGRST116", "23505", "invalid_credentials")
  std::string details;
  std::string hint;
  int status = 0;  // HTTP status; 0 when the backend could not be reached

  bool unreachable() const { return status == 0; }
};

struct BackendResult {
  json data;                          // null when the call returned no body
  std::optional<BackendError> error;  // set when the call failed
  std::optional<int64_t> count;       // set when a count was asked for
  int status = 0;
};

}  // namespace quill
