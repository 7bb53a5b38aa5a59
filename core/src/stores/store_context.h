// StoreContext is what every store is given by the core's wiring: the local database, the sync
// queue and replay engine, the backend client, the event sink, the clock and where conflicts go.
// References only; the wiring owns them. Event loop only.
#pragma once

#include <string>

#include "env/clock.h"
#include "env/event_sink.h"

namespace quill {

class BackendClient;
class ConflictSink;
class LocalDb;
class ReplayEngine;
class SyncQueue;

struct StoreContext {
  LocalDb& db;
  SyncQueue& queue;
  ReplayEngine& engine;
  BackendClient& backend;
  const EventSink& events;
  const Clock& clock;
  ConflictSink& conflicts;
  std::string userAgent;  // recorded in audit entries
};

}  // namespace quill
