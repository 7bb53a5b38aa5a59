// Link rows as the maps stores publish (a note id -> its folder ids). Pure; any thread.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

// link rows -> {left id: [right ids in table order, each once]}, keeping only rights in `allowed`.
std::map<std::string, json> linkMap(const std::vector<json>& links, const std::string& left,
                                    const std::string& right, const std::set<std::string>& allowed);

}  // namespace quill
