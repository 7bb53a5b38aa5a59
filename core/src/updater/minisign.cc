// Minisign public keys and signatures (see minisign.h). Pure apart from libsodium.
#include "updater/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace quill::updater {
namespace {

// A key line of 56 base64 characters decodes to these 42 bytes: 0–1 algorithm, 2–9 key id, 10–41
// public key.
constexpr size_t kKeyBytes = 2 + 8 + 32;        // "Ed", key id, Ed25519 public key
constexpr size_t kSignatureBytes = 2 + 8 + 64;  // "Ed" or "ED", key id, Ed25519 signature
// The second significant line of a signature starts with this; the rest is the trusted comment.
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

Error refused(std::string message) { return Error{ErrorCode::kUpdate, std::move(message)}; }

// Trailing CR, LF and spaces go, but only spaces and LF are removed in front.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
  return text;
}

// Splits on LF and drops one CR per line; a final newline adds no empty line, but empty lines in
// between are kept. The views point into `text`, which must outlive them.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// The multi-line text itself, or the text a base64 setting stands for.
std::string unwrapped(std::string_view setting) {
  // A single line is decoded only when the result contains "untrusted comment:", so a bare base64
  // key or signature line is returned as it stands instead of being turned into bytes.
  setting = trim(setting);
  if (setting.find('\n') != std::string_view::npos) return std::string(setting);
  if (auto decoded = decodeBase64(setting);
      decoded && decoded->find("untrusted comment:") != std::string::npos) {
    return *decoded;
  }
  return std::string(setting);
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
  // libsodium must be initialised before use; calling this again is harmless.
  if (sodium_init() < 0) return std::nullopt;
  // An upper bound on the decoded size, e.g. 56 characters give room for 45 bytes and decode to
  // 42.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // The whole input must be consumed, so trailing characters or embedded whitespace make decoding
  // fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

Result<MinisignPublicKey> parsePublicKey(std::string_view setting) {
  const std::string text = unwrapped(setting);
  std::string_view keyLine;
  // The first non-empty line that is not a comment is the key; with none, the empty line decodes
  // to 0 bytes and is refused by the size check.
  for (std::string_view line : lines(text)) {
    if (!line.empty() && !line.starts_with("untrusted comment:")) {
      keyLine = trim(line);
      break;
    }
  }
  auto bytes = decodeBase64(keyLine);
  if (!bytes || bytes->size() != kKeyBytes || bytes->compare(0, 2, "Ed") != 0) {
    return tl::unexpected(refused("La clé publique de signature des mises à jour est invalide."));
  }
  MinisignPublicKey key;
  // Bytes 2–9 are the key id and 10–41 the Ed25519 key.
  std::copy_n(bytes->begin() + 2, 8, key.keyId.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

Result<std::string> verifySignature(const MinisignPublicKey& key, std::string_view signature,
                                    std::string_view content) {
  const std::string text = unwrapped(signature);
  std::vector<std::string_view> parts;
  // Untrusted comments are dropped and the remaining lines are taken by position.
  for (std::string_view line : lines(text)) {
    if (!line.starts_with("untrusted comment:")) parts.push_back(line);
  }
  // The signature line, the trusted comment, the global signature (in that order).
  if (parts.size() < 3 || !parts[1].starts_with(kTrustedPrefix)) {
    return tl::unexpected(refused("La signature de la mise à jour est illisible."));
  }
  auto signatureBytes = decodeBase64(trim(parts[0]));
  auto globalBytes = decodeBase64(trim(parts[2]));
  // The signature line must give 74 bytes (2 + 8 + 64) and the global signature exactly
  // crypto_sign_BYTES (64).
  if (!signatureBytes || signatureBytes->size() != kSignatureBytes || !globalBytes ||
      globalBytes->size() != crypto_sign_BYTES) {
    return tl::unexpected(refused("La signature de la mise à jour est illisible."));
  }
  const std::string_view algorithm = std::string_view(*signatureBytes).substr(0, 2);
  if (algorithm != "Ed" && algorithm != "ED") {
    return tl::unexpected(refused("La signature de la mise à jour utilise un format inconnu."));
  }
  // Compared byte by byte, with the char cast to uint8_t so bytes of 0x80 and above match their
  // key-id values.
  if (!std::equal(key.keyId.begin(), key.keyId.end(), signatureBytes->begin() + 2,
                  [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })) {
    return tl::unexpected(
        refused("La mise à jour est signée par une autre clé que celle des versions officielles."));
  }
  const auto* sig = reinterpret_cast<const unsigned char*>(signatureBytes->data() + 10);
  bool valid = false;
  // "ED" signs the unkeyed 64-byte BLAKE2b hash of the file, "Ed" the file bytes themselves.
  if (algorithm == "ED") {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest,
                       reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                       nullptr, 0);
    valid = crypto_sign_verify_detached(sig, digest, sizeof digest, key.key.data()) == 0;
  } else {
    valid = crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(content.data()),
                                        content.size(), key.key.data()) == 0;
  }
  if (!valid) {
    return tl::unexpected(
        refused("La signature ne correspond pas au fichier téléchargé : mise à jour refusée."));
  }
  // The trusted comment is signed together with the file's signature.
  const std::string_view comment = parts[1].substr(kTrustedPrefix.size());
  // Bytes 10–73 are the file's signature; the trusted comment's bytes follow them in the message
  // the global signature covers, so the returned comment is authenticated.
  std::string signedComment(signatureBytes->data() + 10, 64);
  signedComment += comment;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(globalBytes->data()),
                                  reinterpret_cast<const unsigned char*>(signedComment.data()),
                                  signedComment.size(), key.key.data()) != 0) {
    return tl::unexpected(refused("Le commentaire signé de la mise à jour a été modifié."));
  }
  return std::string(comment);
}

}  // namespace quill::updater
