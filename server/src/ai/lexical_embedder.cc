// Hashed lexical embeddings (see lexical_embedder.h).
#include "ai/lexical_embedder.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ai/lexical_text.h"

namespace quill::server::ai {
namespace {

constexpr float kStemWeight = 1.0f;
constexpr float kPairWeight = 0.5f;
constexpr float kGramWeight = 0.25f;

uint64_t fnv1a(std::string_view text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// A feature's weight (by kind) and how often the text holds it.
struct Feature {
  float weight = 0;
  int count = 0;
};
using Features = std::unordered_map<std::string, Feature>;

void add(Features& features, std::string name, float weight) {
  Feature& feature = features[std::move(name)];
  feature.weight = weight;
  ++feature.count;
}

// Accent-folded grams of 3 to 5 bytes of the word between boundary marks ("<equipe>").
void addGrams(Features& features, const std::string& word) {
  std::string marked = "<" + foldAccents(word) + ">";
  if (marked.size() < 6) return;  // words of fewer than four letters add no grams
  for (size_t length = 3; length <= 5; ++length) {
    for (size_t at = 0; at + length <= marked.size(); ++at) {
      add(features, "g:" + marked.substr(at, length), kGramWeight);
    }
  }
}

}  // namespace

std::vector<float> lexicalEmbedding(std::string_view text) {
  Features features;
  std::string previous;
  for (const std::string& word : wordsOf(text)) {
    if (isStopWord(word)) continue;
    std::string stem = stemOf(word);
    add(features, "s:" + stem, kStemWeight);
    if (!previous.empty()) add(features, "p:" + previous + "_" + stem, kPairWeight);
    addGrams(features, word);
    previous = std::move(stem);
  }
  std::vector<float> vector(kEmbeddingDimensions, 0.0f);
  for (const auto& [name, feature] : features) {
    uint64_t hash = fnv1a(name);
    float sign = (hash >> 40) & 1 ? -1.0f : 1.0f;
    // Log frequency: a word said ten times does not outweigh ten different words.
    vector[hash % kEmbeddingDimensions] +=
        sign * feature.weight * (1.0f + std::log(float(feature.count)));
  }
  double norm = 0;
  for (float value : vector) norm += double(value) * value;
  if (norm > 0) {
    float scale = float(1.0 / std::sqrt(norm));
    for (float& value : vector) value *= scale;
  }
  return vector;
}

float cosineSimilarity(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double dot = 0, normA = 0, normB = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    dot += double(a[i]) * b[i];
    normA += double(a[i]) * a[i];
    normB += double(b[i]) * b[i];
  }
  if (normA == 0 || normB == 0) return 0;
  return float(dot / std::sqrt(normA * normB));
}

}  // namespace quill::server::ai
