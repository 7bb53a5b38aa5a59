// Temporary folders, the in-process test server and the CoreRig (see test_backend.h).
// Used on the test thread.
#include "test_backend.h"

#include <gtest/gtest.h>

#include <random>

namespace quill::testing {

// The folder name joins two random_device draws. create_directories throws if the folder cannot be
// made.
TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("quill-core-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

// The error_code overload keeps the destructor from throwing. A folder that cannot be removed is
// left behind.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Port 0 lets the server pick the port. Its data lives in dir_, which is declared before server_,
// so it exists before start and is destroyed only after server_.
TestServer::TestServer(bool autoConfirm, std::vector<std::string> adminEmails) {
  quill::server::ServerConfig config;
  config.port = 0;
  config.dataDir = dir_.path();
  config.autoConfirm = autoConfirm;
  config.adminEmails = std::move(adminEmails);
  server_ = std::make_unique<quill::server::Server>(config);
  server_->start();
}

TestServer::~TestServer() { server_->stop(); }

// Members initialise in declaration order (io, pool, curl, faults, clock, then core), so every
// part handed to core is already built. The references all bind into core.
CoreRig::CoreRig(const TestServer& server, const std::filesystem::path& dataDir,
                 CoreOptions options)
    : curl(makeCurlTransport()),
      faults(*curl),
      core(dataDir, BackendConfig{server.url(), server.anonKey(), "desktop"}, faults, pool, clock,
           io.get_executor(), options),
      db(*core.db),
      backend(core.backend),
      queue(core.queue),
      notes(core.notes),
      folders(core.folders),
      tags(core.tags),
      tasks(core.tasks),
      reminders(core.reminders),
      boards(core.boards),
      columns(core.columns),
      timeblocks(core.timeblocks),
      sync(core.sync) {
  // Every core event is appended in emission order. eventsNamed filters this list.
  core.events.setListener([this](const std::string& name, const json& payload) {
    recorded.push_back({name, payload});
  });
}

// The destructor body runs before any member is destroyed, so pool work finishes while core and
// the transports still exist.
CoreRig::~CoreRig() { pool.join(); }

// Uses a fixed password and throws runtime_error carrying the server's message on failure.
std::string CoreRig::signUpNewUser(const std::string& email) {
  AuthResult result = run(backend.auth().signUp(email, "correct horse 1", ""));
  if (result.error) throw std::runtime_error("sign-up failed: " + result.error->message);
  return backend.auth().currentUserId();
}

std::vector<QueueEntry> CoreRig::queued(const std::string& entityType) {
  auto entries = queue.list(entityType);
  return entries ? *entries : std::vector<QueueEntry>{};
}

std::optional<json> CoreRig::localNote(const std::string& id) { return localRecord("notes", id); }

// A failed read and a missing row both come back as nullopt.
std::optional<json> CoreRig::localRecord(const std::string& table, const std::string& id) {
  auto record = db.get(table, id);
  return record ? *record : std::nullopt;
}

json CoreRig::backendNote(const std::string& id) { return backendRow("notes", id); }

// Only the first matching row is returned. An error, a non-array answer or no row gives a null
// json.
json CoreRig::backendRow(const std::string& table, const std::string& id) {
  PostgrestQuery query = backend.from(table);
  query.select("*").eq("id", id);
  BackendResult result = run(query.execute());
  if (result.error || !result.data.is_array() || result.data.empty()) return json();
  return result.data[0];
}

std::vector<RecordedEvent> CoreRig::eventsNamed(const std::string& name) const {
  std::vector<RecordedEvent> found;
  for (const auto& event : recorded) {
    if (event.name == name) found.push_back(event);
  }
  return found;
}

}  // namespace quill::testing
