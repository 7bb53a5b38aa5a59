// Option parsing: flags first, then environment defaults, then checks that need both (a
// remote backend needs its anonymous key). Every failure names the option at fault.
#include "options/options.h"

#include <charconv>
#include <cstdlib>
#include <sstream>

#include "quill/version.h"

namespace quill::host {
namespace {

// An unset variable and an empty one both give "", so every caller treats them alike.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// from_chars reads digits only. Requiring the parse to end at the end of the text refuses trailing
// characters: "8o" stops at 'o' and fails. Empty text fails too. "65536" parses but exceeds 65535
// and is refused with the same message.
Result<uint16_t> parsePort(const std::string& text) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > 65535) {
    return fail(ErrorCode::kUsage, "invalid port: " + text);
  }
  return uint16_t(value);
}

// Applies one "--name value" pair; `webOnly` options are refused outside `serve`.
Result<void> applyOption(HostOptions& options, const std::string& name, const std::string& value) {
  // --host and --port match only in the web edition. In the desktop edition they fall through to
  // "unknown option".
  const bool web = options.edition == Edition::Web;
  if (name == "--backend") {
    options.backendUrl = value;
  } else if (name == "--anon-key") {
    options.anonKey = value;
  } else if (name == "--data-dir") {
    options.dataDir = value;
  } else if (name == "--ui-pack") {
    options.uiPack = value;
  } else if (name == "--github-host") {
    options.git.githubHost = value;
  } else if (name == "--github-api") {
    options.git.githubApi = value;
  } else if (name == "--gitlab-host") {
    options.git.gitlabHost = value;
  } else if (name == "--gitlab-api") {
    options.git.gitlabApi = value;
  } else if (name == "--update-feed") {
    // Each --update-feed appends. parseOptions clears the environment or default list before the
    // first one.
    options.updateFeeds.push_back(value);
  } else if (name == "--update-pubkey") {
    options.updatePublicKey = value;
  } else if (name == "--host" && web) {
    options.host = value;
  } else if (name == "--port" && web) {
    auto port = parsePort(value);
    if (!port) return tl::unexpected(port.error());
    options.port = *port;
  } else {
    return fail(ErrorCode::kUsage, "unknown option: " + name);
  }
  return {};
}

}  // namespace

// Order matters: the environment sets defaults first, flags then overwrite them, and the checks
// that need both run last.
Result<HostOptions> parseOptions(const std::vector<std::string>& args) {
  HostOptions options;
  options.backendUrl = env("QUILL_BACKEND_URL");
  options.anonKey = env("QUILL_ANON_KEY");
  // Only a non-empty value replaces the field, so QUILL_DATA_DIR="" acts as unset and the default
  // data folder is chosen at the end.
  if (auto dir = env("QUILL_DATA_DIR"); !dir.empty()) options.dataDir = dir;
  if (auto pack = env("QUILL_UI_PACK"); !pack.empty()) options.uiPack = pack;
  options.git = {env("QUILL_GITHUB_HOST"), env("QUILL_GITHUB_API"), env("QUILL_GITLAB_HOST"),
                 env("QUILL_GITLAB_API")};
  // Addresses are split on whitespace, so runs of spaces give no empty entries: "a  b" gives {"a",
  // "b"}. An empty or unset variable falls back to kDefaultUpdateFeeds.
  std::istringstream feeds(env("QUILL_UPDATE_FEEDS").empty() ? kDefaultUpdateFeeds
                                                             : env("QUILL_UPDATE_FEEDS"));
  for (std::string feed; feeds >> feed;) options.updateFeeds.push_back(feed);
  options.updatePublicKey = env("QUILL_UPDATE_PUBKEY");
  if (options.updatePublicKey.empty()) options.updatePublicKey = kDefaultUpdatePublicKey;
  // Makes only the first --update-feed clear the list from the environment or the build default.
  // Later ones append to it.
  bool feedsGiven = false;
  size_t i = 0;
  // "serve" is recognised only as the first argument. Anywhere else it is parsed as an option name
  // and fails as unknown or as missing its value.
  if (!args.empty() && args[0] == "serve") {
    options.edition = Edition::Web;
    i = 1;
  }
  for (; i < args.size(); ++i) {
    std::string name = args[i], value;
    // --help and --version take no value and do not end parsing. Errors in later arguments are
    // still reported.
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    if (name == "--version") {
      options.version = true;
      continue;
    }
    // "--name=value" is split at the first '=', so "--backend=" gives an empty value. Without '=',
    // the next argument is taken as the value even when it starts with "--".
    if (auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      // A valued option given as the last argument has nothing to take.
      return fail(ErrorCode::kUsage, "missing value for " + name);
    }
    if (name == "--update-feed" && !feedsGiven) {
      options.updateFeeds.clear();  // given feeds replace the default ones
      feedsGiven = true;
    }
    if (auto applied = applyOption(options, name, value); !applied) {
      return tl::unexpected(applied.error());
    }
  }
  // This runs after all flags, so --anon-key may come before or after --backend. A backend from
  // QUILL_BACKEND_URL counts too. It is skipped when help is asked, so --help works even with an
  // incomplete setup.
  if (!options.backendUrl.empty() && options.anonKey.empty() && !options.help) {
    return fail(ErrorCode::kUsage, "--backend needs --anon-key (or QUILL_ANON_KEY)");
  }
  // Filled last, so both the flag and QUILL_DATA_DIR take precedence over the default.
  if (options.dataDir.empty()) options.dataDir = defaultDataDir();
  return options;
}

// XDG_DATA_HOME wins when non-empty; otherwise $HOME/.local/share is used.
std::filesystem::path defaultDataDir() {
  std::filesystem::path base;
  if (auto xdg = env("XDG_DATA_HOME"); !xdg.empty()) {
    base = xdg;
  } else {
    base = std::filesystem::path(env("HOME")) / ".local" / "share";
  }
  return base / "com.quillmarke.desktop";
}

std::string usageText() {
  return R"(Usage: quill-marke [OPTIONS]            open the desktop window
       quill-marke serve [OPTIONS]      serve the web edition over HTTP

Options:
  --backend URL     backend address (QUILL_BACKEND_URL); without it an embedded backend
                    starts on 127.0.0.1 with its data in DATA/server
  --anon-key KEY    the backend's anonymous key (QUILL_ANON_KEY); needed with --backend
  --data-dir DIR    user data folder (QUILL_DATA_DIR; default $XDG_DATA_HOME or
                    ~/.local/share, then /com.quillmarke.desktop)
  --port N          web edition: port to listen on (default 8080; 0 picks a free one)
  --host ADDR       web edition: address to listen on (default 127.0.0.1)
  --ui-pack FILE    serve the UI from this pack file instead of the built-in one
                    (QUILL_UI_PACK; for UI development: `packer FILE 1 ui/dist resources/public`)
  --github-host NAME  host of GitHub links (QUILL_GITHUB_HOST; default github.com)
  --github-api URL    GitHub API base for link previews (QUILL_GITHUB_API;
                      default https://api.github.com)
  --gitlab-host NAME  host of GitLab links (QUILL_GITLAB_HOST; default gitlab.com)
  --gitlab-api URL    GitLab API base for link previews (QUILL_GITLAB_API;
                      default https://gitlab.com/api/v4)
  --update-feed URL   release feed address for self-update, may be repeated
                      (QUILL_UPDATE_FEEDS, addresses separated by spaces; default: the build's)
  --update-pubkey KEY release-signing public key, minisign format (QUILL_UPDATE_PUBKEY;
                      default: the build's)
  --version         print the version
  --help            show this text

The log goes to standard output and to $XDG_STATE_HOME (or ~/.local/state)
/com.quillmarke.desktop/logs/quill-marke.log.
)";
}

// kQuillVersion comes from quill/version.h.
std::string versionText() { return std::string("quill-marke ") + kQuillVersion; }

}  // namespace quill::host
