// Download responses (see object_download.h). Pure; any thread.
#include "storage/object_download.h"

#include <ctime>
#include <string>

#include "storage/byte_range.h"
#include "storage/header_text.h"

namespace quill::server {
namespace {

std::string httpDate(int64_t micros) {
  const std::time_t time = static_cast<std::time_t>(micros / 1'000'000);
  std::tm parts{};
  ::gmtime_r(&time, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

// Keeps a download name to characters that cannot break out of the quoted header value.
std::string safeFileName(std::string_view name) {
  std::string safe;
  for (const char ch : name) {
    const auto byte = static_cast<unsigned char>(ch);
    // Drops control bytes, DEL, '"' and '\\'. Bytes 0x80 and above pass, so UTF-8 names keep their
    // letters.
    if (byte >= 0x20 && byte != 0x7f && ch != '"' && ch != '\\') safe += ch;
  }
  return safe;
}

std::string_view withoutWeakPrefix(std::string_view tag) {
  // Makes W/"x" and "x" compare equal, which is the weak comparison used for If-None-Match.
  return tag.substr(0, 2) == "W/" ? tag.substr(2) : tag;
}

// If-None-Match: "*" or a comma list of (possibly weak) entity tags, compared weakly.
bool matchesAnyTag(std::string_view header, std::string_view etag) {
  size_t start = 0;
  // `<=` lets an empty header, or a trailing comma, yield one empty tag. An empty tag matches
  // nothing, because the comparison is skipped when etag is empty.
  while (start <= header.size()) {
    const size_t comma = std::min(header.find(',', start), header.size());
    const std::string_view tag = trimSpaces(header.substr(start, comma - start));
    // For the header `W/"a", "b"` and the etag `"b"`, the second tag matches.
    if (tag == "*" || (!etag.empty() && withoutWeakPrefix(tag) == withoutWeakPrefix(etag))) {
      return true;
    }
    start = comma + 1;
  }
  return false;
}

void setObjectHeaders(Response& response, const Request& request, const ObjectMeta& meta,
                      std::string_view key) {
  response.setHeader("Content-Type", meta.contentType);
  response.setHeader("Cache-Control", meta.cacheControl);
  response.setHeader("ETag", meta.etag);
  response.setHeader("Last-Modified", httpDate(meta.updatedMicros));
  response.setHeader("Accept-Ranges", "bytes");
  // A download parameter, even an empty one, makes the response an attachment. When empty, the
  // name is the key's last segment, so "docs/a.pdf" gives "a.pdf"; a key with no '/' is used
  // whole.
  if (const auto download = request.param("download")) {
    const std::string name =
        safeFileName(download->empty() ? key.substr(key.rfind('/') + 1) : *download);
    response.setHeader("Content-Disposition", "attachment; filename=\"" + name + "\"");
  }
}

// The 304 repeats ETag, Cache-Control and Last-Modified but has no body and no Content-Type.
Response notModified(const ObjectMeta& meta) {
  Response response = Response::empty(304);
  response.setHeader("ETag", meta.etag);
  response.setHeader("Cache-Control", meta.cacheControl);
  response.setHeader("Last-Modified", httpDate(meta.updatedMicros));
  return response;
}

Response rangeNotSatisfiable(size_t size) {
  Response response = Response::json(416, {{"statusCode", "416"},
                                           {"code", "InvalidRange"},
                                           {"error", "invalid_range"},
                                           {"message", "The requested range is not satisfiable"}});
  response.setHeader("Content-Range", "bytes */" + std::to_string(size));
  response.setHeader("Accept-Ranges", "bytes");
  return response;
}

}  // namespace

// If-None-Match is checked before Range, so a matching tag gives 304 even when the range would be
// unsatisfiable.
Response downloadResponse(const Request& request, const StoredObject& object,
                          std::string_view key) {
  const auto ifNoneMatch = request.header("if-none-match");
  if (ifNoneMatch && matchesAnyTag(*ifNoneMatch, object.meta.etag)) return notModified(object.meta);
  const size_t size = object.bytes.size();
  const auto rangeHeader = request.header("range");
  // No Range header means the whole object.
  const ByteRange range = rangeHeader ? parseByteRange(*rangeHeader, size) : ByteRange{};
  if (range.kind == ByteRange::Kind::Unsatisfiable) return rangeNotSatisfiable(size);
  Response response;
  setObjectHeaders(response, request, object.meta, key);
  if (range.kind == ByteRange::Kind::Whole) {
    response.status = 200;
    response.body = object.bytes;
    return response;
  }
  response.status = 206;
  // parseByteRange already keeps last at or below size-1, so substr stays in bounds. For example,
  // 2-5 on 10 bytes sends 4 bytes with "bytes 2-5/10".
  response.body = object.bytes.substr(range.first, range.last - range.first + 1);
  response.setHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                          std::to_string(range.last) + "/" + std::to_string(size));
  return response;
}

}  // namespace quill::server
