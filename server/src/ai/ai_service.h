// AiService answers the AI endpoints /api/ai/note-command, /api/ai/generate-subtasks,
// /api/ai/suggest-prompts and /api/ai/prioritize-tasks (POST) and /api/ai/stats (GET) for a
// signed-in caller only (the gateway's key and a valid access token). A caller holding an own
// provider key (sealed in the profile) is answered by that provider's remote model, the
// preferred one first and the others as fallback (model_choice.h), and spends no credit;
// anyone else by the built-in offline provider, each answer spending one of the caller's
// `ai_credits` (kept by the server; a caller without a profile row gets one with the sign-up
// credits) in one write transaction with its usage row, so two calls never spend the same
// credit. The same request
// within a day is answered from the cache, free (`fromCache` true). Out of credits or past the
// daily limit: 429; a refused request spends nothing. Errors carry their French text in both
// `error` and `message`. Called on worker threads.
#pragma once

#include <optional>
#include <string_view>

#include "ai/model_choice.h"
#include "ai/remote/chat_providers.h"
#include "auth/caller.h"
#include "db/storage.h"
#include "http/message.h"
#include "secrets/secret_box.h"

namespace quill::server {

struct AiSettings {
  int64_t dailyLimit = 100;  // answers per user and UTC day, cached ones not counted
  ai::ProviderEndpoints endpoints;
};

class AiService {
 public:
  AiService(Storage& storage, Keys keys, AiSettings settings, SecretBox secrets);

  // Answers a request whose path is /api/ai/ + `endpoint`; nothing for an unknown endpoint.
  std::optional<Response> handle(const Request& request, std::string_view endpoint);

 private:
  Response answer(const Caller& caller, std::string_view endpoint, const Request& request);
  Response stats(const Caller& caller);
  ai::UserAiSettings userSettings(const std::string& userId);

  Storage& storage_;
  Keys keys_;
  AiSettings settings_;
  SecretBox secrets_;
};

}  // namespace quill::server
