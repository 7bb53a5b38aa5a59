// The command line and environment of quill-marke: which edition runs (desktop window or the
// `serve` web edition), where the backend is, where data goes. Parsed once at start on the
// main thread; pure apart from reading the environment and $HOME.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "quill/error.h"
#include "quill/workspace.h"

namespace quill::host {

enum class Edition { Desktop, Web };

struct HostOptions {
  Edition edition = Edition::Desktop;
  bool help = false;
  bool version = false;    // print "quill-marke <version>" and stop
  std::string backendUrl;  // empty: start the embedded backend
  std::string anonKey;
  std::filesystem::path dataDir;   // the user data folder (com.quillmarke.desktop)
  std::string host = "127.0.0.1";  // web edition only
  uint16_t port = 8080;            // web edition only; 0 picks a free port
  std::filesystem::path uiPack;    // a pack file to serve instead of the embedded UI (development)
  WorkspaceConfig::GitServices git;  // repository link hosts and API bases (empty: public ones)
  // Self-update: the release feed addresses, tried in order, and the release-signing public key
  // (base64 of a minisign public key file, or the file's key line). Defaults are build settings.
  std::vector<std::string> updateFeeds;
  std::string updatePublicKey;
};

// Parses arguments (argv without the program name) with QUILL_BACKEND_URL, QUILL_ANON_KEY,
// QUILL_DATA_DIR, QUILL_UI_PACK, QUILL_GITHUB_HOST, QUILL_GITHUB_API, QUILL_GITLAB_HOST and
// QUILL_GITLAB_API, QUILL_UPDATE_FEEDS (addresses separated by spaces) and QUILL_UPDATE_PUBKEY as
// defaults. Fails with code "usage" and a message naming the
// bad option.
Result<HostOptions> parseOptions(const std::vector<std::string>& args);

// $XDG_DATA_HOME (or ~/.local/share) + /com.quillmarke.desktop.
std::filesystem::path defaultDataDir();

// The --help text.
std::string usageText();

// "quill-marke <version>", the --version line.
std::string versionText();

}  // namespace quill::host
