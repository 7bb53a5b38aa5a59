// Staged releases at start, start confirmation and restarts (see self_update.h).
#include "update/self_update.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "log/log.h"
#include "quill/install_place.h"

namespace quill::host {
namespace {

std::atomic<bool> restartAsked{false};

[[noreturn]] void startAgain(char** argv) {
  const std::string program = runningExecutable().string();
  execv(program.c_str(), argv);
  logError("[Updater] could not start " + program + " again: " + std::strerror(errno));
  _exit(1);
}

}  // namespace

std::filesystem::path runningExecutable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

void installStagedRelease(char** argv) {
  const auto program = runningExecutable();
  if (program.empty()) return;
  std::string note;
  const auto action = updater::prepareStart(program, note);
  if (!note.empty()) logInfo("[Updater] " + note);
  if (action == updater::StartAction::Restart) startAgain(argv);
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
