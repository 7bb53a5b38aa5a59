// VerifiedTokens (see verified_tokens.h).
#include "auth/verified_tokens.h"

namespace quill::server {

// The claims are returned by value, copied while the lock is held. Expiry is not checked here.
std::optional<TokenClaims> VerifiedTokens::find(const std::string& token) {
  std::lock_guard lock(mutex_);
  const auto found = byToken_.find(token);
  if (found == byToken_.end()) return std::nullopt;
  return found->second;
}

void VerifiedTokens::remember(const std::string& token, TokenClaims claims) {
  std::lock_guard lock(mutex_);
  // When full, the whole map is dropped rather than one entry, so the size never exceeds capacity.
  if (byToken_.size() >= capacity_) byToken_.clear();  // tokens are short-lived; start over
  byToken_.insert_or_assign(token, std::move(claims));
}

}  // namespace quill::server
