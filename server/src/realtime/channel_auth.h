// Who a channel speaks for: the access token of a join (or a later access_token push) checked
// the way the REST layer checks bearers (HS256 only, signature, exp, role). Pure; any thread.
#pragma once

#include <cstdint>
#include <string>

#include <tl/expected.hpp>

#include "auth/caller.h"

namespace quill::server {

struct ChannelIdentity {
  std::string userId;     // "" for the anonymous role
  int64_t expiresAt = 0;  // seconds since the epoch; 0: the anonymous key, no expiry applies
};

// A missing token or the anon key is the anonymous role. Fails with the join error's reason,
// e.g. "InvalidJWTToken: Token has expired 12 seconds ago".
tl::expected<ChannelIdentity, std::string> checkAccessToken(const std::string& token,
                                                            const Keys& keys, int64_t nowSeconds);

// False once a user's token has expired: the channel then receives no more rows.
bool identityValid(const ChannelIdentity& identity, int64_t nowSeconds);

}  // namespace quill::server
