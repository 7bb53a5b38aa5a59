// The object an upload carries: the raw request body with its Content-Type and Cache-Control
// headers, or the file part of a multipart/form-data body with the part's content type (a
// "contentType" field wins) and "max-age=<cacheControl field>". Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "http/message.h"

namespace quill::server {

struct UploadBody {
  std::string_view bytes;  // points into the request body
  std::string contentType;
  std::string cacheControl;
};

// The storage error response (400 malformed, 413 over `maxBytes`) when the body cannot be stored.
tl::expected<UploadBody, Response> readUploadBody(const Request& request, size_t maxBytes);

}  // namespace quill::server
