// URL decoding for incoming requests: splitting a target into its path and ordered query
// parameters, percent-decoded (common::percentDecode, '+' as space in the query; a malformed
// escape refuses the target). Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "http/message.h"

namespace quill::server {

struct Target {
  std::string path;
  QueryParams query;
};

// Splits "/rest/v1/notes?select=*&id=eq.1" into its decoded path and parameters.
std::optional<Target> parseTarget(std::string_view target);

}  // namespace quill::server
