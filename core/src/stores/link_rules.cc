// Link maps (see link_rules.h). Any thread.
#include "stores/link_rules.h"

#include <algorithm>

#include "stores/record_helpers.h"

namespace quill {

// Rows with an empty left id or a right id outside `allowed` are skipped. Duplicates are kept
// once, in first-seen order. For example, (n1,f1), (n1,f2), (n1,f1) with allowed {f1} gives {n1:
// [f1]}.
std::map<std::string, json> linkMap(const std::vector<json>& links, const std::string& left,
                                    const std::string& right,
                                    const std::set<std::string>& allowed) {
  std::map<std::string, json> map;
  for (const auto& link : links) {
    std::string from = textOf(link, left);
    std::string to = textOf(link, right);
    if (from.empty() || !allowed.count(to)) continue;
    json& list = map[from];
    if (list.is_null()) list = json::array();
    if (std::find(list.begin(), list.end(), to) == list.end()) list.push_back(to);
  }
  return map;
}

}  // namespace quill
