// The offline provider's embeddings: a text becomes a 384-dimension vector of hashed lexical
// features (French stems, pairs of neighbouring stems, accent-folded character grams of 3 to 5
// letters), each weighted by its log frequency, the vector L2-normalised. Texts sharing stems
// (a paraphrase, "l'équipe" and "équipe") score high; texts with no word in common score near
// zero, synonyms included: this is lexical search, not meaning. Every vector is stored with the
// model id so vectors of different models are never compared. Pure; any thread.
#pragma once

#include <string_view>
#include <vector>

namespace quill::server::ai {

inline constexpr int kEmbeddingDimensions = 384;
inline constexpr const char* kLexicalModelId = "quill-lexical-fr-384-v1";

// The text's unit vector (all zeros for a text without content words).
std::vector<float> lexicalEmbedding(std::string_view text);

// The cosine of two vectors of the same size (their dot product when both are unit vectors);
// 0 when either is all zeros or the sizes differ.
float cosineSimilarity(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace quill::server::ai
