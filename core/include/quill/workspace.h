// A Workspace is one user's core: the local database, the backend client, the stores and the
// bridge method table, all running on one event-loop thread that the Workspace owns.
// The desktop host makes one; the web edition makes one per browser session.
// invoke() may be called from any thread; replies and events arrive on the loop thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

struct WorkspaceConfig {
  std::filesystem::path dataDir;  // holds the local database file and the session file
  std::string backendUrl;         // e.g. "http://127.0.0.1:54321"
  std::string anonKey;            // the backend's anonymous key (a JWT)
  std::string platform =
      "desktop";  // "desktop" or "web" (sent as X-Client-Info "quillmark-<platform>")
  // Hosts of repository links and the API bases read for their previews (empty: the public
  // services github.com / api.github.com and gitlab.com / gitlab.com/api/v4).
  struct GitServices {
    std::string githubHost, githubApi, gitlabHost, gitlabApi;
  } git = {};
  // Self-update (the desktop edition only; off: updater.* says it is not available).
  struct Updates {
    bool enabled = false;
    std::vector<std::string> feeds;    // release feed addresses with their placeholders
    std::string publicKey;             // release-signing minisign public key
    std::filesystem::path executable;  // the running program
    std::function<void()> restart;     // ends the program and starts it again (any thread)
  } updates = {};
};

class Workspace {
 public:
  // Opens (creating or upgrading) the local database and starts the loop thread.
  // Throws std::runtime_error when the local database cannot be opened.
  explicit Workspace(WorkspaceConfig config);
  ~Workspace();  // stops the loop thread; pending calls are dropped
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Calls a bridge method ("notes.addNote") with JSON arguments. `done` receives
  // {ok:true, value} or {ok:false, error:{code, message}} on the loop thread.
  void invoke(std::string method, json args, std::function<void(json reply)> done);

  // Sets the one event sink, called on the loop thread with ("notes.changed", patch) etc.
  void setEventSink(std::function<void(const std::string& event, const json& payload)> sink);

  // Every bridge method name, sorted.
  std::vector<std::string> methodNames() const;
  // {methods: [{name, description, args: [{name, type, required, default?}]}],
  //  events: [{name, description}]}: what the UI's typed method map is checked against.
  json describe() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quill
