// AiService answers the AI endpoints /api/ai/note-command, /api/ai/generate-subtasks,
// /api/ai/suggest-prompts and /api/ai/prioritize-tasks (POST) for a signed-in caller only (the
// gateway's key and a valid access token): the built-in offline provider makes the answer, and each
// answer spends one of the caller's `ai_credits` (kept by the server; a caller without a profile
// row gets one with the sign-up credits) in one write transaction, so two calls never spend the
// same credit. Out of credits: 429; a refused request spends nothing. Errors carry their French
// text in both `error` and `message`. Called on worker threads.
#pragma once

#include <optional>
#include <string_view>

#include "auth/caller.h"
#include "db/storage.h"
#include "http/message.h"

namespace quill::server {

class AiService {
 public:
  AiService(Storage& storage, Keys keys);

  // Answers a request whose path is /api/ai/ + `endpoint`; nothing for an unknown endpoint.
  std::optional<Response> handle(const Request& request, std::string_view endpoint);

 private:
  Storage& storage_;
  Keys keys_;
};

}  // namespace quill::server
