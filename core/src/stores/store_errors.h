// The one mapping from backend failures to the errors stores raise and the bridge answers, and
// the texts every store shares. Pure functions; any thread.
#pragma once

#include "backend/backend_result.h"
#include "quill/error.h"

namespace quill {

// "offline" when the backend could not be reached, else "backend" with the backend's own
// message ("Unknown error" when it gave none).
Error backendError(const BackendError& error);
// Error{not_authenticated, "User not authenticated"}.
Error notAuthenticated();
// A refusal that will not change by sending the same request again: a 4xx answer other than
// 401 (token), 408 (timeout) and 429 (rate limit). Unreachable and 5xx answers are transient.
bool isPermanentRefusal(const BackendError& error);

}  // namespace quill
