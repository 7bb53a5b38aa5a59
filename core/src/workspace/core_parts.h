// CoreParts wires one user's core together: the local database, the session file, the backend
// client, the sync queue, the event sink and the stores, plus the reactions between them
// (session events → "auth.changed" and a reload of the stores, reachability → an event).
// The Workspace and the core tests build it the same way. Used on the event loop only.
#pragma once

#include <boost/asio/thread_pool.hpp>
#include <filesystem>
#include <memory>

#include "backend/backend_client.h"
#include "backend/clock.h"
#include "backend/http_transport.h"
#include "backend/session.h"
#include "bridge/event_sink.h"
#include "notes/note_store.h"
#include "quill/local_db.h"
#include "sync/sync_queue.h"

namespace quill {

struct CoreParts {
  // Opens (creating or upgrading) dataDir/QuillmarkDB.sqlite and restores a stored session.
  // Throws std::runtime_error when the local database cannot be opened.
  CoreParts(const std::filesystem::path& dataDir, BackendConfig backendConfig,
            HttpTransport& transport, boost::asio::thread_pool& pool, const Clock& clock);

  std::unique_ptr<LocalDb> db;
  SessionFile sessionFile;
  BackendClient backend;
  SyncQueue queue;
  EventSink events;
  NoteStore notes;
};

}  // namespace quill
