// URL decoding (see url.h).
#include "http/url.h"

#include "quill/common/encoding.h"

namespace quill::server {

// The path is decoded without '+' handling, so "+" stays literal there. Returns nothing if the
// path or any query key or value holds a malformed escape.
std::optional<Target> parseTarget(std::string_view target) {
  Target result;
  const size_t question = target.find('?');
  auto path = common::percentDecode(target.substr(0, question));
  if (!path) return std::nullopt;
  result.path = std::move(*path);
  if (question == std::string_view::npos) return result;
  std::string_view rest = target.substr(question + 1);
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    // Empty pieces from "&&" or a trailing "&" are skipped, so "?a=1&&b" gives two parameters.
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    auto key = common::percentDecode(pair.substr(0, eq), {.plusIsSpace = true});
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c"; "?flag" gives ("flag",
    // "").
    auto value = common::percentDecode(eq == std::string_view::npos ? "" : pair.substr(eq + 1),
                                       {.plusIsSpace = true});
    if (!key || !value) return std::nullopt;
    result.query.emplace_back(std::move(*key), std::move(*value));
  }
  return result;
}

}  // namespace quill::server
