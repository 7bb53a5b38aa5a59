// How a request path becomes bundle keys, and which MIME type a served file gets.
// Shared by the desktop's app:// scheme and the web edition's HTTP server. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::host {

// Decodes "%XY" escapes; a "%" not followed by two hex digits stays as it is. Invalid UTF-8
// in the result is replaced by U+FFFD.
std::string percentDecode(std::string_view path);

// The keys to try, in order, for a request path (without query): the key itself, key + ".html",
// key + "/index.html", then "/index.html" (no key twice). "" and "/" give "/index.html" first.
std::vector<std::string> candidateKeys(std::string_view requestPath);

// The MIME type of a file: a known file signature in `head` (its first bytes) wins unless the
// path ends with ".svg"; otherwise the extension decides; anything unknown is text/html.
std::string mimeTypeFor(std::string_view path, std::string_view head);

}  // namespace quill::host
