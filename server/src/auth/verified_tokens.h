// VerifiedTokens: access tokens whose signature was already checked, with the claims the
// server uses, so a client sending the same token on every request pays the HMAC check and
// the claims parse once. Keyed by the whole token text (the signing secret never changes while
// the server runs); expiry is still checked on every use by the caller. Bounded; any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace quill::server {

struct TokenClaims {
  std::string role;
  std::string subject;
  std::string sessionId;
  std::string email;
  double expiresAt = 0;  // the exp claim, seconds since the epoch
};

class VerifiedTokens {
 public:
  explicit VerifiedTokens(size_t capacity = 10000) : capacity_(capacity) {}

  std::optional<TokenClaims> find(const std::string& token);
  void remember(const std::string& token, TokenClaims claims);

 private:
  size_t capacity_;
  std::mutex mutex_;
  std::unordered_map<std::string, TokenClaims> byToken_;
};

}  // namespace quill::server
