// kill -9 in the middle of a replay: a child process opens a core on a data folder holding a few
// hundred queued changes (notes, folders, tags, links, deletions, audit entries) and replays
// them; the parent kills it with SIGKILL after a random number of requests, several times over,
// then opens the same folder itself and synchronises. Afterwards the device shows what the user
// saw before, the backend holds exactly the device's records and links, and each audit entry
// reached the backend once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "backend_mirror.h"
#include "stores/record_helpers.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

constexpr int kNotes = 40;
constexpr int kCycles = 6;

// Child body: replays the folder's queue, writing one byte to `reportFd` before each request.
[[noreturn]] void replayInChild(const TestServer& server, const std::filesystem::path& dir,
                                int reportFd) {
  alarm(60);  // never outlive a parent that failed to kill it
  CoreRig rig(server, dir);
  rig.faults.loseAnswerWhen([reportFd](const HttpRequest&) {
    char sent = 1;
    if (write(reportFd, &sent, 1) != 1) _exit(4);
    return false;
  });
  rig.run(rig.sync.replayPending());
  _exit(0);
}

class ReplayCrashTest : public ::testing::Test {
 protected:
  // Queues the changes offline on a core that is then closed; returns what the device showed.
  json queueChangesOffline() {
    CoreRig rig(server, dir.path());
    rig.signUpNewUser("kim@example.com");
    rig.faults.setOffline(true);
    rig.run(rig.backend.checkConnectivity());
    std::vector<std::string> folders;
    std::vector<std::string> tags;
    for (int i = 0; i < 4; ++i) {
      folders.push_back(
          *rig.run(rig.folders.addFolder({{"name", "Dossier " + std::to_string(i)}})));
    }
    for (int i = 0; i < 3; ++i)
      tags.push_back(*rig.run(rig.tags.addTag({{"name", "tag" + std::to_string(i)}})));
    rig.run(rig.folders.updateFolder(folders[1], {{"parent_folder_id", folders[0]}}));
    for (int i = 0; i < kNotes; ++i) {
      std::optional<std::string> folder;
      if (i % 2 == 0) folder = folders[i % 4];
      std::string id =
          rig.run(rig.notes.addNote({{"title", "Note " + std::to_string(i)}}, folder, false))
              ->at("id");
      rig.run(rig.notes.updateNote(id, {{"content", std::string(100 + i, 'x')}}, false));
      rig.run(rig.tags.addNoteTag(id, tags[i % 3]));
      if (i % 5 == 0)
        rig.run(rig.notes.updateNote(id, {{"title", "Note " + std::to_string(i) + " v3"}}, false));
      if (i % 6 == 0 && folder) rig.run(rig.folders.removeNoteFromFolder(id, *folder));
      if (i % 7 == 0) rig.run(rig.notes.deleteNote(id));
    }
    rig.run(rig.tags.deleteTag(tags[2]));
    rig.run(rig.folders.deleteFolder(folders[3]));
    for (const auto& entry : rig.queued("audit_log")) auditIds.insert(entry.entityId);
    queuedAtStart = *rig.queue.count();
    return testing::visibleSummary(rig);
  }

  TestServer server;
  TempDir dir;
  std::set<std::string> auditIds;
  int64_t queuedAtStart = 0;
};

TEST_F(ReplayCrashTest, ReplayKilledMidwayEndsWithEveryChangeOnceOnTheBackend) {
  json before = queueChangesOffline();
  ASSERT_GT(queuedAtStart, 250);
  std::mt19937 random(20261217);
  int killedMidway = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      replayInChild(server, dir.path(), fds[1]);
    }
    close(fds[1]);
    int requests = std::uniform_int_distribution<int>(1, 40)(random);
    char sent;
    for (int seen = 0; seen < requests && read(fds[0], &sent, 1) == 1; ++seen) {
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      ++killedMidway;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
      break;  // the replay finished before the kill
    }
  }
  EXPECT_GT(killedMidway, 0);

  CoreRig rig(server, dir.path());
  ASSERT_FALSE(rig.backend.auth().currentUserId().empty());
  int64_t leftAfterKills = *rig.queue.count();
  EXPECT_LT(leftAfterKills, queuedAtStart) << "the killed replays sent nothing";
  for (int round = 0; round < 4 && *rig.queue.count() > 0; ++round) rig.run(rig.sync.synchronize());
  for (const auto& difference : testing::differencesFromBackend(rig)) {
    ADD_FAILURE() << "differs from the backend: " << difference;
  }
  EXPECT_EQ(testing::visibleSummary(rig), before);

  PostgrestQuery query = rig.backend.from("audit_logs");
  query.select("*");
  BackendResult audit = rig.run(query.execute());
  ASSERT_FALSE(audit.error);
  std::multiset<std::string> sent;
  for (const auto& row : audit.data) sent.insert(idOf(row));
  EXPECT_EQ(sent, std::multiset<std::string>(auditIds.begin(), auditIds.end()));
}

}  // namespace
}  // namespace quill
