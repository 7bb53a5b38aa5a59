// ObjectStore keeps one bucket's objects on disk: the bytes under <root>/<bucket>/<key> and
// their metadata (content type, cache control, ETag) in <root>/.meta/<bucket>/<sha256(key)>.json.
// Writes go to a temporary file and are renamed into place. Called on worker threads; one
// shared mutex makes a read see either the old or the new object, never half of each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>

namespace quill::server {

struct ObjectMeta {
  std::string contentType;
  std::string cacheControl;
  std::string etag;
  int64_t modifiedSeconds = 0;
};

struct StoredObject {
  ObjectMeta meta;
  std::string bytes;
};

enum class WriteMode { CreateOnly, Replace, CreateOrReplace };
enum class WriteOutcome { Written, AlreadyExists, Missing, KeyConflict };

class ObjectStore {
 public:
  ObjectStore(std::filesystem::path root, std::string bucket);

  // `key` must come from normalizeObjectKey. KeyConflict: a folder or file of the key's path is
  // in the way (e.g. "a/b" is an object and "a/b/c" is asked for). Throws on disk failures.
  WriteOutcome write(const std::string& key, const std::string& bytes, const ObjectMeta& meta,
                     WriteMode mode);
  std::optional<StoredObject> read(const std::string& key) const;

 private:
  std::filesystem::path objectPath(const std::string& key) const;
  std::filesystem::path metaPath(const std::string& key) const;

  std::filesystem::path objects_;
  std::filesystem::path metas_;
  std::filesystem::path temp_;
  mutable std::shared_mutex mutex_;
};

}  // namespace quill::server
