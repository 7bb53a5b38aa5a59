// Object keys inside a storage bucket: turns the decoded URL remainder into a clean relative key
// ("<user id>/a/b.webm") or refuses it when it could leave the bucket or name nothing.
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::server {

// Drops leading, trailing and repeated '/'; refuses "." and ".." segments, backslashes, NUL and
// other control characters, and an empty result.
std::optional<std::string> normalizeObjectKey(std::string_view decodedPath);

// The first segment of a normalised key (the owner's user id by convention).
std::string_view keyOwnerPrefix(std::string_view key);

}  // namespace quill::server
