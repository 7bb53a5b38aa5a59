// VectorIndex keeps unit vectors of one size in one contiguous block and finds the ones nearest
// to a query by dot product (the cosine of unit vectors): the scores of the keys a filter
// accepts in one pass over the block, then the best `count` above a threshold. Exact
// (no approximation): fit for the tens of thousands of items one user has. Not thread-safe:
// its owner guards it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quill::server::ai {

class VectorIndex {
 public:
  explicit VectorIndex(size_t dimensions) : dimensions_(dimensions) {}

  size_t dimensions() const { return dimensions_; }
  size_t size() const { return keys_.size(); }

  // Adds or replaces the vector under `key`; a vector of another size is ignored.
  void put(const std::string& key, std::span<const float> vector);
  void remove(const std::string& key);

  struct Match {
    std::string key;
    float score;
  };
  // The best `count` vectors scoring at least `threshold` whose key `accept` takes (all when
  // empty), best first; ties keep no particular order.
  std::vector<Match> nearest(std::span<const float> query, size_t count, float threshold,
                             const std::function<bool(std::string_view)>& accept = {}) const;

 private:
  size_t dimensions_;
  std::vector<float> values_;  // size() rows of dimensions_ floats
  std::vector<std::string> keys_;
  std::unordered_map<std::string, size_t> rowOf_;
};

// The dot product of two spans of the same size, written so the compiler vectorises it.
float dotProduct(const float* a, const float* b, size_t size);

}  // namespace quill::server::ai
