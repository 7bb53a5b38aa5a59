// Install kinds, staging and the replacement at start (see install_place.h).
#include "quill/install_place.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace quill::updater {
namespace fs = std::filesystem;
namespace {

// The staging folder's states: next plus ready means a release is staged, trial means an installed
// update awaits confirmation, and previous is kept until then so it can be put back.
constexpr const char* kNext = "next";          // the staged program
constexpr const char* kReady = "ready";        // its version, written last
constexpr const char* kPrevious = "previous";  // the program it replaced
constexpr const char* kTrial = "trial";        // "new", then "started" until confirmed

// Whole contents with trailing newlines and spaces removed, which drops the "\n" writeText adds; a
// file that cannot be read gives an empty string.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string value = text.str();
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

// The text goes to a ".tmp" sibling first and is then renamed over the target, so a reader finds
// either the old contents or the complete new ones; false on a write or rename failure.
bool writeText(const fs::path& file, const std::string& text) {
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << text << "\n";
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  return !ec;
}

// True only when a line of the package's dpkg file list equals the executable's path exactly; a
// missing list gives false.
bool listedByPackageManager(const fs::path& executable, const fs::path& dpkgInfo) {
  std::ifstream list(dpkgInfo / "quill-marke.list");
  for (std::string line; std::getline(list, line);) {
    if (line == executable.string()) return true;
  }
  return false;
}

}  // namespace

// Symlinks are resolved first so a link is judged by the file it points to; a package manager
// install, by its file list or a path under /usr/, wins over any permission check.
InstallPlace inspectInstall(const fs::path& executable, const fs::path& dpkgInfo) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(executable, ec);
  if (listedByPackageManager(real, dpkgInfo) || real.string().starts_with("/usr/")) {
    return {InstallKind::Package,
            "Quillmarke a été installé par le gestionnaire de paquets du système : mettez-le à "
            "jour avec celui-ci (par exemple « sudo apt upgrade »)."};
  }
  // Both are needed: the folder for the staging folder and the renames, and the file itself for
  // being replaced.
  if (access(real.parent_path().c_str(), W_OK) != 0 || access(real.c_str(), W_OK) != 0) {
    return {InstallKind::None, "Le dossier du programme (" + real.parent_path().string() +
                                   ") n'est pas modifiable par votre compte : la mise à jour ne "
                                   "peut pas y être installée."};
  }
  return {InstallKind::Folder, ""};
}

// A hidden folder beside the executable, so the renames between it and the program stay within the
// program's directory.
fs::path stagingFolder(const fs::path& executable) {
  return executable.parent_path() / ".quill-marke-update";
}

// A release counts as staged only when both next and ready exist; ready holds its version.
std::optional<std::string> stagedVersion(const fs::path& executable) {
  const fs::path folder = stagingFolder(executable);
  if (!fs::exists(folder / kReady) || !fs::exists(folder / kNext)) return std::nullopt;
  return readText(folder / kReady);
}

// The order keeps a half-done staging from looking complete: ready is removed first, the release
// is moved to next and made executable (0755), and ready is written last.
Result<void> stageRelease(const fs::path& executable, const fs::path& release,
                          const std::string& version) {
  const fs::path folder = stagingFolder(executable);
  std::error_code ec;
  fs::create_directories(folder, ec);
  fs::remove(folder / kReady, ec);
  fs::rename(release, folder / kNext, ec);
  if (!ec) {
    fs::permissions(folder / kNext,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
  }
  // `ec` holds a file-system error from the steps above; only then is its message added to the
  // text.
  if (ec || !writeText(folder / kReady, version)) {
    return fail(ErrorCode::kUpdate, "La mise à jour n'a pas pu être préparée dans " +
                                        folder.string() + (ec ? " : " + ec.message() : ""));
  }
  return {};
}

// Called at program start: a trial marker means an update was just installed, otherwise a staged
// release is swapped in. Trace: after installing, start 1 turns "new" into "started"; if
// confirmStarted runs, both trial and previous go away; if it never does, start 2 sees "started"
// and rolls back.
StartAction prepareStart(const fs::path& executable, std::string& note) {
  const fs::path folder = stagingFolder(executable);
  std::error_code ec;
  if (fs::exists(folder / kTrial)) {
    if (readText(folder / kTrial) == "new") {
      writeText(folder / kTrial, "started");
      note = "first start of the installed update";
      return StartAction::Continue;
    }
    // The new version started once and never confirmed it: the previous program comes back.
    if (rollBack(executable)) {
      note = "the update did not start; the previous version is back";
      return StartAction::Restart;
    }
    // Without a previous program to restore, the marker is dropped so this check is not repeated
    // on every start.
    fs::remove(folder / kTrial, ec);
    return StartAction::Continue;
  }
  auto version = stagedVersion(executable);
  if (!version) return StartAction::Continue;
  // The running program is moved aside rather than overwritten; on Linux the process keeps running
  // from its open image.
  fs::rename(executable, folder / kPrevious, ec);
  if (ec) {
    note = "could not move the running program aside: " + ec.message();
    return StartAction::Continue;
  }
  fs::rename(folder / kNext, executable, ec);
  if (ec) {
    std::error_code back;
    // Putting the old program back so a failed swap leaves the executable in place.
    fs::rename(folder / kPrevious, executable, back);
    note = "could not install the update: " + ec.message();
    return StartAction::Continue;
  }
  // The trial marker makes the next start check that this version confirmed it ran; removing ready
  // then clears the staged state.
  writeText(folder / kTrial, "new");
  fs::remove(folder / kReady, ec);
  note = "installed version " + *version;
  return StartAction::Installed;
}

// True from installation until confirmStarted or rollBack removes the trial marker.
bool awaitingConfirmation(const fs::path& executable) {
  return fs::exists(stagingFolder(executable) / kTrial);
}

// The previous program is renamed over the current executable; false, with the trial marker kept,
// when there is nothing to restore or the rename fails.
bool rollBack(const fs::path& executable) {
  const fs::path folder = stagingFolder(executable);
  std::error_code ec;
  if (!fs::exists(folder / kPrevious)) return false;
  fs::rename(folder / kPrevious, executable, ec);
  if (ec) return false;
  fs::remove(folder / kTrial, ec);
  return true;
}

// Only acts during a trial: deleting the kept program and the marker means later starts take the
// plain path.
void confirmStarted(const fs::path& executable) {
  const fs::path folder = stagingFolder(executable);
  if (!fs::exists(folder / kTrial)) return;
  std::error_code ec;
  fs::remove(folder / kPrevious, ec);
  fs::remove(folder / kTrial, ec);
}

}  // namespace quill::updater
