// Which remote models answer a user: the models the settings page offers (id, provider, the
// name the provider's API knows), and the chain tried in order: the preferred model when the
// user holds a key for its provider, then (when fallback is on, or when the preferred
// provider has no key) the default model of every other provider the user holds a key for. An
// empty chain means the built-in provider, paid with credits. Pure; any thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ai/remote/chat_providers.h"

namespace quill::server::ai {

struct UserAiSettings {
  std::string preferredModel = "gpt-4-turbo";
  bool fallbackEnabled = true;
  std::map<std::string, std::string> keys;  // provider -> the user's key (set ones only)
};

std::vector<RemoteModel> modelChain(const UserAiSettings& settings);

// The profile column holding each provider's key.
const std::map<std::string, std::string>& providerKeyColumns();

}  // namespace quill::server::ai
