// Crash safety of the local database: a child process writes note changes with their sync-queue
// entries and is killed with SIGKILL at random moments, or runs out of file space. After each
// crash the file passes integrity_check and every change the child saw committed is there with
// its queue entry; no change is ever present without its entry.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "env/clock.h"

#include <filesystem>
#include <random>
#include <set>

#include "localdb/test_files.h"
#include "quill/local_db.h"
#include "quill/records.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// One note change and its queue entry, committed together.
Result<void> saveNoteWithQueueEntry(LocalDb& db, int64_t number) {
  const std::string id = "note-" + std::to_string(number);
  return db.transaction([&]() -> Result<void> {
    json note = {{"id", id},
                 {"user_id", "u1"},
                 {"title", "Note " + std::to_string(number)},
                 {"content", std::string(200 + number % 300, 'x')},
                 {"version", 1},
                 {"synced", false},
                 {"updated_at", SystemClock().isoNow()}};
    if (auto saved = db.put("notes", note); !saved) return saved;
    json entry = {{"entity_type", "note"},
                  {"entity_id", id},
                  {"operation", "update"},
                  {"data", note},
                  {"timestamp", SystemClock().isoNow()},
                  {"retry_count", 0}};
    auto queued = db.add("syncQueue", entry);
    if (!queued) return tl::unexpected(queued.error());
    return {};
  });
}

// Child body: writes changes forever, reporting each committed number on `reportFd`.
[[noreturn]] void writeChanges(const fs::path& file, int reportFd) {
  auto db = LocalDb::open(file);
  if (!db) _exit(2);
  int64_t number = *(*db)->count("notes");
  for (;; ++number) {
    if (!saveNoteWithQueueEntry(**db, number)) _exit(3);
    if (write(reportFd, &number, sizeof number) != sizeof number) _exit(4);
  }
}

std::set<int64_t> readReports(int readFd) {
  std::set<int64_t> numbers;
  int64_t number;
  while (read(readFd, &number, sizeof number) == sizeof number) numbers.insert(number);
  return numbers;
}

// Blocks until the writer reported `count` commits (or died); returns what it read.
std::set<int64_t> awaitReports(int readFd, int count) {
  std::set<int64_t> numbers;
  int64_t number;
  while (static_cast<int>(numbers.size()) < count &&
         read(readFd, &number, sizeof number) == sizeof number)
    numbers.insert(number);
  return numbers;
}

// The file is intact, the `reported` changes are stored, and notes and queue entries match one
// to one. Checked on the raw file, as the next start would find it.
void expectIntactWithEntries(const fs::path& file, const std::set<int64_t>& reported) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  EXPECT_EQ(localdb::queryText(raw, "PRAGMA integrity_check"), "ok");
  if (localdb::queryText(raw, "PRAGMA user_version") != "19") {  // killed while creating the schema
    EXPECT_TRUE(reported.empty());
    sqlite3_close(raw);
    return;
  }
  EXPECT_EQ(localdb::queryText(raw, "SELECT count(*) FROM notes WHERE key NOT IN "
                                    "(SELECT json_extract(record, '$.entity_id') FROM syncQueue)"),
            "0");
  EXPECT_EQ(
      localdb::queryText(raw, "SELECT count(*) FROM syncQueue WHERE "
                              "json_extract(record, '$.entity_id') NOT IN (SELECT key FROM notes)"),
      "0");
  sqlite3_stmt* lookup = nullptr;
  sqlite3_prepare_v2(raw, "SELECT 1 FROM notes WHERE key = ?", -1, &lookup, nullptr);
  for (int64_t number : reported) {
    sqlite3_reset(lookup);
    const std::string id = "note-" + std::to_string(number);
    sqlite3_bind_text(lookup, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(lookup), SQLITE_ROW) << "lost committed change " << id;
  }
  sqlite3_finalize(lookup);
  sqlite3_close(raw);
}

class CrashTest : public ::testing::Test {
 protected:
  // Forks a writer (with `prepare` run in the child first) and returns its pid and report pipe.
  pid_t startWriter(int& readFd, void (*prepare)() = nullptr) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      if (prepare) prepare();
      writeChanges(file, fds[1]);
    }
    close(fds[1]);
    readFd = fds[0];
    return pid;
  }

  // A process kill loses no page the kernel already holds, so memory-backed files test the
  // same thing as disk ones, without waiting on the disk's flushes.
  localdb::TempDir dir{fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                    : fs::temp_directory_path()};
  fs::path file = dir.file("quill.db");
};

TEST_F(CrashTest, KilledWriterLosesNothingItReportedCommitted) {
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> commitsBeforeKill(0, 4);
  std::uniform_int_distribution<int> delayDuringOpen(0, 30000), delayDuringCommit(0, 3000);
  std::set<int64_t> everyReport;
  constexpr int kCycles = 200;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    int readFd = -1;
    const pid_t pid = startWriter(readFd);
    // Kill during the open (and, on the first cycles, the schema creation) or after a few
    // commits, at a random point of the next one.
    const int commits = commitsBeforeKill(random);
    std::set<int64_t> committed = awaitReports(readFd, commits);
    usleep(commits == 0 ? delayDuringOpen(random) : delayDuringCommit(random));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, exit " << WEXITSTATUS(status);
    std::set<int64_t> fresh = readReports(readFd);
    fresh.merge(committed);
    close(readFd);
    expectIntactWithEntries(file, fresh);
    if (HasFailure()) return;
    everyReport.merge(fresh);
  }
  expectIntactWithEntries(file, everyReport);  // nothing reported earlier was lost later
  EXPECT_GT(everyReport.size(), 100u) << "the writer hardly ever got to commit";
}

TEST_F(CrashTest, FileSpaceRunningOutFailsCleanly) {
  {
    auto db = LocalDb::open(file);  // the schema itself fits; the limit bites on the records
    ASSERT_TRUE(db);
  }
  int readFd = -1;
  const pid_t pid = startWriter(readFd, [] {
    signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead of killing
    const rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the write that hit the limit must report an error";
  const std::set<int64_t> reported = readReports(readFd);
  close(readFd);
  EXPECT_FALSE(reported.empty());
  expectIntactWithEntries(file, reported);
}

}  // namespace
}  // namespace quill
