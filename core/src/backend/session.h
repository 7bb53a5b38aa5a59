// The signed-in session and where it is kept between runs: the desktop keyring when one
// answers, else an owner-only file of the workspace's data folder (see SecretStore). The code
// verifier of a sign-up waiting for its confirmation link is kept beside it. Tokens and the
// verifier are never logged. Used on the event loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "backend/secret_store.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

struct Session {
  std::string accessToken;
  std::string refreshToken;
  int64_t expiresAt = 0;  // Unix seconds
  json user;              // the backend's user record

  std::string userId() const;
  // What may leave the core: {user, expires_at}; tokens stay inside.
  json publicView() const;
};

// A GoTrue session body → Session, when it has access_token, refresh_token and expires_in
// (expires_at computed from `nowSeconds` when the body has none).
std::optional<Session> sessionFromBody(const json& body, int64_t nowSeconds);

class SessionStore {
 public:
  // The session of the workspace whose data folder is `dataDir`.
  explicit SessionStore(std::filesystem::path dataDir);

  // The stored session, or nullopt when none is stored or it is unreadable or damaged.
  std::optional<Session> load();
  // Replaces the stored session (a file is replaced atomically).
  Result<void> save(const Session& session);
  // Forgets the stored session; succeeds when none was stored.
  Result<void> remove();

  // The PKCE code verifier of the last sign-up, or nullopt when none waits for its link.
  std::optional<std::string> loadCodeVerifier();
  Result<void> saveCodeVerifier(const std::string& verifier);
  Result<void> removeCodeVerifier();

 private:
  SecretStore secrets_;
};

}  // namespace quill
