// The flat vector index against a plain scan: the same best matches in the same order, with
// replaced and removed vectors, the threshold and the key filter applied.
#include "ai/vector_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace quill::server::ai {
namespace {

std::vector<float> unitVector(std::mt19937& random, size_t size) {
  std::normal_distribution<float> normal;
  std::vector<float> v(size);
  float norm = 0;
  for (auto& x : v) {
    x = normal(random);
    norm += x * x;
  }
  for (auto& x : v) x /= std::sqrt(norm);
  return v;
}

TEST(VectorIndexTest, FindsWhatAPlainScanFinds) {
  std::mt19937 random(7);
  constexpr size_t kSize = 37;  // not a multiple of the unrolled width
  VectorIndex index(kSize);
  std::map<std::string, std::vector<float>> truth;
  for (int i = 0; i < 300; ++i) {
    const std::string key = (i % 2 ? "note:" : "task:") + std::to_string(i);
    truth[key] = unitVector(random, kSize);
    index.put(key, truth[key]);
  }
  for (int i = 0; i < 300; i += 7) {  // replaced and removed entries
    const std::string key = (i % 2 ? "note:" : "task:") + std::to_string(i);
    if (i % 14 == 0) {
      index.remove(key);
      truth.erase(key);
    } else {
      truth[key] = unitVector(random, kSize);
      index.put(key, truth[key]);
    }
  }
  index.put("wrong-size", std::vector<float>(3, 1.0f));
  EXPECT_EQ(index.size(), truth.size());

  const auto query = unitVector(random, kSize);
  std::vector<std::pair<float, std::string>> expected;
  for (const auto& [key, v] : truth) {
    float dot = 0;
    for (size_t d = 0; d < kSize; ++d) dot += v[d] * query[d];
    if (dot >= 0.05f && key.starts_with("note:")) expected.emplace_back(dot, key);
  }
  std::sort(expected.rbegin(), expected.rend());
  expected.resize(std::min<size_t>(expected.size(), 12));

  const auto found = index.nearest(query, 12, 0.05f,
                                   [](std::string_view key) { return key.starts_with("note:"); });
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].key, expected[i].second);
    EXPECT_NEAR(found[i].score, expected[i].first, 1e-5);
  }
  EXPECT_TRUE(index.nearest(std::vector<float>(5, 1.0f), 3, 0).empty());  // wrong size
}

}  // namespace
}  // namespace quill::server::ai
