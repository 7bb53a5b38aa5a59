// Bridge call parsing (see bridge_call.h).
#include "bridge/bridge_call.h"

namespace quill::host {

// Parsing with exceptions turned off makes malformed text come back as a discarded value instead
// of throwing, so every bad input ends in an invalid_args failure.
Result<BridgeCall> parseBridgeCall(std::string_view text) {
  json call = json::parse(text, nullptr, false);
  if (call.is_discarded() || !call.is_object()) {
    return fail(ErrorCode::kInvalidArgs, "Bridge call is not a JSON object");
  }
  auto method = call.find("method");
  if (method == call.end() || !method->is_string() || method->get<std::string>().empty()) {
    return fail(ErrorCode::kInvalidArgs, "Bridge call has no method name");
  }
  // A missing "args" yields null, which becomes an empty object next; other keys, such as "id",
  // are ignored.
  json args = call.value("args", json());
  if (args.is_null()) args = json::object();
  if (!args.is_object() && !args.is_array()) {
    return fail(ErrorCode::kInvalidArgs, "Bridge call arguments must be an object");
  }
  return BridgeCall{method->get<std::string>(), std::move(args)};
}

}  // namespace quill::host
