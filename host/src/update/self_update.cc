// Staged releases at start, start confirmation and restarts (see self_update.h).
#include "update/self_update.h"

#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "log/log.h"
#include "quill/install_place.h"

namespace quill::host {
namespace {

std::atomic<bool> restartAsked{false};
// The program's file as it was named at start: once a release is installed the running image's
// own name (/proc/self/exe) follows the old file aside, so starts again use this one.
std::filesystem::path startedAs;

[[noreturn]] void startAgain(char** argv) {
  const std::string program = runningExecutable().string();
  execv(program.c_str(), argv);
  logError("[Updater] could not start " + program + " again: " + std::strerror(errno));
  _exit(1);
}

// Runs the just-installed program as a child and stays until it confirms its start (then
// waits for it and ends with its status); if it ends before confirming, the previous program
// comes back and starts in this process. So a release that cannot even start never replaces
// a working one.
[[noreturn]] void watchFirstStart(const std::filesystem::path& program, char** argv) {
  const pid_t child = fork();
  if (child == 0) startAgain(argv);
  if (child < 0) {
    logError(std::string("[Updater] could not start the new version: ") + std::strerror(errno));
    updater::rollBack(program);
    startAgain(argv);
  }
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (!updater::awaitingConfirmation(program)) {
      if (ended != child) waitpid(child, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    if (ended == child) {
      logError("[Updater] the new version ended before it started; the previous version is back");
      updater::rollBack(program);
      startAgain(argv);
    }
    usleep(200 * 1000);
  }
}

}  // namespace

std::filesystem::path runningExecutable() {
  if (!startedAs.empty()) return startedAs;
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

void installStagedRelease(char** argv) {
  const auto program = runningExecutable();
  if (program.empty()) return;
  startedAs = program;
  std::string note;
  const auto action = updater::prepareStart(program, note);
  if (!note.empty()) logInfo("[Updater] " + note);
  if (action == updater::StartAction::Restart) startAgain(argv);
  if (action == updater::StartAction::Installed) watchFirstStart(program, argv);
}

void confirmRunningRelease() {
  if (auto program = runningExecutable(); !program.empty()) updater::confirmStarted(program);
}

void requestRestart() {
  restartAsked = true;
  g_idle_add(
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void restartIfRequested(char** argv) {
  if (restartAsked) startAgain(argv);
}

}  // namespace quill::host
