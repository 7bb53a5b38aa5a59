// SecretStore keeps a workspace's secrets (the session, a sign-up's code verifier): in the
// desktop keyring when a Secret Service answers on the session bus, else in owner-only (0600)
// files of the data folder. A file, when present, is newer than the keyring's copy (a keyring
// write removes it; an empty file records an erase the keyring has not seen), so a secret kept
// while no keyring answered moves into the keyring once one does. Values are never logged.
// Event loop only; every keyring wait is bounded.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "backend/keyring.h"
#include "quill/error.h"

namespace quill {

// One secret: its name (also its file name in the data folder) and its label in the keyring.
struct SecretSlot {
  std::string name;
  std::string label;
};

class SecretStore {
 public:
  // Longest wait for the keyring in one call; past it the data folder's files are used.
  static constexpr std::chrono::milliseconds kKeyringDeadline{2000};

  explicit SecretStore(std::filesystem::path dataDir,
                       std::chrono::milliseconds keyringDeadline = kKeyringDeadline);

  // The secret, or nullopt when none is kept or it cannot be read.
  std::optional<std::string> read(const SecretSlot& slot);
  // Keeps a non-empty `value`; fails only when neither the keyring nor the file can take it.
  Result<void> write(const SecretSlot& slot, const std::string& value);
  // Forgets the secret in both places; succeeds when nothing was kept.
  Result<void> erase(const SecretSlot& slot);
  // True when the keyring answers (the next write goes there).
  bool inKeyring();

 private:
  std::filesystem::path fileOf(const SecretSlot& slot) const;
  keyring::ItemKey keyOf(const SecretSlot& slot) const;
  // Puts the file's value (empty: an erase) into the keyring, then removes the file.
  void moveToKeyring(const SecretSlot& slot, const std::string& value);

  std::filesystem::path dataDir_;
  std::string folderKey_;
  std::chrono::milliseconds deadline_;
};

}  // namespace quill
