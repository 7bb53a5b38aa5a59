// The release feed: its addresses with their placeholders filled in, and the manifest it
// answers ({version, notes?, pub_date?, platforms: {"linux-x86_64": {url, signature}}}, or url
// and signature beside version for a feed that answers per platform). Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quill/error.h"
#include "quill/json.h"

namespace quill::updater {

// What this program is, as the feed's placeholders and platform keys name it.
struct Target {
  std::string currentVersion;  // "0.2.0"
  std::string os = "linux";
  std::string arch = "x86_64";
  std::string bundleType = "bin";  // the executable itself
};

// The feed address with "{{current_version}}", "{{target}}", "{{arch}}" and "{{bundle_type}}"
// replaced (also when written percent-encoded, "%7B%7B...%7D%7D").
std::string feedAddress(std::string_view pattern, const Target& target);

struct Release {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;
  std::string url;        // the artifact's address
  std::string signature;  // its minisign signature (base64 of the .minisig text)
  json raw;               // the whole manifest
};

// The release this target should take from a manifest's text. Fails (code "update") on a body
// that is not a manifest or has no entry for this platform.
Result<Release> releaseFor(std::string_view body, const Target& target);

}  // namespace quill::updater
