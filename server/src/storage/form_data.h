// multipart/form-data bodies as clients send uploads from a Blob, File or FormData: the
// boundary from the Content-Type header and the parts (name, file name, content type, bytes),
// with the CRLF delimiter rules of RFC 2046 / RFC 7578. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace quill::server {

struct FormPart {
  std::string name;                     // the Content-Disposition name ("" is allowed)
  std::optional<std::string> fileName;  // present when the part carries a file name
  std::string contentType;              // empty when the part names none
  std::string_view bytes;               // points into the parsed body
};

// True for "multipart/form-data" (any case, with or without parameters).
bool isFormData(std::string_view contentType);

// The boundary parameter of a multipart Content-Type (quoted or not, 1 to 70 characters).
std::optional<std::string> formDataBoundary(std::string_view contentType);

// The parts of `body` in order; the error names what is malformed (no opening or closing
// delimiter, a part without a form-data name, a header line without a colon).
tl::expected<std::vector<FormPart>, std::string> parseFormData(std::string_view body,
                                                               std::string_view boundary);

}  // namespace quill::server
