// On-disk bucket (see object_store.h): atomic writes through a temporary folder beside the
// bucket and fsync before rename; bytes move (or go) before their metadata. Worker threads;
// public members take the store's shared mutex, private helpers expect it held.
#include "storage/object_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

namespace fs = std::filesystem;

// Loops over short writes and fsyncs before returning, so a later rename never exposes a file
// whose bytes are not on disk yet. The file is created with mode 0600.
void writeFileDurably(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + path.string());
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + path.string());
    }
    done += static_cast<size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) throw std::runtime_error("cannot sync " + path.string());
}

// Reads the whole file, or returns nothing when it cannot be opened.
std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Moves a finished temporary file into place, creating the folders of its key.
bool moveIntoPlace(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  // Fails when an ancestor of the target is a file. write reports that failure as KeyConflict.
  fs::create_directories(target.parent_path(), ec);
  if (ec) return false;
  fs::rename(temp, target, ec);
  return !ec;
}

bool isRegularFile(const fs::path& path) {
  std::error_code ec;
  // Uses symlink_status so that symlinks are not followed; a link counts as neither a file nor a
  // folder. On an error the status is not regular, so the result is false.
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

bool isFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

nlohmann::json metaToJson(const ObjectMeta& meta) {
  return {
      {"id", meta.id},     {"content_type", meta.contentType}, {"cache_control", meta.cacheControl},
      {"etag", meta.etag}, {"created", meta.createdMicros},    {"updated", meta.updatedMicros}};
}

// Missing fields fall back to defaults, so older or partial metadata still reads.
ObjectMeta metaFromJson(const nlohmann::json& json) {
  ObjectMeta meta;
  meta.id = json.value("id", "");
  meta.contentType = json.value("content_type", "application/octet-stream");
  meta.cacheControl = json.value("cache_control", "no-cache");
  meta.etag = json.value("etag", "");
  // Objects written before times were kept in microseconds carry "modified" in seconds.
  const int64_t legacy = json.value("modified", int64_t{0}) * 1'000'000;
  meta.updatedMicros = json.value("updated", legacy);
  meta.createdMicros = json.value("created", meta.updatedMicros);
  return meta;
}

std::string childKey(const std::string& folder, const std::string& name) {
  // At the top level the folder is "", so the key is just the name.
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

// The temporary folder is shared by every bucket under `root`, which keeps the renames within the
// root tree.
ObjectStore::ObjectStore(fs::path root, std::string bucket)
    : objects_(root / bucket), metas_(root / ".meta" / bucket), temp_(root / ".tmp") {
  fs::create_directories(objects_);
  fs::create_directories(metas_);
  fs::create_directories(temp_);
}

fs::path ObjectStore::objectPath(const std::string& key) const { return objects_ / key; }

fs::path ObjectStore::metaPath(const std::string& key) const {
  // Hashing the key keeps the metadata folder flat, so a key's slashes never create folders there.
  return metas_ / (sha256Hex(key) + ".json");  // flat: no key can collide with another's folder
}

std::optional<ObjectMeta> ObjectStore::readMeta(const std::string& key) const {
  const auto text = readFile(metaPath(key));
  if (!text) return std::nullopt;
  const auto json = nlohmann::json::parse(*text, nullptr, false);
  // Metadata that cannot be parsed, or that is not an object, makes the object read as absent.
  if (!json.is_object()) return std::nullopt;
  return metaFromJson(json);
}

std::optional<ObjectInfo> ObjectStore::info(const std::string& key) const {
  const fs::path path = objectPath(key);
  std::error_code ec;
  // An object exists only when its bytes are a regular file and its metadata reads; bytes without
  // metadata stay invisible.
  if (!isRegularFile(path)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  auto meta = readMeta(key);
  if (ec || !meta) return std::nullopt;
  return ObjectInfo{key, std::move(*meta), size};
}

WriteOutcome ObjectStore::write(const std::string& key, std::string_view bytes, ObjectMeta& meta,
                                WriteMode mode) {
  const fs::path target = objectPath(key);
  // Random names let concurrent writes share the temporary folder without clashing.
  const fs::path tempData = temp_ / (randomHexToken(16) + ".data");
  const fs::path tempMeta = temp_ / (randomHexToken(16) + ".json");
  // The slow write and sync of the bytes happen before the lock is taken, so readers are not held
  // up by them.
  writeFileDurably(tempData, bytes);
  std::unique_lock lock(mutex_);
  std::error_code ec;
  const auto status = fs::symlink_status(target, ec);
  const bool exists = fs::exists(status);
  WriteOutcome outcome = WriteOutcome::Written;
  // A folder or symlink at the target makes it unusable as an object.
  if (exists && !fs::is_regular_file(status)) {
    outcome = WriteOutcome::KeyConflict;
  } else if (exists && mode == WriteMode::CreateOnly) {
    outcome = WriteOutcome::AlreadyExists;
  } else if (!exists && mode == WriteMode::Replace) {
    outcome = WriteOutcome::Missing;
  } else {
    // An overwrite keeps the earlier id and creation time. If the earlier metadata cannot be read,
    // the object gets a new id and its creation time becomes now.
    const auto previous = exists ? readMeta(key) : std::nullopt;
    meta.updatedMicros = nowMicros();
    meta.id = previous ? previous->id : randomUuid();
    meta.createdMicros = previous ? previous->createdMicros : meta.updatedMicros;
    writeFileDurably(tempMeta, metaToJson(meta).dump());
    // The bytes are renamed before the metadata, and the metadata is not moved if the bytes fail.
    // Because info needs both, the object stays hidden until its metadata lands.
    if (!moveIntoPlace(tempData, target) || !moveIntoPlace(tempMeta, metaPath(key))) {
      outcome = WriteOutcome::KeyConflict;
    }
  }
  // After a successful write the temporary files are already renamed, so these removals just set
  // `ec`; after a refusal they clean up.
  lock.unlock();
  fs::remove(tempData, ec);
  fs::remove(tempMeta, ec);
  return outcome;
}

std::optional<StoredObject> ObjectStore::read(const std::string& key) const {
  // Shared, so reads run together but never overlap write's check-and-rename block.
  std::shared_lock lock(mutex_);
  if (!isRegularFile(objectPath(key))) return std::nullopt;
  auto bytes = readFile(objectPath(key));
  auto meta = readMeta(key);
  if (!bytes || !meta) return std::nullopt;
  return StoredObject{std::move(*meta), std::move(*bytes)};
}

std::vector<FolderEntry> ObjectStore::list(const std::string& folder) const {
  std::shared_lock lock(mutex_);
  const fs::path path = folder.empty() ? objects_ : objectPath(folder);
  std::vector<FolderEntry> entries;
  if (!isFolder(path)) return entries;
  for (const auto& entry : fs::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    // Subfolders become entries with no object, and files whose metadata does not read are left
    // out.
    if (isFolder(entry.path())) {
      entries.push_back({std::move(name), std::nullopt});
    } else if (auto object = info(childKey(folder, name))) {
      entries.push_back({std::move(name), std::move(object)});
    }
  }
  return entries;
}

std::optional<ObjectInfo> ObjectStore::remove(const std::string& key) {
  std::unique_lock lock(mutex_);
  // Takes the exclusive lock first, so the existence check and the removal happen as one step; a
  // folder or missing key returns nothing.
  auto removed = info(key);
  if (!removed) return std::nullopt;
  fs::remove(objectPath(key));
  std::error_code ec;
  fs::remove(metaPath(key), ec);  // a stray metadata file is harmless: nothing reads it alone
  removeEmptyFoldersAbove(objectPath(key).parent_path());
  return removed;
}

size_t ObjectStore::removeFolder(const std::string& folder) {
  // An empty folder would resolve to the bucket root itself.
  if (folder.empty()) throw std::invalid_argument("refusing to remove a whole bucket");
  std::unique_lock lock(mutex_);
  const fs::path path = objectPath(folder);
  if (!isFolder(path)) return 0;
  std::vector<std::string> keys;
  // All keys are gathered first and only then removed, so the directory walk does not see its own
  // deletions.
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    if (isRegularFile(entry.path())) {
      // Rebuilds each key from the folder and the relative path: folder "u1" and file u1/a/b.webm
      // give "u1/a/b.webm", whose metadata path is then found from its hash.
      keys.push_back(childKey(folder, fs::relative(entry.path(), path).generic_string()));
    }
  }
  std::error_code ec;
  for (const auto& key : keys) {
    fs::remove(objectPath(key));
    fs::remove(metaPath(key), ec);
  }
  // Clears the remaining subfolders and any entry that is not a regular file.
  fs::remove_all(path);
  removeEmptyFoldersAbove(path.parent_path());
  return keys.size();
}

// Folders exist only to hold objects: one emptied by a removal goes too, up to the bucket.
void ObjectStore::removeEmptyFoldersAbove(const fs::path& path) {
  std::error_code ec;
  // Walks upward but stops at the bucket, or at any path no longer than it. It also ends at the
  // first folder that is not empty or that fails to go.
  for (fs::path folder = path;
       folder != objects_ && folder.native().size() > objects_.native().size();
       folder = folder.parent_path()) {
    if (!fs::is_empty(folder, ec) || ec || !fs::remove(folder, ec)) return;
  }
}

}  // namespace quill::server
