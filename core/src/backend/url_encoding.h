// Query-string encoding exactly as a browser's URLSearchParams writes it
// (application/x-www-form-urlencoded): letters, digits and * - . _ stay, space becomes "+",
// every other byte becomes %XX. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

std::string formUrlEncode(std::string_view text);
// "k1=v1&k2=v2" with keys and values encoded; pairs keep their order (repeated keys allowed).
std::string encodeQuery(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace quill
