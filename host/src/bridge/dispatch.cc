// The permission check and the hand-over to the Workspace.
#include "bridge/dispatch.h"

#include "log/log.h"

namespace quill::host {

// Membership is an exact, case-sensitive string match against the granted set; a refusal carries
// the unknown-method code.
std::optional<Error> PermissionTable::check(const std::string& method) const {
  if (granted_.contains(method)) return std::nullopt;
  return Error{ErrorCode::kUnknownMethod, "Operation not permitted: " + method};
}

void dispatch(Workspace& workspace, const PermissionTable& permissions, std::string_view text,
              std::function<void(json reply)> done) {
  // Parse failures and refusals reply at once on the caller's thread; only refusals are logged.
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
  // Only a parsed, granted call reaches the Workspace, which then owns the reply callback.
  workspace.invoke(std::move(call->method), std::move(call->args), std::move(done));
}

}  // namespace quill::host
