// Sealing of secret columns (see secret_box.h). Sealed text: "sealed:v1:" + base64 of
// nonce || ciphertext-with-tag.
#include "secrets/secret_box.h"

#include <sodium.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "secrets.h"

namespace quill::server {
namespace {

constexpr std::string_view kPrefix = "sealed:v1:";
constexpr std::string_view kKeyDomain = "quill secret columns v1";
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Views the text's characters as the unsigned bytes that the libsodium calls take.
const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// ENCODED_LEN counts the terminating NUL, so the string is sized for it and then cut by one.
std::string toBase64(const std::vector<unsigned char>& data) {
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data.data(), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text) {
  // The decoded bytes are never more than the encoded characters, so `text.size()` is always
  // enough and is trimmed to `length` afterwards. The null ignore set means any whitespace or
  // other stray character fails the decoding.
  std::vector<unsigned char> out(text.size());
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

}  // namespace

// sodium_init returns 1 when libsodium is already started, which is not an error, so many boxes
// can be built.
SecretBox::SecretBox(std::string_view secret) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  if (secret.size() < 32) throw std::runtime_error("the secret-column key is too short");
  key_.resize(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
  // The 32-byte key is a BLAKE2b hash of `secret`, keyed with the domain text, so the same secret
  // text used elsewhere, such as for signing, yields an unrelated key.
  crypto_generichash(reinterpret_cast<unsigned char*>(key_.data()), key_.size(), bytes(secret),
                     secret.size(), bytes(kKeyDomain), kKeyDomain.size());
}

std::string SecretBox::seal(std::string_view plain, std::string_view context) const {
  // Layout: 24-byte random nonce, then the ciphertext and its 16-byte tag. For "sk-live-123" that
  // is 24 + 11 + 16 = 51 bytes, 68 base64 characters, 78 with the prefix.
  std::vector<unsigned char> out(kNonceBytes + plain.size() + kTagBytes);
  randombytes_buf(out.data(), kNonceBytes);
  unsigned long long written = 0;
  // `context` is passed as associated data: it is not stored, but it is authenticated, so opening
  // with any other context fails.
  crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + kNonceBytes, &written, bytes(plain),
                                             plain.size(), bytes(context), context.size(), nullptr,
                                             out.data(), bytes(key_));
  out.resize(kNonceBytes + written);
  return std::string(kPrefix) + toBase64(out);
}

std::optional<std::string> SecretBox::open(std::string_view sealed,
                                           std::string_view context) const {
  // A shorter input gives a shorter substring, which cannot equal the prefix, so plain text and
  // short input are refused here.
  if (sealed.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const auto data = fromBase64(sealed.substr(kPrefix.size()));
  // 40 bytes (nonce plus tag) is the least a sealing can produce, which is exactly what an empty
  // plain text gives.
  if (!data || data->size() < kNonceBytes + kTagBytes) return std::nullopt;
  std::string plain(data->size() - kNonceBytes - kTagBytes, '\0');
  unsigned long long length = 0;
  // The tag check fails for a wrong key, a wrong context or any changed byte, and nothing is
  // returned in those cases.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()),
                                                 &length, nullptr, data->data() + kNonceBytes,
                                                 data->size() - kNonceBytes, bytes(context),
                                                 context.size(), data->data(), bytes(key_)) != 0) {
    return std::nullopt;
  }
  plain.resize(length);
  return plain;
}

SecretBox loadSecretBox(const std::filesystem::path& dataDir) {
  const char* fromEnvironment = std::getenv("QUILL_SECRET_COLUMNS_KEY");
  // A variable that is set but empty falls through to the key file.
  if (fromEnvironment && *fromEnvironment) return SecretBox(fromEnvironment);
  // A generated-once, owner-only secret file, like the signing secret.
  return SecretBox(loadOrCreateSecretFile(dataDir / "secret-columns-key"));
}

}  // namespace quill::server
