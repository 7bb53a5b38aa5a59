// Test fixtures for core tests: a temporary folder, the real backend server started in-process
// on a free loopback port (auto-confirming sign-ups unless asked otherwise), and CoreRig, a core
// wired as the Workspace wires it (real LocalDb file, real HTTP under a FaultTransport, every
// store) whose event loop runs on the test thread inside run().
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/auth_client.h"
#include "env/run_to_completion.h"
#include "fake_clock.h"
#include "fault_transport.h"
#include "quill/server/server.h"
#include "workspace/core_parts.h"

namespace quill::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TestServer {
 public:
  // With autoConfirm off, a sign-up waits for its mail link (mails land in outboxDir()).
  // `adminEmails` may call the admin-only procedures.
  explicit TestServer(bool autoConfirm = true, std::vector<std::string> adminEmails = {});
  ~TestServer();
  std::string url() const { return server_->url(); }
  std::string anonKey() const { return server_->anonKey(); }
  std::filesystem::path outboxDir() const { return dir_.path() / "outbox"; }

 private:
  TempDir dir_;
  std::unique_ptr<quill::server::Server> server_;
};

struct RecordedEvent {
  std::string name;
  json payload;
};

class CoreRig {
 public:
  // A core against `server`, keeping its database and session file in `dataDir`. Automatic
  // synchronisation is off unless asked for, so a test decides when replays run.
  CoreRig(const TestServer& server, const std::filesystem::path& dataDir,
          CoreOptions options = CoreOptions{false});
  ~CoreRig();

  // Runs the event loop on this thread until `task` and the work it started are done.
  template <class T>
  T run(boost::asio::awaitable<T> task) {
    return runToCompletion(io, std::move(task));
  }

  // Signs up (auto-confirmed) and so signs in a fresh account; returns its user id.
  std::string signUpNewUser(const std::string& email);
  // The queue entries of one entity type, in queue order.
  std::vector<QueueEntry> queued(const std::string& entityType = "note");
  std::optional<json> localNote(const std::string& id);
  std::optional<json> localRecord(const std::string& table, const std::string& id);
  // The row the backend holds for this note id, as the signed-in user sees it (null if none).
  json backendNote(const std::string& id);
  json backendRow(const std::string& table, const std::string& id);
  std::vector<RecordedEvent> eventsNamed(const std::string& name) const;

  boost::asio::io_context io;
  boost::asio::thread_pool pool{2};
  std::unique_ptr<HttpTransport> curl;
  FaultTransport faults;
  FakeClock clock;
  CoreParts core;
  LocalDb& db;
  BackendClient& backend;
  SyncQueue& queue;
  NoteStore& notes;
  FolderStore& folders;
  TagStore& tags;
  TaskStore& tasks;
  ReminderStore& reminders;
  BoardStore& boards;
  ColumnStore& columns;
  TimeBlockStore& timeblocks;
  SyncService& sync;
  std::vector<RecordedEvent> recorded;
};

}  // namespace quill::testing
