// Bridge call parsing, the permission check and the hand-over to the Workspace.
#include "bridge/dispatch.h"

#include "log/log.h"

namespace quill::host {

Result<BridgeCall> parseBridgeCall(std::string_view text) {
  json call = json::parse(text, nullptr, false);
  if (call.is_discarded() || !call.is_object()) {
    return fail(ErrorCode::kInvalidArgs, "Bridge call is not a JSON object");
  }
  auto method = call.find("method");
  if (method == call.end() || !method->is_string() || method->get<std::string>().empty()) {
    return fail(ErrorCode::kInvalidArgs, "Bridge call has no method name");
  }
  json args = call.value("args", json());
  if (args.is_null()) args = json::object();
  if (!args.is_object() && !args.is_array()) {
    return fail(ErrorCode::kInvalidArgs, "Bridge call arguments must be an object");
  }
  return BridgeCall{method->get<std::string>(), std::move(args)};
}

std::optional<Error> PermissionTable::check(const std::string& method) const {
  if (granted_.contains(method)) return std::nullopt;
  return Error{ErrorCode::kUnknownMethod, "Operation not permitted: " + method};
}

void dispatch(Workspace& workspace, const PermissionTable& permissions, std::string_view text,
              std::function<void(json reply)> done) {
  auto call = parseBridgeCall(text);
  if (!call) {
    done(errorReply(call.error()));
    return;
  }
  if (auto refusal = permissions.check(call->method)) {
    logWarn("[Bridge] refused " + call->method);
    done(errorReply(*refusal));
    return;
  }
  workspace.invoke(std::move(call->method), std::move(call->args), std::move(done));
}

}  // namespace quill::host
