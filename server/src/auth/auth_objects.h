// The auth service's wire objects: the User JSON, the access-token claims and the Session JSON
// returned by sign-up, sign-in and refresh. Pure functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "db/storage.h"

namespace quill::server {

constexpr int64_t kAccessTokenSeconds = 3600;

nlohmann::json userJson(const UserRecord& user);
// A user object for an address that is already registered: a fresh id and no identities, so
// the answer does not reveal the account.
nlohmann::json decoyUserJson(const std::string& email);

struct IssuedSession {
  std::string sessionId;
  std::string refreshToken;
};

// Session JSON with a newly signed access token for the user and session.
nlohmann::json sessionJson(const UserRecord& user, const IssuedSession& issued,
                           const std::string& jwtSecret, int64_t nowSeconds);

}  // namespace quill::server
