// SecretBox seals the secret columns (users' AI provider keys) before they reach storage and
// opens them for the server's own use: XChaCha20-Poly1305 under the server's column key, each
// value bound to the user and column it belongs to. The key is derived from
// QUILL_SECRET_COLUMNS_KEY or from DATA_DIR/secret-columns-key (generated once, mode 0600).
// Immutable after construction; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quill::server {

class SecretBox {
 public:
  // Derives the 32-byte key from `secret` (any text of at least 32 characters).
  explicit SecretBox(std::string_view secret);

  // The sealed text of `plain`, bound to `context`; a fresh nonce each time.
  std::string seal(std::string_view plain, std::string_view context) const;
  // The plain text, or nullopt when `sealed` is malformed, forged or bound to another context.
  std::optional<std::string> open(std::string_view sealed, std::string_view context) const;

 private:
  std::string key_;
};

// The box of this server: the key text of QUILL_SECRET_COLUMNS_KEY when set, else the one kept
// in `dataDir`/secret-columns-key. Throws std::runtime_error when neither can be had.
SecretBox loadSecretBox(const std::filesystem::path& dataDir);

}  // namespace quill::server
