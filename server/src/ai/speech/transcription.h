// The "transcribe" endpoint of the AI service: the request (a multipart form whose part
// `audio` holds the recording, and an optional part `language`, "fr" by default), the built-in
// answer (English only, recognised offline; any other language is refused with a French
// message asking for a provider) and the answer of an OpenAI-compatible provider
// (`POST <base>/audio/transcriptions`, any language). Answers {text, segments, language}.
// Worker threads.
#pragma once

#include <string>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include "ai/offline_provider.h"
#include "ai/remote/chat_providers.h"
#include "ai/remote/remote_answers.h"
#include "http/message.h"

namespace quill::server::ai {

inline constexpr size_t kMaxRecordingBytes = 15 * 1024 * 1024;  // under the HTTP body limit

struct TranscriptionRequest {
  std::string audio;     // the recording's bytes
  std::string fileName;  // as sent, "audio.webm" when none
  std::string language;  // "fr", "en", ...
  // What identifies the request for the answer cache: {audio: SHA-256 hex, language}.
  json cacheKey;
};

tl::expected<TranscriptionRequest, AiRefusal> transcriptionRequestOf(const Request& request);
tl::expected<json, AiRefusal> offlineTranscription(const TranscriptionRequest& request);
// Only OpenAI-compatible providers transcribe; the others answer 422.
tl::expected<RemoteAnswer, AiRefusal> remoteTranscription(const ProviderEndpoints& endpoints,
                                                          const RemoteModel& model,
                                                          const TranscriptionRequest& request);

}  // namespace quill::server::ai
