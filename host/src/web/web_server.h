// The web edition's HTTP server (`quill-marke serve`): the UI bundle with the same path
// resolution and MIME rules as the desktop, POST /rpc for bridge calls (CSRF token required)
// and GET /events for core events as Server-Sent Events. Only requests naming its own host (and
// coming from its own pages) are answered, each with the page policy headers, and new browser
// workspaces are limited (request_guard.h). Runs on its own I/O threads;
// start/stop/port may be called from any one controlling thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bundle/bundle.h"
#include "web/web_sessions.h"

namespace quill::host {

struct WebServerConfig {
  std::string host = "127.0.0.1";
  uint16_t port = 8080;           // 0 picks a free port
  std::filesystem::path dataDir;  // browser workspaces go to dataDir/web/<id>/
  WebBackend backend;
  int threads = 2;
  // New browser workspaces: at most this many per client address within the window, and in
  // total (workspaces never used are removed first when the total is reached).
  size_t workspacesPerAddress = 30;
  std::chrono::seconds workspaceWindow = std::chrono::minutes(10);
  size_t maxWorkspaces = 200;
};

class WebServer {
 public:
  // `bundle` must outlive the server.
  WebServer(const Bundle& bundle, WebServerConfig config);
  ~WebServer();  // stops if running
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds and starts serving; throws std::runtime_error when the address cannot be bound.
  void start();
  uint16_t port() const;
  // Stops accepting, closes open connections and joins the I/O threads.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quill::host
