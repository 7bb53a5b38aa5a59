// Argon2id password hashing (see passwords.h).
#include "auth/passwords.h"

#include <sodium.h>

#include <stdexcept>

#include "util/random.h"

namespace quill::server {

// Argon2id with libsodium's interactive limits. The encoded string carries its own salt and
// parameters, so verifyPassword needs nothing else.
std::string hashPassword(const std::string& password) {
  ensureSodium();
  char encoded[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(encoded, password.data(), password.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  // crypto_pwhash_str_alg NUL-terminates encoded, so the string ends at that terminator.
  return encoded;
}

bool verifyPassword(const std::string& password, const std::string& encodedHash) {
  ensureSodium();
  return crypto_pwhash_str_verify(encodedHash.c_str(), password.data(), password.size()) == 0;
}

void verifyAgainstDecoy(const std::string& password) {
  // The decoy hash is computed once, on first call, from a random password. Initialisation of a
  // function-local static is thread-safe in C++. The verification result is discarded because only
  // the time spent matters.
  static const std::string decoy = hashPassword(randomHexToken(16));
  verifyPassword(password, decoy);
}

}  // namespace quill::server
