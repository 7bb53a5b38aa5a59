// The three remote chat providers a user may hold a key for, each spoken in its public HTTP API
// at a base address the server is configured with: "openai" (any OpenAI-compatible server,
// a local model server included: POST <base>/chat/completions), "anthropic" (POST
// <base>/messages) and "google" (POST <base>/models/<model>:generateContent). Failures come
// back mapped: a refused key 401, the provider's request limit 429,
// anything else 502, each with a French message that never holds the key. Worker threads.
#pragma once

#include <chrono>
#include <string>
#include <tl/expected.hpp>
#include <vector>

namespace quill::server::ai {

struct ProviderEndpoints {
  std::string openAiBaseUrl = "https://api.openai.com/v1";
  std::string anthropicBaseUrl = "https://api.anthropic.com/v1";
  std::string geminiBaseUrl = "https://generativelanguage.googleapis.com/v1beta";
  std::chrono::seconds timeout{60};
};

// Who answers: the provider's id, the model name its API knows, the user's key.
struct RemoteModel {
  std::string provider;  // "openai", "anthropic", "google"
  std::string model;
  std::string key;
};

struct ProviderFailure {
  int status;  // 401, 429 or 502
  std::string message;
};

struct ChatAnswer {
  std::string text;
  int64_t tokens = 0;
};

// Asks for one answer to `system` + `user`; `wantJson` asks for a JSON object where the API
// offers it.
tl::expected<ChatAnswer, ProviderFailure> completeChat(const ProviderEndpoints& endpoints,
                                                       const RemoteModel& model,
                                                       const std::string& system,
                                                       const std::string& user, bool wantJson);

// The provider's display name ("OpenAI", "Anthropic Claude", "Google Gemini").
std::string providerName(const std::string& provider);

// The failure a provider's non-2xx answer (or no answer: status 0, with curl's reason) means.
ProviderFailure providerFailure(const std::string& provider, int status,
                                const std::string& unreachableReason);

}  // namespace quill::server::ai
