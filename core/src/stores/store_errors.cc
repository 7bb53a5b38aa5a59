// Backend failures as store and bridge errors (see store_errors.h).
#include "stores/store_errors.h"

namespace quill {

Error backendError(const BackendError& error) {
  // An unreachable backend becomes kOffline whatever its message; any other failure becomes
  // kBackend.
  if (error.unreachable()) return Error{ErrorCode::kOffline, error.message};
  return Error{ErrorCode::kBackend, error.message.empty() ? "Unknown error" : error.message};
}

Error notAuthenticated() { return Error{ErrorCode::kNotAuthenticated, "User not authenticated"}; }

bool isPermanentRefusal(const BackendError& error) {
  int status = error.status;
  // Example: 404 or 409 is permanent; 401, 408, 429, 500, and any status below 400 are not.
  return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

}  // namespace quill
