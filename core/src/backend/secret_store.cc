// Secrets in the keyring or in owner-only files of the data folder (see secret_store.h).
// Event loop only.
#include "backend/secret_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace quill {
namespace {

Result<void> writeOwnerOnly(const std::filesystem::path& file, const std::string& text) {
  // The 0600 mode only applies when the file is created, and then through the umask. fchmod below
  // sets it on an existing file too.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(ErrorCode::kSession, "cannot write " + file.filename().string());
  ::fchmod(fd, 0600);  // an older file with wider rights is narrowed as well
  size_t written = 0;
  // write() may take fewer bytes than offered, so it loops. It stops on an error or a zero return,
  // leaving written short.
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // fsync before success means the rename in replaceFile publishes data that is already on disk.
  bool complete = written == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!complete) return fail(ErrorCode::kSession, "cannot write " + file.filename().string());
  return {};
}

// Replaces the file atomically: a temporary owner-only file, then a rename.
Result<void> replaceFile(const std::filesystem::path& file, const std::string& text) {
  // The ".tmp" sibling sits in the same folder, so rename stays within one filesystem and replaces
  // the target in one step.
  auto temp = file;
  temp += ".tmp";
  if (auto written = writeOwnerOnly(temp, text); !written) return written;
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) return fail(ErrorCode::kSession, "cannot replace " + file.filename().string());
  return {};
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
  // A missing or unreadable file gives nullopt. An existing empty file gives "", which callers
  // read as an erase.
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Result<void> removeFile(const std::filesystem::path& file) {
  std::error_code ec;
  // A file that is already absent is not an error here: remove then reports false without setting
  // ec.
  std::filesystem::remove(file, ec);
  if (ec) return fail(ErrorCode::kSession, "cannot remove " + file.filename().string());
  return {};
}

std::optional<std::string> unlessErased(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

void logKeyringFailure(const Error& error) {
  std::cerr << "[Secrets] " << error.message << "; secrets stay in the data folder\n";
}

// Canonicalises the path so different spellings of one folder share keyring items. If that fails,
// it falls back to the absolute, lexically normalised path.
std::string folderKey(const std::filesystem::path& dataDir) {
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dataDir), ec);
  return (ec ? std::filesystem::absolute(dataDir).lexically_normal() : canonical).string();
}

}  // namespace

SecretStore::SecretStore(std::filesystem::path dataDir, std::chrono::milliseconds keyringDeadline)
    : dataDir_(std::move(dataDir)), folderKey_(folderKey(dataDir_)), deadline_(keyringDeadline) {}

std::filesystem::path SecretStore::fileOf(const SecretSlot& slot) const {
  return dataDir_ / slot.name;
}

keyring::ItemKey SecretStore::keyOf(const SecretSlot& slot) const {
  return keyring::ItemKey{folderKey_, slot.name};
}

bool SecretStore::inKeyring() { return keyring::usable(deadline_); }

std::optional<std::string> SecretStore::read(const SecretSlot& slot) {
  std::optional<std::string> fromFile = readFile(fileOf(slot));
  // The file is read first because, when present, it is newer than any keyring copy.
  if (!inKeyring()) return unlessErased(std::move(fromFile));
  if (fromFile) {
    // Migrates the file's value, including an empty erase marker, and still answers from the file,
    // even if the move fails.
    moveToKeyring(slot, *fromFile);
    return unlessErased(std::move(fromFile));
  }
  // Reached only when no file exists. A failed lookup is logged and reads as no secret.
  auto found = keyring::lookup(keyOf(slot), deadline_);
  if (!found) {
    logKeyringFailure(found.error());
    return std::nullopt;
  }
  return *found;
}

void SecretStore::moveToKeyring(const SecretSlot& slot, const std::string& value) {
  auto moved = value.empty() ? keyring::clear(keyOf(slot), deadline_)
                             : keyring::store(keyOf(slot), slot.label, value, deadline_);
  // The file is removed only after the keyring took its value. Otherwise it stays and the move is
  // retried on the next read.
  if (!moved) return logKeyringFailure(moved.error());
  if (auto removed = removeFile(fileOf(slot)); !removed) {
    std::cerr << "[Secrets] " << removed.error().message << "\n";
  }
}

Result<void> SecretStore::write(const SecretSlot& slot, const std::string& value) {
  if (inKeyring()) {
    // If the keyring stored the value but the file could not be removed, control falls through and
    // the file is overwritten with the same new value.
    auto stored = keyring::store(keyOf(slot), slot.label, value, deadline_);
    // The file must go as well, or its older value would win at the next read.
    if (stored && removeFile(fileOf(slot))) return {};
    if (!stored) logKeyringFailure(stored.error());
  }
  return replaceFile(fileOf(slot), value);
}

Result<void> SecretStore::erase(const SecretSlot& slot) {
  if (inKeyring()) {
    // The file is removed only once the keyring copy is gone. Otherwise an empty file is written
    // below.
    auto cleared = keyring::clear(keyOf(slot), deadline_);
    if (cleared) return removeFile(fileOf(slot));
    logKeyringFailure(cleared.error());
  }
  // The keyring may still hold a copy from a run where it answered: an empty file outranks it.
  return replaceFile(fileOf(slot), "");
}

}  // namespace quill
