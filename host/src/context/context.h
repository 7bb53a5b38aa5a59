// The application context both editions run on: options, the UI bundle, the backend (embedded
// or remote) and the log. Built once at start on a dedicated thread with an 8 MiB stack; the
// start thread waits for it and owns the result until exit.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bridge/dispatch.h"
#include "bundle/bundle.h"
#include "options/options.h"
#include "quill/server/server.h"
#include "quill/workspace.h"

namespace quill::host {

struct HostContext {
  HostOptions options;
  Bundle bundle;
  std::unique_ptr<server::Server> embeddedBackend;  // null when a remote backend is used
  std::string backendUrl;
  std::string anonKey;
  // Desktop edition only: the one Workspace (DATA/workspace) and the operations it grants.
  std::unique_ptr<Workspace> workspace;
  std::unique_ptr<PermissionTable> permissions;

  ~HostContext();  // closes the Workspace, then stops the embedded backend
};

constexpr size_t kContextStackBytes = 8 * 1024 * 1024;

// Loads the bundle from `pack`, and starts the embedded backend (127.0.0.1, port 0,
// DATA/server, auto-confirm on) unless the options name one; the desktop edition also opens its
// Workspace. Throws std::runtime_error.
std::unique_ptr<HostContext> buildContext(const HostOptions& options, std::string_view pack);

// Runs `build` on a thread named "quill-context" with an 8 MiB stack and waits for it.
// Stops the process with "unable to create thread with 8MiB stack" when the thread cannot be
// created, and with exit status 101 and a line on stderr when `build` throws.
std::unique_ptr<HostContext> buildOnContextThread(
    std::function<std::unique_ptr<HostContext>()> build);

}  // namespace quill::host
