// The storage error body shared by the /storage/v1 handlers: {statusCode, code, error, message}
// with HTTP 400 for every client error (the real status is the "statusCode" string) and 5xx kept.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "http/message.h"

namespace quill::server {

inline Response storageError(int status, std::string_view code, std::string_view error,
                             std::string_view message) {
  return Response::json(status >= 500 ? status : 400, {{"statusCode", std::to_string(status)},
                                                       {"code", code},
                                                       {"error", error},
                                                       {"message", message}});
}

inline Response noSuchKey() {
  return storageError(404, "NoSuchKey", "not_found", "Object not found");
}

inline Response noSuchBucket() {
  return storageError(404, "NoSuchBucket", "Bucket not found", "Bucket not found");
}

inline Response invalidRequest(std::string_view message) {
  return storageError(400, "InvalidRequest", "Invalid Input", message);
}

}  // namespace quill::server
