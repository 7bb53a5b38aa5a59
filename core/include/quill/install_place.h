// Where the running program is installed and how a verified release replaces it.
// A program in a folder its user may write (the self-contained install) is replaced at the next
// start: the release waits in ".quill-marke-update/" beside the executable, the start moves the
// old program aside ("previous") and the new one in with renames in the same folder, and the
// old one is removed only once the new one has confirmed its start; a new version that ends
// before confirming (the old program watches its first start), or never confirms, is replaced
// by the old one. A program the system's package
// manager installed is never replaced. Blocking file work; call from one thread at a time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "quill/error.h"

namespace quill::updater {

enum class InstallKind { Folder, Package, None };

struct InstallPlace {
  InstallKind kind = InstallKind::None;
  std::string reason;  // why the program cannot replace itself (French), empty for Folder
};

// `dpkgInfo`: the package manager's file lists (/var/lib/dpkg/info).
InstallPlace inspectInstall(const std::filesystem::path& executable,
                            const std::filesystem::path& dpkgInfo = "/var/lib/dpkg/info");

// The folder holding a staged release beside `executable`.
std::filesystem::path stagingFolder(const std::filesystem::path& executable);

// The version staged for the next start, if any.
std::optional<std::string> stagedVersion(const std::filesystem::path& executable);

// Makes the verified `release` file the program of the next start (moved into the staging
// folder, made executable, marked ready with its version last).
Result<void> stageRelease(const std::filesystem::path& executable,
                          const std::filesystem::path& release, const std::string& version);

enum class StartAction {
  Continue,   // run as is
  Restart,    // the previous program is back: start it again
  Installed,  // the new program is in place: start it and watch it until it confirms
};

// Run first at each start of the program: installs a staged release, or puts the previous
// program back when the new one did not confirm its last start. `note` receives what was done.
StartAction prepareStart(const std::filesystem::path& executable, std::string& note);

// Called once the program is up: the previous program and the markers are removed.
void confirmStarted(const std::filesystem::path& executable);

// True while an installed release has not confirmed its start.
bool awaitingConfirmation(const std::filesystem::path& executable);

// Puts the previous program back (the new one ended before confirming); false when there is
// none to put back.
bool rollBack(const std::filesystem::path& executable);

}  // namespace quill::updater
