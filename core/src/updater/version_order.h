// Semantic versions ("0.2.0", "1.4.0-beta.2+build.7") and their order, as release feeds name
// them: a release is offered only when it is greater than the running version. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::updater {

struct SemanticVersion {
  unsigned long major = 0, minor = 0, patch = 0;
  std::vector<std::string> preRelease;  // dot-separated identifiers after "-"; empty: a release
};

// Parses "MAJOR.MINOR.PATCH[-pre][+build]" (a leading "v" is accepted); nothing when malformed.
std::optional<SemanticVersion> parseVersion(std::string_view text);

// <0, 0 or >0 as `a` comes before, with or after `b` (build metadata ignored; a pre-release comes
// before its release; numeric identifiers compare as numbers and before text ones).
int compareVersions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace quill::updater
