// The remote model chain (see model_choice.h).
#include "ai/model_choice.h"

#include <algorithm>

namespace quill::server::ai {
namespace {

// id is the name the settings store, provider is the key looked up in the user's keys, and apiName
// is the model name used for the provider's API.
struct ModelEntry {
  const char* id;
  const char* provider;
  const char* apiName;
};

// The first entry is the one used when the preferred id matches no entry.
constexpr ModelEntry kModels[] = {
    {"gpt-4-turbo", "openai", "gpt-4-turbo"},
    {"gpt-3.5-turbo", "openai", "gpt-3.5-turbo"},
    {"gpt-4o", "openai", "gpt-4o"},
    {"claude-3-opus", "anthropic", "claude-3-opus-20240229"},
    {"claude-3-sonnet", "anthropic", "claude-3-sonnet-20240229"},
    {"claude-3-haiku", "anthropic", "claude-3-haiku-20240307"},
    {"gemini-pro", "google", "gemini-pro"},
    {"gemini-flash", "google", "gemini-1.5-flash"},
};

// Each provider's default model, in the order providers are tried after the preferred one.
constexpr ModelEntry kDefaults[] = {
    {"gpt-4-turbo", "openai", "gpt-4-turbo"},
    {"claude-3-sonnet", "anthropic", "claude-3-sonnet-20240229"},
    {"gemini-flash", "google", "gemini-1.5-flash"},
};

}  // namespace

// Built once on first call and shared by every caller.
const std::map<std::string, std::string>& providerKeyColumns() {
  static const std::map<std::string, std::string> columns = {{"openai", "custom_api_key"},
                                                             {"anthropic", "anthropic_api_key"},
                                                             {"google", "google_api_key"}};
  return columns;
}

std::vector<RemoteModel> modelChain(const UserAiSettings& settings) {
  std::vector<RemoteModel> chain;
  const auto preferred = std::find_if(std::begin(kModels), std::end(kModels), [&](const auto& m) {
    return settings.preferredModel == m.id;
  });
  // An empty or unknown preferredModel falls back to the first model.
  const ModelEntry& first = preferred != std::end(kModels) ? *preferred : kModels[0];
  const auto key = settings.keys.find(first.provider);
  if (key != settings.keys.end()) chain.push_back({first.provider, first.apiName, key->second});
  // Stops here only when the preferred model was added and fallback is off; without a key for the
  // preferred provider, the other providers are still tried.
  if (!chain.empty() && !settings.fallbackEnabled) return chain;
  for (const auto& fallback : kDefaults) {
    // Skips the preferred model's provider even when a non-default model of that provider was
    // chosen, so each provider appears at most once.
    if (fallback.provider == std::string(first.provider)) continue;
    const auto other = settings.keys.find(fallback.provider);
    if (other != settings.keys.end())
      chain.push_back({fallback.provider, fallback.apiName, other->second});
  }
  return chain;
}

}  // namespace quill::server::ai
