// Key ordering shared by index lookups with several values and by sortByField.
// Pure functions, any thread.
#include "localdb/key_order.h"

#include <algorithm>
#include <string>

namespace quill::localdb {
namespace {

int kindRank(const json& value) {
  if (value.is_number()) return 0;
  if (value.is_string()) return 1;
  if (value.is_array()) return 2;
  return 3;  // not a key
}

template <class T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int compareTuples(const json& a, const json& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i)
    if (int order = compareKeys(a[i], b[i]); order != 0) return order;
  return threeWay(a.size(), b.size());
}

}  // namespace

int compareKeys(const json& a, const json& b) {
  const int rankA = kindRank(a), rankB = kindRank(b);
  if (rankA != rankB) return threeWay(rankA, rankB);
  switch (rankA) {
    case 0: return threeWay(a.get<double>(), b.get<double>());
    case 1: return threeWay(a.get_ref<const std::string&>(), b.get_ref<const std::string&>());
    case 2: return compareTuples(a, b);
    default: return 0;
  }
}

}  // namespace quill::localdb
