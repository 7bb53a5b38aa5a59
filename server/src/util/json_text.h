// Writing JSON text straight into a string, for the hot paths (row responses, request log
// lines) that would otherwise build a JSON value only to print it. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quill::server {

// `text` as a JSON string literal appended to `out` (invalid UTF-8 replaced).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace quill::server
