// Minisign signatures (Ed25519, checked with libsodium): the release-signing public key as the
// settings give it and the signature that comes with a downloaded release. Both the prehashed
// form ("ED": BLAKE2b-512 of the file) and the legacy one ("Ed": the file itself) are accepted;
// the trusted comment's global signature is checked too. Pure apart from libsodium.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quill/error.h"

namespace quill::updater {

struct MinisignPublicKey {
  std::array<uint8_t, 8> keyId{};
  std::array<uint8_t, 32> key{};
};

// Accepts the text of a minisign public key file (comment line, key line), that text encoded
// in base64 (the form the settings keep), or the key line alone.
Result<MinisignPublicKey> parsePublicKey(std::string_view setting);

// Checks `signature` (the text of a .minisig file, or that text in base64) over `content`.
// Returns the trusted comment on success.
Result<std::string> verifySignature(const MinisignPublicKey& key, std::string_view signature,
                                    std::string_view content);

// Standard base64 decoding (padding required); nothing when malformed.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace quill::updater
