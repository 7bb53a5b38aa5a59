// The order of key values, as the local database sorts them: numbers before text before tuples,
// tuples element by element; values that are not keys (absent, null, booleans, objects) sort
// after every key. Pure functions, any thread.
#pragma once

#include "quill/json.h"

namespace quill::localdb {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int compareKeys(const json& a, const json& b);

}  // namespace quill::localdb
