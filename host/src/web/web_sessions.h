// Browser workspaces of the web edition: each browser (quill_ws cookie) gets its own Workspace
// in DATA/web/<id>/ with platform "web", opened on first use and kept until the server stops,
// and the Server-Sent Event streams that receive that Workspace's events.
// Called from the HTTP server's threads; the Workspace's events arrive on its loop thread.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/dispatch.h"
#include "quill/workspace.h"

namespace quill::host {

// One open /events connection: events queue here and its coroutine writes them out.
class EventStream : public std::enable_shared_from_this<EventStream> {
 public:
  explicit EventStream(boost::asio::any_io_executor executor) : timer_(executor) {}
  // Queues one SSE message (any thread) and wakes the writer.
  void push(std::string message);
  // Waits up to `idle` for messages; returns them (empty when the wait timed out).
  boost::asio::awaitable<std::deque<std::string>> next(std::chrono::steady_clock::duration idle);

 private:
  std::mutex mutex_;
  std::deque<std::string> queue_;
  boost::asio::steady_timer timer_;
};

class WebSession {
 public:
  WebSession(std::unique_ptr<Workspace> workspace);
  ~WebSession();
  Workspace& workspace() { return *workspace_; }
  const PermissionTable& permissions() const { return permissions_; }
  void addStream(const std::shared_ptr<EventStream>& stream);

 private:
  void broadcast(const std::string& event, const json& payload);

  std::mutex mutex_;
  std::vector<std::weak_ptr<EventStream>> streams_;
  std::unique_ptr<Workspace> workspace_;
  PermissionTable permissions_;
};

struct WebBackend {
  std::string url;
  std::string anonKey;
  WorkspaceConfig::GitServices git = {};
};

class WebSessions {
 public:
  WebSessions(std::filesystem::path webDir, WebBackend backend, size_t maxWorkspaces = 200);
  // A new browser id with its (empty) folder; nothing when `maxWorkspaces` folders exist and
  // none of them can go (only folders never used and not open are removed, oldest first).
  std::optional<std::string> issue();
  // True when `id` is well-formed and was issued (its folder exists); opens nothing.
  bool isKnown(std::string_view id) const;
  // The session of a browser id: null unless the id is well-formed and was issued (its folder
  // exists). Opens the Workspace on first use; throws when it cannot be opened.
  std::shared_ptr<WebSession> find(std::string_view id);

 private:
  std::filesystem::path webDir_;
  WebBackend backend_;
  size_t maxWorkspaces_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<WebSession>, std::less<>> open_;
};

}  // namespace quill::host
