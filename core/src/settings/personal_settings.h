// PersonalSettings reads and writes the signed-in user's AI settings and colour themes directly
// on the backend (no local copy: they only make sense online): whether each provider key is
// set (a key is written, never read back: the backend keeps it sealed), the preferred model and
// fallback, and the `user_themes` rows (at most one active). Setting or removing a key records
// the user activity and refreshes the profile the header shows. Every call fails at once with
// kOffline while the backend is known to be out of reach. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

#include "account/account_service.h"
#include "backend/backend_client.h"
#include "env/clock.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class PersonalSettings {
 public:
  PersonalSettings(BackendClient& backend, AccountService& account, const Clock& clock)
      : backend_(backend), account_(account), clock_(clock) {}

  // {ai_credits, openai, anthropic, google}: the credits and whether each key is set.
  boost::asio::awaitable<Result<json>> getAiKeys();
  // Sets (or with nullopt removes) the provider's key; "openai", "anthropic" or "google".
  boost::asio::awaitable<Result<json>> setAiKey(std::string provider,
                                                std::optional<std::string> key);
  // {ai_model_preference, ai_fallback_enabled}, the defaults when the profile has none.
  boost::asio::awaitable<Result<json>> getAiModel();
  boost::asio::awaitable<Result<json>> setAiModel(std::string model, bool fallback);

  // The user's themes, newest first.
  boost::asio::awaitable<Result<json>> listThemes();
  // Creates (no id) or renames and recolours a theme; a name the user already has fails with
  // kConstraint "Un thème avec ce nom existe déjà".
  boost::asio::awaitable<Result<json>> saveTheme(std::optional<std::string> id, std::string name,
                                                 json colours);
  // Makes this theme the only active one; the themes after.
  boost::asio::awaitable<Result<json>> activateTheme(std::string id);
  boost::asio::awaitable<Result<void>> deleteTheme(std::string id);

 private:
  Result<std::string> signedInUser() const;
  boost::asio::awaitable<Result<json>> profileColumns(std::string columns);

  BackendClient& backend_;
  AccountService& account_;
  const Clock& clock_;
};

}  // namespace quill
