// ObjectStore keeps one bucket's objects on disk: the bytes under <root>/<bucket>/<key> and
// their metadata (id, content type, cache control, ETag, times) in
// <root>/.meta/<bucket>/<sha256(key)>.json. Writes go to a temporary file and are renamed into
// place. Called on worker threads; one shared mutex makes a read see either the old or the new
// object, never half of each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quill::server {

struct ObjectMeta {
  std::string id;  // kept when the object is overwritten
  std::string contentType;
  std::string cacheControl;
  std::string etag;           // quoted, as sent in the ETag header
  int64_t createdMicros = 0;  // first write; kept when overwritten
  int64_t updatedMicros = 0;  // last write
};

struct StoredObject {
  ObjectMeta meta;
  std::string bytes;
};

// An object as listed or removed: its key, metadata and size, without the bytes.
struct ObjectInfo {
  std::string key;
  ObjectMeta meta;
  uint64_t size = 0;
};

// One entry directly inside a folder: an object, or a folder when `object` is empty.
struct FolderEntry {
  std::string name;
  std::optional<ObjectInfo> object;
};

enum class WriteMode { CreateOnly, Replace, CreateOrReplace };
enum class WriteOutcome { Written, AlreadyExists, Missing, KeyConflict };

class ObjectStore {
 public:
  ObjectStore(std::filesystem::path root, std::string bucket);

  // `key` must come from normalizeObjectKey; `meta` brings the content type, cache control and
  // ETag, and is completed (id, times) when Written. KeyConflict: a folder or file of the key's
  // path is in the way (e.g. "a/b" is an object and "a/b/c" is asked for). Throws on disk failures.
  WriteOutcome write(const std::string& key, std::string_view bytes, ObjectMeta& meta,
                     WriteMode mode);
  std::optional<StoredObject> read(const std::string& key) const;
  // The entries directly inside folder `folder` ("" for the bucket's top level), unsorted;
  // empty when it is not a folder.
  std::vector<FolderEntry> list(const std::string& folder) const;
  // Removes one object with its metadata, then folders left empty. Nothing when the key names
  // no object (absent or a folder). Throws on disk failures.
  std::optional<ObjectInfo> remove(const std::string& key);
  // Removes every object under folder `folder` (a non-empty key) and the folder itself; returns
  // how many objects went. Throws on disk failures (objects already removed stay removed).
  size_t removeFolder(const std::string& folder);

 private:
  std::filesystem::path objectPath(const std::string& key) const;
  std::filesystem::path metaPath(const std::string& key) const;
  std::optional<ObjectMeta> readMeta(const std::string& key) const;
  std::optional<ObjectInfo> info(const std::string& key) const;
  void removeEmptyFoldersAbove(const std::filesystem::path& path);

  std::filesystem::path objects_;
  std::filesystem::path metas_;
  std::filesystem::path temp_;
  mutable std::shared_mutex mutex_;
};

}  // namespace quill::server
