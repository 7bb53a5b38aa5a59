// multipart/form-data parsing for uploads (see form_data.h). Parts are views into the request
// body, so a large file is never copied here. Pure; any thread.
#include "storage/form_data.h"

#include <utility>

#include "storage/header_text.h"

namespace quill::server {
namespace {

constexpr std::string_view kCrlf = "\r\n";
// formDataBoundary refuses any boundary longer than this.
constexpr size_t kMaxBoundary = 70;

using Params = std::vector<std::pair<std::string, std::string>>;  // lower-case names

// Reads a quoted string starting at text[at] == '"'; backslash escapes the next character.
std::string readQuoted(std::string_view text, size_t& at) {
  std::string value;
  // Starts just past the opening quote. A backslash keeps the next character literally, so "a\"b"
  // reads as a"b. A backslash at the very end is kept as is.
  for (++at; at < text.size() && text[at] != '"'; ++at) {
    if (text[at] == '\\' && at + 1 < text.size()) ++at;
    value += text[at];
  }
  // Leaves `at` just past the closing quote. An unterminated string stops at the end of the text.
  if (at < text.size()) ++at;  // the closing quote
  return value;
}

// "type; a=1; b=\"x;y\"" → the parameters after the first ';' (names lower-cased).
Params headerParams(std::string_view value) {
  // For `form-data; name="f"; filename="a;b"` this gives (name, f) and (filename, a;b). A quoted
  // ';' does not split, because readQuoted moves `at` past the value before the next ';' is
  // searched for.
  Params params;
  size_t at = value.find(';');
  while (at != std::string_view::npos && at < value.size()) {
    ++at;
    const size_t equals = value.find('=', at);
    // A segment without '=' ends parsing, so it and every parameter after it are dropped.
    if (equals == std::string_view::npos) break;
    std::string name = lowerAscii(trimSpaces(value.substr(at, equals - at)));
    at = equals + 1;
    while (at < value.size() && value[at] == ' ') ++at;
    std::string parameter;
    if (at < value.size() && value[at] == '"') {
      parameter = readQuoted(value, at);
    } else {
      const size_t end = std::min(value.find(';', at), value.size());
      parameter = std::string(trimSpaces(value.substr(at, end - at)));
      at = end;
    }
    params.emplace_back(std::move(name), std::move(parameter));
    // After a quoted value, anything between the closing quote and the next ';' is skipped.
    at = value.find(';', at);
  }
  return params;
}

// The first match wins when a name repeats. Names were stored lower-cased, so callers must pass
// lower-case names.
std::optional<std::string> param(const Params& params, std::string_view name) {
  for (const auto& [key, value] : params) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Fills `part` from its header block (lines without the final empty one).
tl::expected<void, std::string> readPartHeaders(std::string_view block, FormPart& part) {
  // Records that a form-data Content-Disposition line was seen. A later such line overwrites the
  // name and file name.
  bool named = false;
  while (!block.empty()) {
    const size_t end = std::min(block.find(kCrlf), block.size());
    const std::string_view line = block.substr(0, end);
    // A last line without a CRLF consumes the rest of the block.
    block.remove_prefix(std::min(end + kCrlf.size(), block.size()));
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      return tl::unexpected<std::string>("header line without a colon");
    const std::string name = lowerAscii(trimSpaces(line.substr(0, colon)));
    const std::string_view value = trimSpaces(line.substr(colon + 1));
    // Content-Type is read from any header line, in any order; headers other than these two are
    // ignored.
    if (name == "content-type") part.contentType = std::string(value);
    if (name != "content-disposition") continue;
    // The disposition type before the first ';' is compared without regard to case.
    if (lowerAscii(trimSpaces(value.substr(0, value.find(';')))) != "form-data") {
      return tl::unexpected<std::string>("part is not form-data");
    }
    const Params params = headerParams(value);
    const auto partName = param(params, "name");
    if (!partName) return tl::unexpected<std::string>("form-data part without a name");
    part.name = *partName;
    part.fileName = param(params, "filename");
    named = true;
  }
  if (!named) return tl::unexpected<std::string>("part without a Content-Disposition header");
  return {};
}

}  // namespace

// Parameters after ';' are ignored, so "Multipart/Form-Data; boundary=x" gives true.
bool isFormData(std::string_view contentType) {
  const std::string_view type = trimSpaces(contentType.substr(0, contentType.find(';')));
  return lowerAscii(type) == "multipart/form-data";
}

// headerParams skips the media type, so the boundary may be quoted and may contain spaces or ';'.
// An empty value, or one over 70 characters, gives nullopt.
std::optional<std::string> formDataBoundary(std::string_view contentType) {
  auto boundary = param(headerParams(contentType), "boundary");
  if (!boundary || boundary->empty() || boundary->size() > kMaxBoundary) return std::nullopt;
  return boundary;
}

tl::expected<std::vector<FormPart>, std::string> parseFormData(std::string_view body,
                                                               std::string_view boundary) {
  // Each delimiter after the first includes the CRLF before "--". A part's bytes therefore end
  // just before it, and may contain CRLF or "--" as long as they do not form the whole delimiter.
  const std::string delimiter = "\r\n--" + std::string(boundary);
  // The first delimiter may open the body without a CRLF before it; a preamble is skipped.
  const std::string_view opening = std::string_view(delimiter).substr(kCrlf.size());
  // If the body opens with "--boundary", there is no preamble. Otherwise the first CRLF-preceded
  // delimiter is searched for, and everything before it is skipped.
  size_t at = opening.size();
  if (body.substr(0, opening.size()) != opening) {
    const size_t found = body.find(delimiter);
    if (found == std::string_view::npos) return tl::unexpected<std::string>("no opening boundary");
    at = found + delimiter.size();
  }
  std::vector<FormPart> parts;
  // "--" right after a delimiter closes the body, and any epilogue after it is ignored. A body
  // that ends without it fails the CRLF check, because substr at the end is empty.
  while (body.substr(at, 2) != "--") {
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;  // padding
    if (body.substr(at, 2) != kCrlf)
      return tl::unexpected<std::string>("boundary line not ended by CRLF");
    at += 2;
    // An empty header block (a CRLF right after the boundary line) puts the content two bytes
    // later. readPartHeaders then sees no lines and refuses the part for lacking a disposition.
    const size_t headersEnd = body.substr(at, 2) == kCrlf ? at : body.find("\r\n\r\n", at);
    if (headersEnd == std::string_view::npos)
      return tl::unexpected<std::string>("part headers not ended");
    FormPart part;
    if (auto ok = readPartHeaders(body.substr(at, headersEnd - at), part); !ok) {
      return tl::unexpected(ok.error());
    }
    const size_t content = headersEnd == at ? at + 2 : headersEnd + 4;
    // The search starts at the content, so the part ends at the first full CRLF--boundary after
    // it. In the test, bytes containing "\r\n--not-the-boundary" come through intact.
    const size_t next = body.find(delimiter, content);
    if (next == std::string_view::npos) return tl::unexpected<std::string>("no closing boundary");
    // A view into `body`, so the caller must keep the body alive as long as it uses the parts.
    part.bytes = body.substr(content, next - content);
    parts.push_back(std::move(part));
    at = next + delimiter.size();
  }
  return parts;
}

}  // namespace quill::server
