// CoreParts wires one user's core together: the local database, the session store, the backend
// client, the sync queue, replay engine and synchronisation, the event sink, the stores and the
// account and maintenance services,
// plus the reactions between them (session events -> "auth.changed", a reload of every store and
// an automatic synchronisation; the backend coming back -> a synchronisation; queue changes ->
// "sync.changed"). The Workspace and the core tests build it the same way. Event loop only.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/thread_pool.hpp>
#include <filesystem>
#include <memory>
#include <vector>

#include "account/account_service.h"
#include "ai/ai_client.h"
#include "backend/backend_client.h"
#include "backend/session.h"
#include "boards/board_store.h"
#include "boards/column_store.h"
#include "collaboration/collaboration_store.h"
#include "collaboration/live_updates.h"
#include "collaboration/note_channels.h"
#include "collaboration/notification_store.h"
#include "collaboration/shared_items.h"
#include "env/clock.h"
#include "env/event_sink.h"
#include "env/http_transport.h"
#include "folders/folder_store.h"
#include "maintenance/admin_procedures.h"
#include "maintenance/maintenance_service.h"
#include "notes/note_store.h"
#include "planning/time_block_store.h"
#include "pomodoro/pomodoro_store.h"
#include "quill/local_db.h"
#include "realtime/realtime_client.h"
#include "reminders/reminder_store.h"
#include "repository/git_metadata_service.h"
#include "settings/personal_settings.h"
#include "stores/store_module.h"
#include "sync/replay_engine.h"
#include "sync/sync_queue.h"
#include "sync/sync_service.h"
#include "tags/tag_store.h"
#include "tasks/task_store.h"
#include "templates/template_favorite_store.h"
#include "templates/template_store.h"
#include "voice/voice_note_store.h"

namespace quill {

struct CoreOptions {
  // Synchronise by itself at start, after a sign-in and when the backend comes back.
  bool autoSync = true;
  // Where the repository links of tasks point (hosts and API bases of GitHub and GitLab).
  GitHosts gitHosts = {};
  // Keep a realtime connection while signed in (the application; tests drive the loop
  // themselves and leave it off).
  bool liveUpdates = false;
};

struct CoreParts {
  // Opens (creating or upgrading) dataDir/QuillmarkDB.sqlite and restores a stored session.
  // `loop` is the executor of the event loop the parts run on.
  // Throws std::runtime_error when the local database cannot be opened.
  CoreParts(const std::filesystem::path& dataDir, BackendConfig backendConfig,
            HttpTransport& transport, boost::asio::thread_pool& pool, const Clock& clock,
            boost::asio::any_io_executor loop, CoreOptions options = {});

  // Every store, in the order the manual synchronisation pulls them.
  std::vector<StoreModule*> modules() {
    return {&folders,          &tags,       &notes,    &tasks,         &reminders,     &boards,
            &columns,          &timeblocks, &pomodoro, &notifications, &collaboration, &templates,
            &templateFavorites};
  }
  // The periodic work of a running core: probe the backend, then send what waits.
  boost::asio::awaitable<void> tick();

  boost::asio::any_io_executor loop;
  CoreOptions options;
  const Clock& clock;
  std::unique_ptr<LocalDb> db;
  SessionStore sessionStore;
  BackendClient backend;
  AiClient ai{backend};
  EventSink events;
  SyncQueue queue;
  ReplayEngine engine;
  SyncService sync;
  NoteStore notes;
  FolderStore folders;
  TagStore tags;
  TaskStore tasks;
  ReminderStore reminders;
  ColumnStore columns;
  BoardStore boards;
  TimeBlockStore timeblocks;
  PomodoroStore pomodoro;
  NotificationStore notifications;
  CollaborationStore collaboration;
  TemplateStore templates;
  TemplateFavoriteStore templateFavorites;
  VoiceNoteStore voiceNotes;
  AccountService account;
  PersonalSettings settings{backend, account, clock};
  MaintenanceService maintenance;
  AdminProcedures admin;
  GitMetadataService git;
  RealtimeClient realtime;
  LiveUpdates live{realtime, notifications, loop};
  SharedItems shared{backend};
  NoteChannels channels{realtime, events};

 private:
  StoreContext storeContext(const std::string& platform);
  void schedulePublish();
  // Shows every store's local records and the queue counts again (after a sign-in or sign-out,
  // or once local records or queue entries were removed).
  void reloadLocalViews();
  bool publishScheduled_ = false;
};

}  // namespace quill
