// Building and wiring the core's parts (see core_parts.h). Event loop only after construction.
#include "workspace/core_parts.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <stdexcept>

#include "ai/index_requests.h"
#include "audit/audit_log.h"
#include "backend/auth_client.h"

namespace quill {
namespace {

// The same path is also handed to the maintenance service in the constructor, so both work on one
// database file.
std::filesystem::path databaseFile(const std::filesystem::path& dataDir) {
  return dataDir / "QuillmarkDB.sqlite";
}

// A failure to create the directory is ignored here. It shows only if LocalDb::open then fails,
// and that throws std::runtime_error with the open error's message, which makes the CoreParts
// constructor throw.
std::unique_ptr<LocalDb> openLocalDb(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  auto db = LocalDb::open(databaseFile(dataDir));
  if (!db) throw std::runtime_error("Cannot open the local database: " + db.error().message);
  return std::move(*db);
}

}  // namespace

// Every store shares the same database, queue, engine, backend, event sink, clock and sync
// service. Only the user-agent string varies, ending in the platform in parentheses; for example,
// "desktop" gives "(desktop)".
StoreContext CoreParts::storeContext(const std::string& platform) {
  return StoreContext{*db,    queue, engine, backend,
                      events, clock, sync,   "Quillmarke/0.2.0 (" + platform + ")"};
}

// Members are built in the order core_parts.h declares them, not in this list's order. db,
// backend, ai, events, queue, engine and sync all come before the stores whose contexts refer to
// them, so reordering the header's fields can hand a store a reference to an unbuilt member.
CoreParts::CoreParts(const std::filesystem::path& dataDir, BackendConfig backendConfig,
                     HttpTransport& transport, boost::asio::thread_pool& pool, const Clock& clock,
                     boost::asio::any_io_executor loop, CoreOptions options)
    : loop(std::move(loop)),
      options(options),
      clock(clock),
      db(openLocalDb(dataDir)),
      sessionStore(dataDir),
      backend(backendConfig, transport, pool, clock, sessionStore),
      queue(*db, clock),
      engine(queue, backend, events),
      sync(queue, engine, backend, events, clock),
      notes(storeContext(backendConfig.platform)),
      folders(storeContext(backendConfig.platform)),
      tags(storeContext(backendConfig.platform)),
      tasks(storeContext(backendConfig.platform)),
      reminders(storeContext(backendConfig.platform)),
      columns(storeContext(backendConfig.platform), tasks),
      boards(storeContext(backendConfig.platform), columns, tasks),
      timeblocks(storeContext(backendConfig.platform)),
      pomodoro(storeContext(backendConfig.platform)),
      notifications(storeContext(backendConfig.platform)),
      collaboration(storeContext(backendConfig.platform)),
      templates(storeContext(backendConfig.platform), folders),
      templateFavorites(storeContext(backendConfig.platform)),
      voiceNotes(storeContext(backendConfig.platform), ai),
      account(*db, queue, backend, events, clock),
      maintenance(*db, databaseFile(dataDir), queue, backend),
      admin(backend),
      git(options.gitHosts, *db, transport, pool, clock),
      realtime(this->loop, RealtimeConfig{backendConfig.url, backendConfig.anonKey,
                                          [this] { return backend.auth().accessToken(); }}) {
  engine.registerPolicy(auditReplayPolicy());
  engine.setConflictSink(&sync);
  // A note or task the backend took is indexed again for semantic search; best effort, unawaited.
  engine.setReplayObserver([this](const QueueEntry& entry) {
    auto type = indexedResourceType(entry);
    if (!type) return;
    boost::asio::co_spawn(this->loop,
                          ai.post("/api/embeddings/generate",
                                  {{"resourceType", *type}, {"resourceId", entry.entityId}}),
                          boost::asio::detached);
  });
  // Each store returned by modules() is handed to sync.
  for (auto* module : modules()) sync.addModule(*module);
  // Applying a template can create folders, tasks and notes, so those three stores reload their
  // local records; a synchronisation is scheduled only when autoSync is on.
  templates.onApplied([this] {
    folders.reloadLocal();
    tasks.reloadLocal();
    notes.reloadLocal();
    if (this->options.autoSync) sync.synchronizeSoon(this->loop);
  });
  // Notes and tasks are filed into folders through these callbacks, so the linking itself is done
  // by FolderStore.
  notes.setFolderFiler([this](std::string noteId, std::string folderId) {
    return folders.addNoteToFolder(std::move(noteId), std::move(folderId));
  });
  tasks.setFolderFiler([this](std::string taskId, std::string folderId) {
    return folders.addTaskToFolder(std::move(taskId), std::move(folderId));
  });
  queue.onChange([this] { schedulePublish(); });
  account.onLocalDataChanged([this] { reloadLocalViews(); });
  maintenance.onLocalDataChanged([this] { reloadLocalViews(); });
  // Every auth event is re-emitted with the session's public view, or null when there is no
  // session, and live updates hear of every event. Only SIGNED_IN and SIGNED_OUT go further: they
  // leave the note channels and reload the views, and a sign-in also schedules a synchronisation.
  backend.auth().onAuthStateChange([this](const std::string& event,
                                          const std::optional<Session>& session) {
    events.emit("auth.changed",
                {{"event", event}, {"session", session ? session->publicView() : json()}});
    if (this->options.liveUpdates) live.sessionChanged(event, session ? session->userId() : "");
    if (event != "SIGNED_IN" && event != "SIGNED_OUT") return;
    channels.leaveAll();  // joined as the previous user
    reloadLocalViews();
    if (event == "SIGNED_IN" && this->options.autoSync) sync.synchronizeSoon(this->loop);
  });
  backend.onConnectivityChange([this](bool online) {
    events.emit("connectivity.changed", {{"isOnline", online}});
    sync.connectivityChanged(online);
    if (online && this->options.autoSync) sync.synchronizeSoon(this->loop);
  });
  // The session is restored during construction, but the live-update notice and the first
  // synchronisation are posted so that they run on the loop once it runs.
  const bool restored = backend.auth().restoreSession();
  if (restored && options.liveUpdates) {
    boost::asio::post(this->loop, [this] {
      live.sessionChanged("INITIAL_SESSION", backend.auth().currentUserId());
    });
  }
  if (restored && options.autoSync) {
    boost::asio::post(this->loop, [this] { sync.synchronizeSoon(this->loop); });
  }
}

// Queue changes come in bursts (a replay removes thousands of entries): the counts are
// published once the burst is over.
void CoreParts::schedulePublish() {
  // The flag keeps at most one publish pending: a thousand queue changes before the loop reaches
  // the posted handler cause one sync.publish(). It is cleared before publishing, so a change made
  // during the publish schedules another.
  if (publishScheduled_) return;
  publishScheduled_ = true;
  boost::asio::post(loop, [this] {
    publishScheduled_ = false;
    sync.publish();
  });
}

void CoreParts::reloadLocalViews() {
  for (auto* module : modules()) module->reloadLocal();
  sync.publish();
}

// When the probe finds the backend back, the connectivity listener starts a full
// synchronisation (pull first, so edits made elsewhere meanwhile are seen); otherwise what
// still waits is sent.
boost::asio::awaitable<void> CoreParts::tick() {
  // Pending entries are replayed only when the backend was online both before and after the probe.
  // An offline-to-online transition is left to the connectivity listener. The replay is also
  // skipped while the engine or a synchronisation is already running, so two replays never
  // overlap.
  bool wasOnline = backend.isOnline();
  bool online = co_await backend.checkConnectivity();
  if (wasOnline && online && options.autoSync && !engine.running() && !sync.running()) {
    co_await sync.replayPending();
  }
}

}  // namespace quill
