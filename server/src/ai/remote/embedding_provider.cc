// Remote embeddings (see embedding_provider.h). Worker threads.
#include "ai/remote/embedding_provider.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ai/lexical_embedder.h"
#include "ai/remote/json_post.h"

namespace quill::server::ai {

// Sends every text in one request. Each returned vector is placed by its "index" field, not by its
// position in the array, and is scaled to unit length.
tl::expected<std::vector<std::vector<float>>, ProviderFailure> embedTexts(
    const ProviderEndpoints& endpoints, const std::string& key,
    const std::vector<std::string>& texts) {
  using nlohmann::json;
  // The requested dimension count is the one the built-in embedder uses, so remote and local
  // vectors can share an index.
  const json body = {{"model", kRemoteEmbeddingModel},
                     {"input", texts},
                     {"dimensions", kEmbeddingDimensions}};
  const JsonReply reply = postJson(endpoints.openAiBaseUrl + "/embeddings",
                                   {"Authorization: Bearer " + key}, body.dump(),
                                   endpoints.timeout);
  if (reply.status < 200 || reply.status >= 300) {
    return tl::unexpected(providerFailure("openai", reply.status, reply.failure));
  }
  // A single failure value is shared by every shape check below, so any deviation yields the same
  // 502.
  const ProviderFailure unreadable{
      502, "Le fournisseur OpenAI a répondu des vecteurs illisibles ou d'une autre taille que " +
               std::to_string(kEmbeddingDimensions) + "."};
  const json answer = json::parse(reply.body, nullptr, false);
  // The number of returned items must equal the number of texts. With no texts at all, an empty
  // "data" array passes and the result is an empty list.
  if (!answer.is_object() || !answer.value("data", json()).is_array() ||
      answer["data"].size() != texts.size()) {
    return tl::unexpected(unreadable);
  }
  // Slots are created up front so each index can write into its own slot whatever the order of the
  // items.
  std::vector<std::vector<float>> vectors(texts.size());
  for (const auto& entry : answer["data"]) {
    const json index = entry.value("index", json());
    const json values = entry.value("embedding", json());
    // The index must be an unsigned integer within range, and the vector must have exactly the
    // requested length; otherwise the whole batch is refused.
    if (!index.is_number_unsigned() || index.get<size_t>() >= texts.size() || !values.is_array() ||
        values.size() != size_t(kEmbeddingDimensions)) {
      return tl::unexpected(unreadable);
    }
    // A repeated index appends a second vector into the same slot; the check after the loop
    // catches this through the slot left empty.
    std::vector<float>& vector = vectors[index.get<size_t>()];
    // The squared norm is accumulated in double to limit rounding error across all components.
    double norm = 0;
    for (const auto& value : values) {
      // One non-numeric component rejects the whole batch.
      if (!value.is_number()) return tl::unexpected(unreadable);
      vector.push_back(value.get<float>());
      norm += double(vector.back()) * vector.back();
    }
    // An all-zero vector is left unscaled to avoid dividing by zero. Otherwise each component is
    // divided by the norm: [3, 4] has norm 5 and becomes [0.6, 0.8].
    if (norm > 0) {
      for (float& x : vector) x = float(x / std::sqrt(norm));
    }
  }
  // Counts match and every index is in range, so an empty slot can only mean that some other index
  // appeared twice.
  for (const auto& vector : vectors) {
    if (vector.empty()) return tl::unexpected(unreadable);  // an index given twice
  }
  return vectors;
}

}  // namespace quill::server::ai
