// Object key normalisation for the storage buckets (see object_path.h). Pure; any thread.
#include "storage/object_path.h"

namespace quill::server {
namespace {

bool acceptableSegment(std::string_view segment) {
  // "." and ".." are refused so that a key can never climb out of the bucket folder.
  if (segment == "." || segment == "..") return false;
  for (const char ch : segment) {
    const auto byte = static_cast<unsigned char>(ch);
    // Backslashes, bytes below 0x20 (NUL included) and DEL are all refused.
    if (ch == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> normalizeObjectKey(std::string_view decodedPath) {
  std::string key;
  size_t start = 0;
  // The `<=` lets the text after the last slash be read as a segment; the loop ends once start
  // passes the end. For "/a//b/", only "a" and "b" are kept, giving "a/b".
  while (start <= decodedPath.size()) {
    size_t end = decodedPath.find('/', start);
    if (end == std::string_view::npos) end = decodedPath.size();
    const std::string_view segment = decodedPath.substr(start, end - start);
    if (!segment.empty()) {
      if (!acceptableSegment(segment)) return std::nullopt;
      if (!key.empty()) key += '/';
      key += segment;
    }
    start = end + 1;
  }
  // Input that is empty or made only of slashes names nothing and is refused.
  if (key.empty()) return std::nullopt;
  return key;
}

// When there is no slash, find gives npos and the whole key is returned.
std::string_view keyOwnerPrefix(std::string_view key) { return key.substr(0, key.find('/')); }

}  // namespace quill::server
