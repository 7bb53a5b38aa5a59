// PKCE checks for the e-mail confirmation flow: which code challenges a sign-up may carry, and
// whether a code verifier answers a stored challenge (S256 or plain). Pure; any thread.
#pragma once

#include <optional>
#include <string>

namespace quill::server {

// The normalised method ("s256" or "plain") when challenge and method are acceptable.
std::optional<std::string> acceptedChallengeMethod(const std::string& challenge,
                                                   const std::string& method);

bool verifierMatches(const std::string& verifier, const std::string& challenge,
                     const std::string& method);

}  // namespace quill::server
