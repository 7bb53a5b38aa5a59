// The desktop edition's self-update: asks the release feeds whether a newer version exists,
// downloads it with its progress reported, checks its minisign signature with the configured
// public key and stages it for the next start (install_place.h). Refuses downgrades, unsigned
// or truncated downloads, and installs the package manager owns. check() and downloadAndStage()
// block (HTTP): call them from the worker pool; any thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "env/http_transport.h"
#include "quill/error.h"
#include "quill/install_place.h"
#include "quill/json.h"
#include "updater/release_feed.h"

namespace quill::updater {

struct UpdaterConfig {
  std::vector<std::string> feeds;  // feed addresses with their placeholders, tried in order
  std::string publicKey;           // minisign public key (see minisign.h)
  std::filesystem::path executable;
  std::string currentVersion;
  std::filesystem::path dpkgInfo = "/var/lib/dpkg/info";
};

class UpdateService {
 public:
  UpdateService(UpdaterConfig config, HttpTransport& transport);

  // {supported, currentVersion, installKind: "folder"|"package"|"none", reason, staged}.
  json status() const;

  // The newer release the feeds offer, kept for downloadAndStage(), or nothing when the running
  // version is the newest. Fails (code "update") when no feed gives a usable manifest.
  Result<std::optional<Release>> check();

  // Downloads the release found by the last check (it must be `version`), verifies it and
  // stages it; `progress` receives {event: "Started"|"Progress"|"Finished", contentLength?,
  // chunkLength?, transferred, total?, percent?, bytesPerSecond?}. Returns the staged version.
  Result<std::string> downloadAndStage(const std::string& version,
                                       const std::function<void(const json&)>& progress);

  // Ends a download in progress (it fails) and refuses new ones: the program is closing.
  void stop() { stopping_ = true; }

  // The "update" bridge value of a release: {available, currentVersion, version, date, body,
  // rawJson}.
  json describe(const Release& release) const;

 private:
  UpdaterConfig config_;
  HttpTransport& transport_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::optional<Release> found_;
};

}  // namespace quill::updater
