// Benchmark of semantic search's two costs: "nearest" finds the 20 best of N unit vectors of 384
// dimensions with the server's index (keys, kind filter, threshold), next to "brute force", the
// least work the same answer needs (one raw matrix, the same unrolled dot product, a bounded
// heap, no keys); their ratio is the index's overhead. "embed" makes the vector of a 200-word
// French note (indexing throughput: items per second).
// Run: build/bench/semantic_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "ai/lexical_embedder.h"
#include "ai/vector_index.h"

namespace {

using quill::server::ai::dotProduct;
using quill::server::ai::kEmbeddingDimensions;
using quill::server::ai::VectorIndex;

constexpr size_t kDims = kEmbeddingDimensions;

std::vector<float> unitVectors(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> normal;
  std::vector<float> values(count * kDims);
  for (size_t row = 0; row < count; ++row) {
    float norm = 0;
    for (size_t d = 0; d < kDims; ++d) {
      float x = normal(random);
      values[row * kDims + d] = x;
      norm += x * x;
    }
    for (size_t d = 0; d < kDims; ++d) values[row * kDims + d] /= std::sqrt(norm);
  }
  return values;
}

void BM_Nearest(benchmark::State& state) {
  const size_t count = size_t(state.range(0));
  const auto values = unitVectors(count, 1);
  VectorIndex index(kDims);
  for (size_t row = 0; row < count; ++row) {
    index.put((row % 2 ? "note:" : "task:") + std::to_string(row),
              std::span<const float>(values.data() + row * kDims, kDims));
  }
  const auto query = unitVectors(1, 2);
  for (auto _ : state) {
    auto found = index.nearest(query, 20, -1.0f,
                               [](std::string_view key) { return key.starts_with("note:"); });
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_Nearest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BruteForce(benchmark::State& state) {
  const size_t count = size_t(state.range(0));
  const auto values = unitVectors(count, 1);
  const auto query = unitVectors(1, 2);
  for (auto _ : state) {
    // The 20 best odd rows (the same half the index's filter keeps), in a min-heap.
    std::priority_queue<std::pair<float, size_t>, std::vector<std::pair<float, size_t>>,
                        std::greater<>>
        best;
    for (size_t row = 1; row < count; row += 2) {
      const float score = dotProduct(query.data(), values.data() + row * kDims, kDims);
      if (best.size() < 20) {
        best.emplace(score, row);
      } else if (score > best.top().first) {
        best.pop();
        best.emplace(score, row);
      }
    }
    benchmark::DoNotOptimize(best);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Embed(benchmark::State& state) {
  std::string note = "Compte rendu de la réunion d'équipe\n\n";
  const char* words[] = {"budget",   "projet",    "équipe",    "livraison",  "client", "réunion",
                         "planning", "objectifs", "décisions", "prochaines", "étapes", "risques"};
  for (int i = 0; i < 200; ++i) note += std::string(words[i % 12]) + (i % 9 == 8 ? ". " : " ");
  for (auto _ : state) benchmark::DoNotOptimize(quill::server::ai::lexicalEmbedding(note));
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Embed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
