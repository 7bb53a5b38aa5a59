// The signed-in session and where it is kept between runs. The session file lives in the
// Workspace's data folder with mode 0600 (owner only); tokens are never logged.
// Used on the event loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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

class SessionFile {
 public:
  explicit SessionFile(std::filesystem::path file);
  // The stored session, or nullopt when none is stored or the file is unreadable or damaged.
  std::optional<Session> load() const;
  // Replaces the stored session atomically (temp file with mode 0600, then rename).
  Result<void> save(const Session& session) const;
  Result<void> remove() const;

 private:
  std::filesystem::path file_;
};

}  // namespace quill
