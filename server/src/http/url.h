// URL decoding for incoming requests: percent-decoding (with '+' as space in query strings)
// and splitting a target into path and ordered query parameters. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/message.h"

namespace quill::server {

// Decodes %XX escapes; '+' becomes a space when `plusIsSpace`. Nothing for a malformed escape.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

struct Target {
  std::string path;
  QueryParams query;
};

// Splits "/rest/v1/notes?select=*&id=eq.1" into its decoded path and parameters.
std::optional<Target> parseTarget(std::string_view target);

}  // namespace quill::server
