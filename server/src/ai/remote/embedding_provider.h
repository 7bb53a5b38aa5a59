// Remote embeddings from an OpenAI-compatible API (POST <base>/embeddings, a user's own key):
// 384 dimensions are asked for, so the vectors sit beside the built-in ones in the same index
// shape; an answer of another size, or with a vector missing, is refused rather than stored.
// Vectors come back as unit vectors. Failures are mapped as the chat providers' are. Worker
// threads.
#pragma once

#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "ai/remote/chat_providers.h"

namespace quill::server::ai {

inline constexpr const char* kRemoteEmbeddingModel = "text-embedding-3-small";

tl::expected<std::vector<std::vector<float>>, ProviderFailure> embedTexts(
    const ProviderEndpoints& endpoints, const std::string& key,
    const std::vector<std::string>& texts);

}  // namespace quill::server::ai
