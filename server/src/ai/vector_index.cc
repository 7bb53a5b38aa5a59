// The flat vector index (see vector_index.h).
#include "ai/vector_index.h"

#include <algorithm>

namespace quill::server::ai {

// Full blocks of eight go to the eight sums and the remaining elements go to `total`. For size 37,
// four blocks cover elements 0–31 and elements 32–36 are added one by one. Because the additions
// happen in a different order, the result can differ from a straight sum in its last bits.
float dotProduct(const float* a, const float* b, size_t size) {
  // Eight independent sums let the compiler keep them in vector registers without reordering
  // one long chain of additions.
  float sums[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    for (size_t lane = 0; lane < 8; ++lane) sums[lane] += a[i + lane] * b[i + lane];
  }
  float total = 0;
  for (; i < size; ++i) total += a[i] * b[i];
  for (float sum : sums) total += sum;
  return total;
}

void VectorIndex::put(const std::string& key, std::span<const float> vector) {
  // A vector of the wrong size is dropped without notice.
  if (vector.size() != dimensions_) return;
  auto found = rowOf_.find(key);
  // A known key keeps its row and has its values overwritten in place.
  if (found != rowOf_.end()) {
    std::copy(vector.begin(), vector.end(), values_.begin() + found->second * dimensions_);
    return;
  }
  // The new row's index is the key count before the push, which keeps rowOf_, keys_ and the rows
  // of values_ in step.
  rowOf_.emplace(key, keys_.size());
  keys_.push_back(key);
  values_.insert(values_.end(), vector.begin(), vector.end());
}

// The last row is moved into the freed row, so row order changes and removal costs one row copy.
// An unknown key does nothing.
void VectorIndex::remove(const std::string& key) {
  auto found = rowOf_.find(key);
  if (found == rowOf_.end()) return;
  const size_t row = found->second;
  const size_t last = keys_.size() - 1;
  rowOf_.erase(found);
  if (row != last) {
    std::copy(values_.begin() + last * dimensions_, values_.begin() + (last + 1) * dimensions_,
              values_.begin() + row * dimensions_);
    keys_[row] = std::move(keys_[last]);
    // The moved key's entry must point to its new row, or later puts and removes would touch the
    // wrong row.
    rowOf_[keys_[row]] = row;
  }
  keys_.pop_back();
  values_.resize(last * dimensions_);
}

std::vector<VectorIndex::Match> VectorIndex::nearest(
    std::span<const float> query, size_t count, float threshold,
    const std::function<bool(std::string_view)>& accept) const {
  std::vector<std::pair<float, size_t>> scored;
  // A query of the wrong size or a count of 0 gives no matches.
  if (query.size() != dimensions_ || count == 0) return {};
  for (size_t row = 0; row < keys_.size(); ++row) {
    if (accept && !accept(keys_[row])) continue;  // cheaper than the dot product it saves
    const float score = dotProduct(query.data(), values_.data() + row * dimensions_, dimensions_);
    if (score >= threshold) scored.emplace_back(score, row);
  }
  // Only the best `kept` scores are ordered: with 500 scored and count 12, just 12 get sorted.
  const size_t kept = std::min(count, scored.size());
  std::partial_sort(scored.begin(), scored.begin() + kept, scored.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<Match> matches;
  matches.reserve(kept);
  for (size_t i = 0; i < kept; ++i) matches.push_back({keys_[scored[i].second], scored[i].first});
  return matches;
}

}  // namespace quill::server::ai
