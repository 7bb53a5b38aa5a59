// Form URL encoding of query parameters (see url_encoding.h). Pure functions; any thread.
#include "backend/url_encoding.h"

#include "quill/common/encoding.h"

namespace quill {

std::string formUrlEncode(std::string_view text) {
  return common::percentEncode(text, {.unreserved = "*-._", .spaceAsPlus = true});
}

std::string encodeQuery(const std::vector<std::pair<std::string, std::string>>& params) {
  std::string out;
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    out += formUrlEncode(key) + '=' + formUrlEncode(value);
  }
  return out;
}

}  // namespace quill
