// Upload bodies, raw or multipart (see upload_body.h). The file part is the one with a file
// name, or else the one named "" or "file". Pure; any thread.
#include "storage/upload_body.h"

#include <algorithm>
#include <optional>

#include "storage/form_data.h"
#include "storage/storage_errors.h"

namespace quill::server {
namespace {

// Used for a raw upload that arrives without a Content-Type header.
constexpr std::string_view kRawDefaultType = "text/plain;charset=UTF-8";
// Used when a multipart file part and its form fields give no type.
constexpr std::string_view kFileDefaultType = "application/octet-stream";
constexpr std::string_view kDefaultCacheControl = "no-cache";

// Stored values come back as response headers: no control characters may reach them.
bool headerSafe(std::string_view value) {
  // Tab is allowed, while other bytes below 0x20 and DEL are refused. The cast to unsigned char
  // keeps UTF-8 bytes at or above 0x80 from reading as negative and being refused.
  return std::none_of(value.begin(), value.end(), [](char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return (byte < 0x20 && ch != '\t') || byte == 0x7f;
  });
}

Response tooLarge() {
  return storageError(413, "EntityTooLarge", "Payload too large",
                      "The object exceeded the maximum allowed size");
}

// Parts with a file name are skipped, so a file part can never supply a field value.
const FormPart* findField(const std::vector<FormPart>& parts, std::string_view name) {
  for (const auto& part : parts) {
    if (part.name == name && !part.fileName) return &part;
  }
  return nullptr;
}

// Two passes: any part with a file name wins, wherever it sits; only without one does the first
// part named "" or "file" become the file.
const FormPart* findFile(const std::vector<FormPart>& parts) {
  for (const auto& part : parts) {
    if (part.fileName) return &part;
  }
  for (const auto& part : parts) {
    if (part.name.empty() || part.name == "file") return &part;
  }
  return nullptr;
}

tl::expected<UploadBody, Response> readFormData(const Request& request, std::string_view type) {
  const auto boundary = formDataBoundary(type);
  if (!boundary) return tl::unexpected(invalidRequest("The multipart body has no boundary"));
  auto parts = parseFormData(request.body, *boundary);
  if (!parts) return tl::unexpected(invalidRequest("Malformed multipart body: " + parts.error()));
  const FormPart* file = findFile(*parts);
  if (!file) return tl::unexpected(invalidRequest("The multipart body has no file part"));
  // The bytes view points into the request body through the part, so the body must outlive the
  // result.
  UploadBody upload{file->bytes, file->contentType, std::string(kDefaultCacheControl)};
  if (const FormPart* contentType = findField(*parts, "contentType")) {
    upload.contentType = std::string(contentType->bytes);
  }
  if (upload.contentType.empty()) upload.contentType = kFileDefaultType;
  if (const FormPart* cacheControl = findField(*parts, "cacheControl")) {
    // The field is appended as sent: "3600" becomes "max-age=3600".
    upload.cacheControl = "max-age=" + std::string(cacheControl->bytes);
  }
  return upload;
}

}  // namespace

tl::expected<UploadBody, Response> readUploadBody(const Request& request, size_t maxBytes) {
  // The raw reading is built first and replaced by the form reading only for multipart bodies, so
  // a multipart upload ignores the request's own Cache-Control.
  const std::string type = request.header("content-type").value_or(std::string(kRawDefaultType));
  tl::expected<UploadBody, Response> upload =
      UploadBody{request.body, type,
                 request.header("cache-control").value_or(std::string(kDefaultCacheControl))};
  if (isFormData(type)) upload = readFormData(request, type);
  if (!upload) return upload;
  // The limit applies to the extracted file bytes, not to the whole multipart body.
  if (upload->bytes.size() > maxBytes) return tl::unexpected(tooLarge());
  // Checked last so that values taken from form fields are vetted too.
  if (!headerSafe(upload->contentType) || !headerSafe(upload->cacheControl)) {
    return tl::unexpected(invalidRequest("Content type and cache control must be printable text"));
  }
  return upload;
}

}  // namespace quill::server
