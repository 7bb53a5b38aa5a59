// On-disk bucket (see object_store.h): atomic writes through a temporary folder beside the
// bucket and fsync before rename. Worker threads; guarded by the store's shared mutex.
#include "storage/object_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "util/random.h"

namespace quill::server {
namespace {

namespace fs = std::filesystem;

void writeFileDurably(const fs::path& path, const std::string& bytes) {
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

std::optional<std::string> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Moves a finished temporary file into place, creating the folders of its key.
bool moveIntoPlace(const fs::path& temp, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return false;
  fs::rename(temp, target, ec);
  return !ec;
}

nlohmann::json metaToJson(const ObjectMeta& meta) {
  return {{"content_type", meta.contentType},
          {"cache_control", meta.cacheControl},
          {"etag", meta.etag},
          {"modified", meta.modifiedSeconds}};
}

}  // namespace

ObjectStore::ObjectStore(fs::path root, std::string bucket)
    : objects_(root / bucket), metas_(root / ".meta" / bucket), temp_(root / ".tmp") {
  fs::create_directories(objects_);
  fs::create_directories(metas_);
  fs::create_directories(temp_);
}

fs::path ObjectStore::objectPath(const std::string& key) const { return objects_ / key; }

fs::path ObjectStore::metaPath(const std::string& key) const {
  return metas_ / (sha256Hex(key) + ".json");  // flat: no key can collide with another's folder
}

WriteOutcome ObjectStore::write(const std::string& key, const std::string& bytes,
                                const ObjectMeta& meta, WriteMode mode) {
  const fs::path target = objectPath(key);
  const fs::path tempData = temp_ / (randomHexToken(16) + ".data");
  const fs::path tempMeta = temp_ / (randomHexToken(16) + ".json");
  writeFileDurably(tempData, bytes);
  writeFileDurably(tempMeta, metaToJson(meta).dump());
  std::unique_lock lock(mutex_);
  std::error_code ec;
  const auto status = fs::symlink_status(target, ec);
  const bool exists = fs::exists(status);
  WriteOutcome outcome = WriteOutcome::Written;
  if (exists && !fs::is_regular_file(status)) {
    outcome = WriteOutcome::KeyConflict;
  } else if (exists && mode == WriteMode::CreateOnly) {
    outcome = WriteOutcome::AlreadyExists;
  } else if (!exists && mode == WriteMode::Replace) {
    outcome = WriteOutcome::Missing;
  } else if (!moveIntoPlace(tempData, target) || !moveIntoPlace(tempMeta, metaPath(key))) {
    outcome = WriteOutcome::KeyConflict;
  }
  lock.unlock();
  fs::remove(tempData, ec);
  fs::remove(tempMeta, ec);
  return outcome;
}

std::optional<StoredObject> ObjectStore::read(const std::string& key) const {
  std::shared_lock lock(mutex_);
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(objectPath(key), ec))) return std::nullopt;
  auto bytes = readFile(objectPath(key));
  auto metaText = readFile(metaPath(key));
  if (!bytes || !metaText) return std::nullopt;
  const auto meta = nlohmann::json::parse(*metaText, nullptr, false);
  if (!meta.is_object()) return std::nullopt;
  StoredObject object;
  object.bytes = std::move(*bytes);
  object.meta.contentType = meta.value("content_type", "application/octet-stream");
  object.meta.cacheControl = meta.value("cache_control", "no-cache");
  object.meta.etag = meta.value("etag", "");
  object.meta.modifiedSeconds = meta.value("modified", int64_t{0});
  return object;
}

}  // namespace quill::server
