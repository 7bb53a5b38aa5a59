// pullTable reads one backend table or view and merges its rows into the local table with the
// pull plan (see merge_rules.h): new and newer rows stored, unsynced records and pending
// deletions kept, conflicts reported, synced records deleted elsewhere removed. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

class BackendClient;
class ConflictSink;
class LocalDb;
class PostgrestQuery;
class SyncQueue;

struct PullSpec {
  std::string entityType;   // "note": queue entries and conflicts of these records
  std::string localTable;   // "notes"
  std::string remoteTable;  // "notes_decrypted"
  std::function<json(const json& row)> fromBackend;  // backend row -> local record (synced)
  std::function<void(PostgrestQuery&)> narrow;       // extra filters and order, optional
};

struct PullContext {
  LocalDb& db;
  SyncQueue& queue;
  BackendClient& backend;
  ConflictSink& conflicts;
  bool* changed = nullptr;  // set to true when a local row was written or removed
  // The account's local records when the caller has just read them (saves a second read).
  const std::vector<json>* local = nullptr;
};

// False when nobody is signed in or the backend could not be read; nothing local changes then.
boost::asio::awaitable<bool> pullTable(const PullSpec& spec, PullContext context);

}  // namespace quill
