// The quill-marke-server executable: configured from QUILL_* variables, it prints one
// "listening on" line with the real port, writes the anon key, serves, and exits 0 on SIGTERM.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "testing/test_server.h"

// The parent's environment, copied into the child after the test's own entries.
extern char** environ;

namespace quill::server::testing {
namespace {

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// Starts the binary with `env` added to the environment; its stdout is readable from `out`,
// its log (stderr) is dropped.
Child spawnServer(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int fds[2];
  // The child's stdout goes to the pipe's write end; the read end is closed in the child, so only
  // the parent reads it.
  EXPECT_EQ(::pipe(fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // The server's log is discarded so it cannot fill the pipe or clutter the test output.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The test's entries are placed first in the child's environment, ahead of the inherited ones.
  std::vector<std::string> environment(env);
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  // argv[0] is the binary's path. The const_casts only satisfy posix_spawn's signature; the
  // strings stay alive until the call returns.
  std::vector<char*> argv{const_cast<char*>(QUILL_SERVER_BINARY)}, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  Child child;
  EXPECT_EQ(
      posix_spawn(&child.pid, QUILL_SERVER_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  child.out = ::fdopen(fds[0], "r");
  return child;
}

int stopAndWait(const Child& child) {
  ::kill(child.pid, SIGTERM);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  std::fclose(child.out);
  // Returns the child's exit code, or -1 when it was ended by a signal instead of exiting.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ExecutableTest, ServesFromEnvironmentSettingsAndStopsOnSigterm) {
  TempDir dir;
  // Port 0 makes the server pick a free port, which it then reports in its first line.
  const Child child =
      spawnServer({}, {"QUILL_LISTEN=127.0.0.1:0", "QUILL_DATA_DIR=" + dir.path().string(),
                       "QUILL_AUTO_CONFIRM=1"});
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, child.out), nullptr);
  const std::string listening(line);
  const std::string prefix = "listening on http://127.0.0.1:";
  ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
  const std::string base = listening.substr(13, listening.size() - 14);  // drop "\n"
  EXPECT_NE(base, "http://127.0.0.1:0");

  EXPECT_EQ(httpRequest("GET", base + "/health").status, 200);
  // The server writes the anon key into the data directory at startup; signup needs it as the
  // apikey header.
  std::ifstream keyFile(dir.path() / "anon-key");
  std::string key;
  keyFile >> key;
  const auto signup = httpRequest("POST", base + "/auth/v1/signup",
                                  {"apikey: " + key, "Content-Type: application/json"},
                                  R"({"email":"ana@example.com","password":"secret-password"})");
  EXPECT_TRUE(signup.data().contains("access_token")) << signup.body;  // auto-confirm applied

  EXPECT_EQ(stopAndWait(child), 0);
  // Without a database setting, the data is kept in quill.db inside the data directory.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "quill.db"));
}

TEST(ExecutableTest, RefusesABadListenAddress) {
  // No port in the text makes parseListen fail, so the child exits through usageError with status
  // 2.
  const Child child = spawnServer({"--listen", "no-port-here"}, {});
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  std::fclose(child.out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
}  // namespace quill::server::testing
