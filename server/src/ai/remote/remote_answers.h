// The AI endpoints answered by a remote chat model: each endpoint's request becomes a French
// instruction and the user's text, and the model's output is read back into the same answer
// shapes the built-in provider gives (a text result; tasks, sub-tasks, prompts and rankings as
// JSON objects whose entries are checked: unknown priorities, categories or task ids and empty
// titles are dropped). An output with nothing usable is a 502. Pure apart from `chat`; any
// thread.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>
#include <tl/expected.hpp>

#include "ai/offline_provider.h"
#include "ai/remote/chat_providers.h"

namespace quill::server::ai {

using ChatCall = std::function<tl::expected<ChatAnswer, ProviderFailure>(
    const std::string& system, const std::string& user, bool wantJson)>;

struct RemoteAnswer {
  json answer;  // without the usage fields
  int64_t tokens = 0;
};

tl::expected<RemoteAnswer, AiRefusal> remoteAnswer(std::string_view endpoint, const json& request,
                                                   std::chrono::year_month_day today,
                                                   const ChatCall& chat);

}  // namespace quill::server::ai
