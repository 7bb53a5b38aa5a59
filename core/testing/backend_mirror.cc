// Comparing a core's local tables with the backend's rows and with its published lists (see
// backend_mirror.h). Test thread, between runs of the rig's event loop.
#include "backend_mirror.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "folders/folder_rules.h"
#include "notes/note_rules.h"
#include "stores/record_helpers.h"
#include "tags/tag_rules.h"

namespace quill::testing {
namespace {

// One record table to compare. fromBackend converts a backend row into the local form, so values
// compare like for like.
struct RecordTable {
  std::string table;                // local and backend table, and the store's list key
  std::vector<std::string> fields;  // compared besides id, user_id, version and deleted_at
  // When false, a row deleted on the backend and missing locally is not reported.
  bool keepsDeleted;  // pulls bring deleted rows too, so local holds every backend row
  json (*fromBackend)(const json&);
};

// The first field of each entry is also the one visibleSummary shows: title for notes, name for
// folders and tags.
std::vector<RecordTable> recordTables() {
  return {{"notes", {"title", "content"}, true, noteFromBackend},
          {"folders", {"name", "parent_folder_id"}, false, folderFromBackend},
          {"tags", {"name", "color", "is_favorite"}, false, tagFromBackend}};
}

// A join table whose rows pair `left` with `right`. The store named here publishes the same pairs
// under `mapName`.
struct LinkKind {
  std::string table;
  std::string left;
  std::string right;
  std::string store;    // the store publishing the map
  std::string mapName;  // its map: left id -> right ids
};

std::vector<LinkKind> linkKinds() {
  return {{"note_folders", "note_id", "folder_id", "folders", "noteFolders"},
          {"note_tags", "note_id", "tag_id", "tags", "noteTags"}};
}

// A missing field and a non-object record both read as null. So a field absent on one side and
// null on the other counts as equal.
json fieldOf(const json& record, const std::string& field) {
  return record.is_object() ? record.value(field, json()) : json();
}

// Every row the select returns for `table`. An error or a non-array answer gives nullopt, so
// callers report "could not be read" instead of comparing against an empty list.
std::optional<std::vector<json>> backendRows(CoreRig& rig, const std::string& table) {
  PostgrestQuery query = rig.backend.from(table);
  query.select("*");
  BackendResult result = rig.run(query.execute());
  if (result.error || !result.data.is_array()) return std::nullopt;
  return result.data.get<std::vector<json>>();
}

// Only rows whose user_id equals `userId`. A failed local read gives an empty list.
std::vector<json> localRows(CoreRig& rig, const std::string& table, const std::string& userId) {
  auto rows = rig.db.all(table);
  std::vector<json> own;
  if (!rows) return own;
  for (auto& row : *rows) {
    if (textOf(row, "user_id") == userId) own.push_back(std::move(row));
  }
  return own;
}

// Indexes both sides by id, compares each shared record field by field, and reports records found
// on one side only. Every local record that is not marked synced is also reported.
void compareRecords(CoreRig& rig, const RecordTable& spec, const std::string& userId,
                    std::vector<std::string>& out) {
  auto rows = backendRows(rig, spec.table);
  if (!rows) {
    out.push_back(spec.table + ": the backend could not be read");
    return;
  }
  std::map<std::string, json> remote;
  // Backend rows are converted before they are stored, so the comparison below sees both sides in
  // local form.
  for (const auto& row : *rows) remote[idOf(row)] = spec.fromBackend(row);
  std::map<std::string, json> local;
  for (auto& record : localRows(rig, spec.table, userId)) {
    std::string id = idOf(record);
    local[id] = std::move(record);
  }
  std::vector<std::string> fields = spec.fields;
  // These three are compared for every table, after the table's own fields.
  for (const char* always : {"user_id", "version", "deleted_at"}) fields.push_back(always);
  for (const auto& [id, row] : remote) {
    auto mine = local.find(id);
    // A folder deleted on the backend and purged locally is not reported, because keepsDeleted is
    // false. A note in the same state is reported, because notes keep deleted rows.
    if (mine == local.end()) {
      if (spec.keepsDeleted || !isDeleted(row))
        out.push_back(spec.table + " " + id + ": backend only");
      continue;
    }
    for (const auto& field : fields) {
      if (fieldOf(mine->second, field) != fieldOf(row, field)) {
        out.push_back(spec.table + " " + id + "." + field + ": local " +
                      fieldOf(mine->second, field).dump() + ", backend " +
                      fieldOf(row, field).dump());
      }
    }
  }
  // One local record can produce both lines: once for being local only and once for being
  // unsynced.
  for (const auto& [id, record] : local) {
    if (!remote.count(id)) out.push_back(spec.table + " " + id + ": local only " + record.dump());
    if (!isSynced(record)) out.push_back(spec.table + " " + id + ": not marked synced");
  }
}

using Pair = std::pair<std::string, std::string>;

// The pairs of `rows`, reporting any pair held twice.
std::set<Pair> pairsOf(const std::vector<json>& rows, const LinkKind& kind, const std::string& side,
                       std::vector<std::string>& out) {
  std::set<Pair> pairs;
  for (const auto& row : rows) {
    Pair pair{textOf(row, kind.left), textOf(row, kind.right)};
    // insert returns false in .second when the pair is already present, so a pair held three times
    // is reported twice.
    if (!pairs.insert(pair).second) {
      out.push_back(kind.table + " " + pair.first + "->" + pair.second + ": twice on " + side);
    }
  }
  return pairs;
}

// Duplicates are reported by pairsOf. They then collapse in the sets, so they do not also show up
// as backend-only or local-only.
void compareLinks(CoreRig& rig, const LinkKind& kind, const std::string& userId,
                  std::vector<std::string>& out) {
  auto rows = backendRows(rig, kind.table);
  if (!rows) {
    out.push_back(kind.table + ": the backend could not be read");
    return;
  }
  std::vector<json> local = localRows(rig, kind.table, userId);
  std::set<Pair> remotePairs = pairsOf(*rows, kind, "the backend", out);
  std::set<Pair> localPairs = pairsOf(local, kind, "the device", out);
  for (const auto& pair : remotePairs) {
    if (!localPairs.count(pair))
      out.push_back(kind.table + " " + pair.first + "->" + pair.second + ": backend only");
  }
  for (const auto& pair : localPairs) {
    if (!remotePairs.count(pair))
      out.push_back(kind.table + " " + pair.first + "->" + pair.second + ": local only");
  }
  // Walks the row list, not the set, so every unsynced copy of a duplicated pair is reported.
  for (const auto& row : local) {
    if (!isSynced(row))
      out.push_back(kind.table + " " + textOf(row, kind.left) + "->" + textOf(row, kind.right) +
                    ": not marked synced");
  }
}

// Any area other than notes and folders resolves to the tag store.
RecordStore& storeOf(CoreRig& rig, const std::string& area) {
  if (area == "notes") return rig.notes;
  if (area == "folders") return rig.folders;
  return rig.tags;
}

json storeState(CoreRig& rig, const std::string& area) { return storeOf(rig, area).state(); }

}  // namespace

// With nobody signed in, returns one line and compares nothing. Otherwise, any queue entry left
// for the account is a difference, listed with its state and retry count.
std::vector<std::string> differencesFromBackend(CoreRig& rig) {
  std::vector<std::string> out;
  std::string userId = rig.backend.auth().currentUserId();
  if (userId.empty()) return {"nobody is signed in"};
  for (const auto& spec : recordTables()) compareRecords(rig, spec, userId, out);
  for (const auto& kind : linkKinds()) compareLinks(rig, kind, userId, out);
  auto entries = rig.queue.entriesOf(userId);
  // A failed queue read counts as an empty queue.
  for (const auto& entry : entries ? *entries : std::vector<QueueEntry>{}) {
    out.push_back("queued: " + entry.entityType + " " + entry.entityId + " " + entry.operation +
                  " (" + entry.state + ", " + std::to_string(entry.retryCount) + " refusals)");
  }
  return out;
}

// First, per table, checks that the stored non-deleted records, rendered as the store lists them,
// equal the published list object by object. It keeps the published ids for the second step. Then
// it checks the links whose right side is a published id. For example, a note_tags row pointing at
// a deleted tag is not expected in noteTags.
std::vector<std::string> differencesFromPublished(CoreRig& rig) {
  std::vector<std::string> out;
  std::string userId = rig.backend.auth().currentUserId();
  std::map<std::string, std::set<std::string>> visible;
  for (const auto& spec : recordTables()) {
    std::map<std::string, json> stored;
    for (auto& record : localRows(rig, spec.table, userId)) {
      std::string id = idOf(record);
      // listed() gives the form the store publishes, so the whole object can be compared with
      // `!=`.
      if (!isDeleted(record)) stored[id] = storeOf(rig, spec.table).listed(record);
    }
    std::set<std::string> published;
    json state = storeState(rig, spec.table);
    for (const auto& record : state[spec.table]) {
      std::string id = idOf(record);
      published.insert(id);
      auto it = stored.find(id);
      if (it == stored.end()) {
        out.push_back(spec.table + " " + id + ": published but not stored as visible");
      } else if (it->second != record) {
        out.push_back(spec.table + " " + id + ": published " + record.dump() + ", stored " +
                      it->second.dump());
      }
    }
    for (const auto& [id, record] : stored) {
      if (!published.count(id)) out.push_back(spec.table + " " + id + ": stored but not published");
    }
    visible[spec.table] = std::move(published);
  }
  for (const auto& kind : linkKinds()) {
    std::set<Pair> stored;
    // Looks up by store name, which matches the table name used as the key above: "folders" or
    // "tags". Only the right side is filtered, not the note side.
    std::set<std::string> rights = visible[kind.store];
    for (const auto& row : localRows(rig, kind.table, userId)) {
      if (rights.count(textOf(row, kind.right)))
        stored.insert({textOf(row, kind.left), textOf(row, kind.right)});
    }
    std::set<Pair> published;
    json state = storeState(rig, kind.store);
    for (const auto& [left, ids] : state[kind.mapName].items()) {
      for (const auto& right : ids) published.insert({left, right.get<std::string>()});
    }
    // A link mismatch is reported as two counts, not pair by pair.
    if (stored != published) {
      out.push_back(kind.mapName + ": published " + std::to_string(published.size()) + " links, " +
                    std::to_string(stored.size()) + " stored");
    }
  }
  return out;
}

// Built only from what the stores published, never from the database. Sorting makes two devices
// that show the same records compare equal, whatever order they published in.
json visibleSummary(CoreRig& rig) {
  json summary = json::object();
  for (const auto& spec : recordTables()) {
    std::vector<json> rows;
    json state = storeState(rig, spec.table);
    for (const auto& record : state[spec.table]) {
      rows.push_back(json::array({idOf(record), recordVersion(record),
                                  fieldOf(record, spec.fields[0])}));
    }
    // json arrays sort element by element, so rows order by id first.
    std::sort(rows.begin(), rows.end());
    summary[spec.table] = rows;
  }
  for (const auto& kind : linkKinds()) {
    std::vector<json> pairs;
    json state = storeState(rig, kind.store);
    for (const auto& [left, ids] : state[kind.mapName].items()) {
      for (const auto& right : ids) pairs.push_back(json::array({left, right}));
    }
    std::sort(pairs.begin(), pairs.end());
    summary[kind.mapName] = pairs;
  }
  return summary;
}

}  // namespace quill::testing
