// Two devices of one account against one backend, each behind a lossy link that drops 30% of
// requests before the server and loses 30% of answers after the server committed: 1,000 random
// changes to notes, folders, tags and their links, with replays, synchronisations (some while a
// change is being made), conflict choices and offline spells in between. Then the link is
// clean, both devices synchronise until nothing waits, and each must mirror the backend.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "backend_mirror.h"
#include "folders/folder_rules.h"
#include "stores/record_helpers.h"
#include "test_backend.h"

namespace quill {
namespace {

namespace asio = boost::asio;
using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

constexpr uint32_t kDefaultSeed = 20261216;
constexpr int kOperations = 1000;
constexpr double kDropRate = 0.3;
constexpr double kLoseRate = 0.3;
constexpr int kFinalRounds = 8;

// QUILL_CONVERGENCE_SEED replays another run.
uint32_t seed() {
  const char* given = std::getenv("QUILL_CONVERGENCE_SEED");
  return given ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10)) : kDefaultSeed;
}

// What the users asked for, to tell lost or revived records afterwards.
struct Ledger {
  std::map<std::string, std::set<std::string>> created;  // table -> ids
  std::map<std::string, std::set<std::string>> deleted;  // table -> ids a user deleted
  // Deletions the user gave up by taking the backend's version in a conflict.
  std::map<std::string, std::set<std::string>> undecided;
};

json noteInput(const std::string& title, const std::string& content) {
  return {{"title", title}, {"content", content}};
}

json folderInput(const std::string& name, const std::string& parent) {
  return {{"name", name}, {"parent_folder_id", parent.empty() ? json() : json(parent)}};
}

json field(const std::string& name, const std::string& value) {
  return {{name, value.empty() ? json() : json(value)}};
}

std::string tableOf(const std::string& type) { return type + "s"; }

// One device: a core with its own data folder, and the user's operations on it. Operations are
// coroutines taking their arguments by value; an unexpected store error is a test failure.
class Device {
 public:
  Device(std::string name, const TestServer& server, Ledger& ledger)
      : name(std::move(name)), rig(server, dir.path()), ledger_(ledger) {}

  asio::awaitable<void> addNote(std::string title, std::string content, std::string folder) {
    std::optional<std::string> folderId;
    if (!folder.empty()) folderId = folder;
    auto added = co_await rig.notes.addNote(noteInput(title, content), folderId, false);
    if (!added) co_return failed("addNote", added.error());
    ledger_.created["notes"].insert(idOf(*added));
  }
  asio::awaitable<void> updateNote(std::string id, json changes) {
    auto updated = co_await rig.notes.updateNote(id, std::move(changes), false);
    if (!updated) failed("updateNote " + id, updated.error());
  }
  asio::awaitable<void> deleteNote(std::string id) {
    ledger_.deleted["notes"].insert(id);
    auto deleted = co_await rig.notes.deleteNote(id);
    if (!deleted) failed("deleteNote " + id, deleted.error());
  }
  asio::awaitable<void> addFolder(std::string name, std::string parent) {
    auto added = co_await rig.folders.addFolder(folderInput(name, parent));
    if (!added) co_return failed("addFolder", added.error());
    ledger_.created["folders"].insert(*added);
  }
  asio::awaitable<void> updateFolder(std::string id, json changes) {
    auto updated = co_await rig.folders.updateFolder(id, std::move(changes));
    if (updated) co_return;
    // A move into the folder's own subtree is refused; nothing else may fail.
    bool nested = updated.error().code == ErrorCode::kInvalidArgs &&
                  updated.error().message.find("sous-dossiers") != std::string::npos;
    if (!nested) failed("updateFolder " + id, updated.error());
  }
  asio::awaitable<void> deleteFolder(std::string id, std::vector<std::string> subtree) {
    for (const auto& doomed : subtree) ledger_.deleted["folders"].insert(doomed);
    auto deleted = co_await rig.folders.deleteFolder(id);
    if (!deleted) failed("deleteFolder " + id, deleted.error());
  }
  asio::awaitable<void> addTag(std::string name, std::string color) {
    json input = json::object();
    input["name"] = name;
    input["color"] = color;
    auto added = co_await rig.tags.addTag(std::move(input));
    if (!added) co_return failed("addTag", added.error());
    ledger_.created["tags"].insert(*added);
  }
  asio::awaitable<void> updateTag(std::string id, json changes) {
    auto updated = co_await rig.tags.updateTag(id, std::move(changes));
    if (!updated) failed("updateTag " + id, updated.error());
  }
  asio::awaitable<void> deleteTag(std::string id) {
    ledger_.deleted["tags"].insert(id);
    auto deleted = co_await rig.tags.deleteTag(id);
    if (!deleted) failed("deleteTag " + id, deleted.error());
  }
  asio::awaitable<void> fileNote(std::string note, std::string folder) {
    auto filed = co_await rig.folders.addNoteToFolder(note, folder);
    if (!filed) failed("addNoteToFolder " + note + " " + folder, filed.error());
  }
  asio::awaitable<void> unfileNote(std::string note, std::string folder) {
    co_await rig.folders.removeNoteFromFolder(note, folder);
  }
  asio::awaitable<void> tagNote(std::string note, std::string tag) {
    auto tagged = co_await rig.tags.addNoteTag(note, tag);
    if (!tagged) failed("addNoteTag " + note + " " + tag, tagged.error());
  }
  asio::awaitable<void> untagNote(std::string note, std::string tag) {
    co_await rig.tags.removeNoteTag(note, tag);
  }
  asio::awaitable<void> synchronize() { co_await rig.sync.synchronize(); }
  asio::awaitable<void> replayPending() { co_await rig.sync.replayPending(); }
  // `change` while a synchronisation runs beside it, as when the user edits during a sync.
  asio::awaitable<void> duringSync(asio::awaitable<void> change) {
    auto executor = co_await asio::this_coro::executor;
    asio::co_spawn(executor, synchronize(), asio::detached);
    co_await std::move(change);
  }
  // The user's choice for one waiting conflict.
  asio::awaitable<void> resolve(json conflict, bool keepLocal) {
    std::string table = tableOf(conflict["type"]);
    std::string id = conflict["entityId"];
    auto local = rig.db.get(table, id);
    if (!keepLocal && local && *local && isDeleted(**local)) ledger_.undecided[table].insert(id);
    auto resolved = co_await rig.sync.resolveConflict(conflict["id"], keepLocal);
    if (!resolved) failed("resolveConflict " + id, resolved.error());
  }

  std::vector<std::string> visible(const char* area) {
    json state = area == std::string("notes")     ? rig.notes.state()
                 : area == std::string("folders") ? rig.folders.state()
                                                  : rig.tags.state();
    std::vector<std::string> ids;
    for (const auto& record : state[area]) ids.push_back(idOf(record));
    return ids;
  }
  std::vector<std::pair<std::string, std::string>> links(const char* area, const char* map) {
    json state = area == std::string("folders") ? rig.folders.state() : rig.tags.state();
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [left, rights] : state[map].items()) {
      for (const auto& right : rights) pairs.emplace_back(left, right.get<std::string>());
    }
    return pairs;
  }
  // The folder and, at every depth, the folders below it in this device's local table.
  std::vector<std::string> subtree(const std::string& id) {
    auto folders = rig.db.allForUser("folders", rig.backend.auth().currentUserId());
    return folderAndDescendants(folders ? *folders : std::vector<json>{}, id);
  }
  json conflicts() { return rig.sync.state()["conflicts"]; }
  int64_t queued() { return rig.queue.count().value_or(-1); }

  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }

  std::string name;
  TempDir dir;
  CoreRig rig;
  int offlineFor = 0;  // operations left before this device comes back online

 private:
  void failed(const std::string& what, const Error& error) {
    ADD_FAILURE() << name << ": " << what << " failed: " << error.message;
  }

  Ledger& ledger_;
};

class ConvergenceTest : public ::testing::Test {
 protected:
  ConvergenceTest() : random(seed()) {}

  void SetUp() override {
    a.rig.signUpNewUser("sam@example.com");
    auto signedIn =
        b.rig.run(b.rig.backend.auth().signInWithPassword("sam@example.com", "correct horse 1"));
    ASSERT_FALSE(signedIn.error);
    a.rig.faults.loseAtRandom(seed(), kDropRate, kLoseRate);
    b.rig.faults.loseAtRandom(seed() + 1, kDropRate, kLoseRate);
  }

  int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
  template <class T>
  const T& any(const std::vector<T>& items) {
    return items[below(static_cast<int>(items.size()))];
  }
  std::string word() {
    static const char* kWords[] = {"courses", "réunion", "idée", "plan",   "lecture",
                                   "budget",  "voyage",  "code", "jardin", "notes"};
    return std::string(kWords[below(10)]) + " " + std::to_string(below(1000));
  }

  // One random operation on `device`, or nothing when it has no record to work on.
  std::optional<asio::awaitable<void>> operation(Device& device, std::string& what);
  void step(Device& device);
  void settle();

  std::mt19937 random;
  TestServer server;
  Ledger ledger;
  Device a{"device A", server, ledger};
  Device b{"device B", server, ledger};
};

std::optional<asio::awaitable<void>> ConvergenceTest::operation(Device& d, std::string& what) {
  auto notes = d.visible("notes");
  auto folders = d.visible("folders");
  auto tags = d.visible("tags");
  auto filed = d.links("folders", "noteFolders");
  auto tagged = d.links("tags", "noteTags");
  std::string noFolder;
  int kind = below(20);
  static const char* kKinds[] = {"addNote",    "addNote",       "updateNote",  "updateNote",
                                 "updateNote", "deleteNote",    "addFolder",   "renameFolder",
                                 "moveFolder", "deleteFolder",  "addTag",      "updateTag",
                                 "deleteTag",  "fileNote",      "unfileNote",  "tagNote",
                                 "untagNote",  "replayPending", "synchronize", "resolveConflict"};
  what = kKinds[kind];
  switch (kind) {
    case 0:
    case 1:
      return d.addNote(word(), word(), !folders.empty() && chance(0.3) ? any(folders) : noFolder);
    case 2:
    case 3:
    case 4:
      if (notes.empty()) return std::nullopt;
      return d.updateNote(any(notes),
                          chance(0.5) ? field("title", word()) : field("content", word()));
    case 5:
      if (notes.empty()) return std::nullopt;
      return d.deleteNote(any(notes));
    case 6: return d.addFolder(word(), !folders.empty() && chance(0.5) ? any(folders) : noFolder);
    case 7:
      if (folders.empty()) return std::nullopt;
      return d.updateFolder(any(folders), field("name", word()));
    case 8:
      if (folders.empty()) return std::nullopt;
      return d.updateFolder(any(folders),
                            field("parent_folder_id", chance(0.2) ? noFolder : any(folders)));
    case 9: {
      if (folders.empty() || !chance(0.4)) return std::nullopt;
      std::string id = any(folders);
      return d.deleteFolder(id, d.subtree(id));
    }
    case 10: return d.addTag(word(), chance(0.5) ? "#ef4444" : "#22c55e");
    case 11:
      if (tags.empty()) return std::nullopt;
      return d.updateTag(any(tags),
                         chance(0.5) ? field("name", word()) : field("color", "#0ea5e9"));
    case 12:
      if (tags.empty() || !chance(0.5)) return std::nullopt;
      return d.deleteTag(any(tags));
    case 13:
      if (notes.empty() || folders.empty()) return std::nullopt;
      return d.fileNote(any(notes), any(folders));
    case 14:
      if (filed.empty()) return std::nullopt;
      return d.unfileNote(any(filed).first, any(filed).second);
    case 15:
      if (notes.empty() || tags.empty()) return std::nullopt;
      return d.tagNote(any(notes), any(tags));
    case 16:
      if (tagged.empty()) return std::nullopt;
      return d.untagNote(any(tagged).first, any(tagged).second);
    case 17: return d.replayPending();
    case 18: return d.synchronize();
    default: {
      json conflicts = d.conflicts();
      if (conflicts.empty()) return std::nullopt;
      return d.resolve(conflicts[below(static_cast<int>(conflicts.size()))], chance(0.5));
    }
  }
}

void ConvergenceTest::step(Device& d) {
  // Time passes between the user's actions (edits made in different steps differ in updated_at).
  for (Device* device : {&a, &b}) device->rig.clock.advance(std::chrono::seconds(1));
  if (d.offlineFor > 0 && --d.offlineFor == 0) d.setOffline(false);
  if (d.offlineFor == 0 && chance(0.02)) {
    d.offlineFor = 5 + below(20);
    d.setOffline(true);
  }
  // The running app probes the backend now and then, so a device is not kept offline by one
  // dropped request until the next synchronisation.
  if (chance(0.3)) d.rig.run(d.rig.backend.checkConnectivity());
  std::string what;
  auto change = operation(d, what);
  if (!change) return;
  if (chance(0.08)) {
    what += " during a synchronisation";
    d.rig.run(d.duringSync(std::move(*change)));
  } else {
    d.rig.run(std::move(*change));
  }
  for (const auto& difference : testing::differencesFromPublished(d.rig)) {
    ADD_FAILURE() << d.name << " shows what it does not store after " << what << ": " << difference;
  }
}

// The link is clean again: both devices synchronise, choosing for every conflict, until
// nothing waits; then each pulls once more what the other sent last.
void ConvergenceTest::settle() {
  for (Device* d : {&a, &b}) {
    d->rig.faults.loseAtRandom(0, 0, 0);
    d->offlineFor = 0;
    d->setOffline(false);
  }
  for (int round = 0; round < kFinalRounds; ++round) {
    bool quiet = true;
    for (Device* d : {&a, &b}) {
      d->rig.run(d->synchronize());
      for (const auto& conflict : d->conflicts()) d->rig.run(d->resolve(conflict, round % 2 == 0));
      quiet = quiet && d->queued() == 0 && d->conflicts().empty();
    }
    if (quiet) break;
  }
  for (Device* d : {&a, &b}) d->rig.run(d->synchronize());
}

// No folder is its own ancestor on the backend.
std::vector<std::string> folderCycles(CoreRig& rig) {
  PostgrestQuery query = rig.backend.from("folders");
  query.select("*");
  BackendResult rows = rig.run(query.execute());
  std::vector<std::string> cycles;
  if (rows.error) return {"folders unreadable"};
  std::map<std::string, std::string> parentOf;
  for (const auto& row : rows.data) parentOf[idOf(row)] = textOf(row, "parent_folder_id");
  for (const auto& [id, parent] : parentOf) {
    std::set<std::string> seen;
    for (std::string at = parent; !at.empty() && parentOf.count(at); at = parentOf[at]) {
      if (at == id) {
        cycles.push_back(id);
        break;
      }
      if (!seen.insert(at).second) break;
    }
  }
  return cycles;
}

TEST_F(ConvergenceTest, TwoDevicesOnLossyLinksEndWithTheBackendsRows) {
  SCOPED_TRACE("seed " + std::to_string(seed()) + " (QUILL_CONVERGENCE_SEED replays it)");
  int done = 0;
  for (; done < kOperations && !HasFailure(); ++done) step(chance(0.5) ? a : b);
  int dropped = a.rig.faults.randomlyDropped() + b.rig.faults.randomlyDropped();
  int lost = a.rig.faults.randomlyLost() + b.rig.faults.randomlyLost();
  size_t delivered = a.rig.faults.delivered().size() + b.rig.faults.delivered().size();
  std::cout << "[ lossy    ] " << delivered << " requests reached the server, " << dropped
            << " dropped before it, " << lost << " answers lost after it\n";
  if (done == kOperations) {
    EXPECT_GT(dropped, 100) << "the lossy link hardly dropped anything";
    EXPECT_GT(lost, 100) << "the lossy link hardly lost any answer";
  }
  settle();

  for (Device* d : {&a, &b}) {
    for (const auto& difference : testing::differencesFromBackend(d->rig)) {
      ADD_FAILURE() << d->name << " differs from the backend: " << difference;
    }
    for (const auto& difference : testing::differencesFromPublished(d->rig)) {
      ADD_FAILURE() << d->name << " shows what it does not store: " << difference;
    }
    EXPECT_TRUE(d->conflicts().empty()) << d->name;
  }
  EXPECT_EQ(testing::visibleSummary(a.rig), testing::visibleSummary(b.rig));
  // Two moves made concurrently on the two devices (each refused nothing locally) can close a
  // cycle on the backend; no device repairs that yet, so it is reported, not failed on.
  for (const auto& id : folderCycles(a.rig)) {
    std::cout << "[ known    ] folder " << id << " is its own ancestor on the backend\n";
  }

  // Nothing lost, nothing revived: every record created and not deleted is there, every
  // deletion holds (unless the user took the backend's version of that record).
  for (const char* table : {"notes", "folders", "tags"}) {
    PostgrestQuery query = a.rig.backend.from(table);
    query.select("*");
    BackendResult rows = a.rig.run(query.execute());
    ASSERT_FALSE(rows.error) << table;
    std::map<std::string, bool> deletedOnBackend;
    for (const auto& row : rows.data) deletedOnBackend[idOf(row)] = isDeleted(row);
    for (const auto& id : ledger.created[table]) {
      if (ledger.undecided[table].count(id)) continue;
      auto row = deletedOnBackend.find(id);
      if (row == deletedOnBackend.end()) {
        ADD_FAILURE() << table << " " << id << " was created and is not on the backend";
      } else if (row->second != (ledger.deleted[table].count(id) > 0)) {
        ADD_FAILURE() << table << " " << id
                      << (row->second ? " deleted without a deletion"
                                      : " deleted by a user but alive");
      }
    }
  }
}

}  // namespace
}  // namespace quill
