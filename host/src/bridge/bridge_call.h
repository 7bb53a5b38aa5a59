// A bridge call read from its JSON text {"method", "args"}: the body of the web edition's POST
// /rpc and the desktop window's messages. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "quill/error.h"
#include "quill/json.h"

namespace quill::host {

struct BridgeCall {
  std::string method;
  json args;  // always an object or an array; a missing or null "args" becomes {}
};

// Reads a call from its JSON text; fails with "invalid_args" on malformed input.
Result<BridgeCall> parseBridgeCall(std::string_view text);

}  // namespace quill::host
