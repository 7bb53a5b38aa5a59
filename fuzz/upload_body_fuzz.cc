// libFuzzer target for storage uploads: the input's first line is the Content-Type header, the
// rest the request body. The upload reader must hand back bytes inside the body and header
// values without control characters. For a multipart body with a plain boundary (RFC 2046
// characters), the parts written again as a body must parse to the same parts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "storage/form_data.h"
#include "storage/upload_body.h"

namespace quill::server {
namespace {

using fuzz::require;

// The size limit handed to readUploadBody: 1 << 20 is 1,048,576 bytes.
constexpr size_t kMaxUpload = 1 << 20;

// An empty view counts as inside wherever it points. Otherwise addresses are compared, so only a
// view into whole's own buffer passes, not an equal copy. For example, with whole at address 100
// and size 10, a part at 104 of size 6 ends at 110 and passes, while size 7 does not.
bool insideOf(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool headerSafe(std::string_view value) {
  for (char ch : value) {
    // The cast to unsigned char keeps bytes from 0x80 up out of the below-0x20 test, so UTF-8 text
    // passes.
    const auto byte = static_cast<unsigned char>(ch);
    if ((byte < 0x20 && ch != '\t') || byte == 0x7f) return false;
  }
  return true;
}

// Letters, digits and '()+_,-./:=? (and spaces, never last): a boundary no part can overlap.
bool plainBoundary(std::string_view boundary) {
  constexpr std::string_view kOthers = "'()+_,-./:=? ";
  for (char ch : boundary) {
    const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') ||
                       (ch >= 'A' && ch <= 'Z');
    if (!alnum && kOthers.find(ch) == std::string_view::npos) return false;
  }
  // back() is read without a guard, so the boundary must not be empty; checkFormData has already
  // required 1 to 70 characters.
  return boundary.back() != ' ';
}

// A quote or backslash gets a backslash before it, so a"b becomes "a\"b".
std::string quotedParameter(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// Each part is written as a delimiter line, its headers, a blank line, its bytes and CR LF. The
// body then ends with the closing delimiter and its trailing "--".
std::string formDataBody(const std::vector<FormPart>& parts, std::string_view boundary) {
  std::string body;
  for (const auto& part : parts) {
    body += "--" + std::string(boundary) +
            "\r\nContent-Disposition: form-data; name=" + quotedParameter(part.name);
    if (part.fileName) body += "; filename=" + quotedParameter(*part.fileName);
    body += "\r\n";
    // Content-Type is written only when the parsed part had one.
    if (!part.contentType.empty()) body += "Content-Type: " + part.contentType + "\r\n";
    body += "\r\n" + std::string(part.bytes) + "\r\n";
  }
  return body + "--" + std::string(boundary) + "--\r\n";
}

void checkFormData(std::string_view contentType, std::string_view body) {
  const auto boundary = formDataBoundary(contentType);
  if (!boundary) return;
  require(!boundary->empty() && boundary->size() <= 70, "a boundary has 1 to 70 characters");
  const auto parts = parseFormData(body, *boundary);
  if (!parts) return;
  // The delimiter starts with CR LF because a boundary only ends a part at the start of a line.
  const std::string delimiter = "\r\n--" + *boundary;
  for (const auto& part : *parts) {
    require(insideOf(part.bytes, body), "a part's bytes lie inside the body");
    require(part.bytes.find(delimiter) == std::string_view::npos,
            "a part's bytes never hold the delimiter");
  }
  // Rewriting is checked only for plain boundaries; other boundaries stop after the containment
  // checks.
  if (!plainBoundary(*boundary)) return;
  const std::string written = formDataBody(*parts, *boundary);
  const auto again = parseFormData(written, *boundary);
  // Equal counts are required first because the loop indexes both lists by the same i.
  require(again && again->size() == parts->size(), "parts written again parse");
  for (size_t i = 0; i < parts->size(); ++i) {
    const FormPart& a = (*parts)[i];
    const FormPart& b = (*again)[i];
    require(a.name == b.name && a.fileName == b.fileName && a.contentType == b.contentType &&
                a.bytes == b.bytes,
            "parts written again parse to themselves");
  }
}

}  // namespace
}  // namespace quill::server

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quill::server;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Only the first LF splits the input, so a header line ending in CR LF keeps its CR in the
  // Content-Type value.
  const size_t lineEnd = input.find('\n');
  if (lineEnd == std::string_view::npos) return 0;
  Request request;
  request.method = "POST";
  request.headers.emplace_back("content-type", std::string(input.substr(0, lineEnd)));
  request.body = std::string(input.substr(lineEnd + 1));

  checkFormData(*request.header("content-type"), request.body);
  const auto upload = readUploadBody(request, kMaxUpload);
  if (upload) {
    // request.body is the buffer the reader was given, so the bytes must point into it, not into a
    // copy.
    quill::fuzz::require(insideOf(upload->bytes, request.body), "the upload lies inside the body");
    quill::fuzz::require(headerSafe(upload->contentType) && headerSafe(upload->cacheControl),
                         "stored header values hold no control characters");
  } else {
    quill::fuzz::require(upload.error().status == 400, "a refused upload is a 400 response");
  }
  return 0;
}
