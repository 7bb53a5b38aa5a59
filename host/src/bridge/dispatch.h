// The host side of the bridge, shared by the desktop window and the web edition: parse a call
// {"method", "args"} (bridge_call.h), check it against the permission table (the Workspace's
// method table: nothing else is forwarded), and hand it to the Workspace. Any thread may call
// dispatch(); `done` runs on the Workspace's loop thread, or at once on the caller's thread for a
// refusal.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "bridge/bridge_call.h"
#include "quill/bridge_reply.h"
#include "quill/error.h"
#include "quill/json.h"
#include "quill/workspace.h"

namespace quill::host {

// The operations a page may call: exactly the Workspace's bridge methods.
class PermissionTable {
 public:
  explicit PermissionTable(const std::vector<std::string>& methods)
      : granted_(methods.begin(), methods.end()) {}
  // Empty when granted, else the refusal naming the operation.
  std::optional<Error> check(const std::string& method) const;

 private:
  std::set<std::string> granted_;
};

// Parses, checks and forwards one call; `done` always receives exactly one reply object.
void dispatch(Workspace& workspace, const PermissionTable& permissions, std::string_view text,
              std::function<void(json reply)> done);

}  // namespace quill::host
