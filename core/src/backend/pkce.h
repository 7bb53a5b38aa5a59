// PKCE (proof key for code exchange) values of the e-mail confirmation flow: a fresh code
// verifier and its S256 challenge. Pure apart from the random source; any thread.
#pragma once

#include <string>

namespace quill {

// 32 random bytes, base64url without padding (43 characters).
std::string newCodeVerifier();
// base64url(SHA-256(verifier)) without padding: the "s256" challenge.
std::string codeChallengeOf(const std::string& verifier);

}  // namespace quill
