// The benchmarks' rig: a temporary folder, the real backend server started in-process on a
// loopback port, and a core wired as the app wires it (CoreParts: real SQLite file, libcurl
// HTTP behind a switch that can make the backend unreachable, system clock) with a freshly
// signed-up account, and a way to fill its note store. Its event loop runs on the calling
// thread inside run().
#pragma once

#include <stdlib.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/auth_client.h"
#include "env/clock.h"
#include "env/http_transport.h"
#include "env/run_to_completion.h"
#include "notes/note_rules.h"
#include "quill/local_db.h"
#include "quill/server/server.h"
#include "workspace/core_parts.h"

namespace quill::bench {

namespace fs = std::filesystem;

// A folder of its own under the system temp folder, removed with the object.
struct BenchDir {
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "quill-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// libcurl, or "cannot connect" for every request while switched off.
class SwitchedTransport : public HttpTransport {
 public:
  Result<HttpResponse> send(const HttpRequest& request) override {
    if (offline) return fail(ErrorCode::kOffline, "Couldn't connect to server (benchmark)");
    return curl_->send(request);
  }
  std::atomic<bool> offline{false};

 private:
  std::unique_ptr<HttpTransport> curl_ = makeCurlTransport();
};

inline std::unique_ptr<server::Server> startServer(const fs::path& dataDir) {
  server::ServerConfig config;
  config.port = 0;
  config.dataDir = dataDir;
  config.autoConfirm = true;
  auto server = std::make_unique<server::Server>(config);
  server->start();
  return server;
}

class BenchCore {
 public:
  explicit BenchCore(const std::string& email)
      : server_(startServer(dir_.path / "server")),
        core(dir_.path / "core", BackendConfig{server_->url(), server_->anonKey(), "desktop"},
             transport, pool, clock, io.get_executor(), CoreOptions{false}) {
    AuthResult signedUp = run(core.backend.auth().signUp(email, "correct horse 1", ""));
    if (signedUp.error) throw std::runtime_error("sign-up failed: " + signedUp.error->message);
    userId = core.backend.auth().currentUserId();
  }
  ~BenchCore() { pool.join(); }

  // Runs the event loop on this thread until `task` and the work it started are done.
  template <class T>
  T run(boost::asio::awaitable<T> task) {
    return runToCompletion(io, std::move(task));
  }

  // Stores `count` synced notes of the account locally and loads the note store; their ids.
  std::vector<std::string> fillSyncedNotes(int count) {
    std::vector<json> notes;
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
      json given = {{"title", "Note " + std::to_string(i)},
                    {"content", std::string(300, char('a' + i % 26))}};
      json note = newNoteRecord(given, userId, clock);
      note["synced"] = true;
      ids.push_back(note["id"]);
      notes.push_back(std::move(note));
    }
    if (!core.db->bulkPut("notes", notes)) throw std::runtime_error("cannot store the notes");
    run(core.notes.fetchNotes());
    return ids;
  }

  // Switches the backend off or on and lets the core notice.
  void setOffline(bool offline) {
    transport.offline = offline;
    run(core.backend.checkConnectivity());
  }

 private:
  BenchDir dir_;
  std::unique_ptr<server::Server> server_;

 public:
  boost::asio::io_context io;
  boost::asio::thread_pool pool{2};
  SwitchedTransport transport;
  SystemClock clock;
  CoreParts core;
  std::string userId;
};

}  // namespace quill::bench
