// appendJsonString (see json_text.h): plain ASCII is copied as it is; anything that needs
// escaping goes through nlohmann::json's printer.
#include "util/json_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quill::server {

void appendJsonString(std::string& out, std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x20 && byte < 0x80 && ch != '"' && ch != '\\';
  });
  if (!plain) {
    out += nlohmann::json(std::string(text))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace quill::server
