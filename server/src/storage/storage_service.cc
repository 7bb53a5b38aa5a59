// /storage/v1 routes (see storage_service.h). Errors use the storage error body: the HTTP status
// is 400 for every client error and the real status is the "statusCode" string. Worker threads.
#include "storage/storage_service.h"

#include <ctime>
#include <optional>
#include <string>

#include "storage/object_path.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

constexpr std::string_view kPublicPrefix = "/object/public/";
constexpr std::string_view kAuthenticatedPrefix = "/object/authenticated/";
constexpr std::string_view kObjectPrefix = "/object/";
constexpr std::string_view kRlsMessage = "new row violates row-level security policy";

Response storageError(int status, std::string_view code, std::string_view error,
                      std::string_view message) {
  return Response::json(status >= 500 ? status : 400, {{"statusCode", std::to_string(status)},
                                                       {"code", code},
                                                       {"error", error},
                                                       {"message", message}});
}

Response accessDenied(std::string_view message) {
  return storageError(403, "AccessDenied", "Unauthorized", message);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

struct ObjectAddress {
  std::string bucket;
  std::optional<std::string> key;  // nothing: the path was refused
};

ObjectAddress splitAddress(std::string_view bucketPath) {
  const size_t slash = bucketPath.find('/');
  ObjectAddress address;
  address.bucket = std::string(bucketPath.substr(0, slash));
  if (slash != std::string_view::npos) address.key = normalizeObjectKey(bucketPath.substr(slash + 1));
  return address;
}

std::string httpDate(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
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
    if (byte >= 0x20 && byte != 0x7f && ch != '"' && ch != '\\') safe += ch;
  }
  return safe;
}

// The caller of a write or an authenticated read, or the storage error that refuses it.
std::optional<Response> refuseCaller(const tl::expected<Caller, CallerFailure>& caller) {
  if (!caller) {
    if (caller.error().kind == CallerFailure::Kind::BadToken) {
      return accessDenied(caller.error().reason);
    }
    return apiKeyFailureResponse(caller.error());
  }
  if (!caller->authenticated) return accessDenied(kRlsMessage);
  return std::nullopt;
}

Response objectResponse(const Request& request, const StoredObject& object, std::string_view key) {
  Response response;
  response.status = 200;
  response.body = object.bytes;
  response.setHeader("Content-Type", object.meta.contentType);
  response.setHeader("Cache-Control", object.meta.cacheControl);
  response.setHeader("ETag", object.meta.etag);
  response.setHeader("Last-Modified", httpDate(object.meta.modifiedSeconds));
  response.setHeader("Accept-Ranges", "bytes");
  if (const auto download = request.param("download")) {
    const std::string name =
        safeFileName(download->empty() ? key.substr(key.rfind('/') + 1) : *download);
    response.setHeader("Content-Disposition", "attachment; filename=\"" + name + "\"");
  }
  return response;
}

}  // namespace

StorageService::StorageService(const std::filesystem::path& storageRoot, Keys keys,
                               size_t maxObjectBytes)
    : voiceNotes_(storageRoot, std::string(kVoiceNotesBucket)),
      keys_(std::move(keys)),
      maxObjectBytes_(maxObjectBytes) {}

Response StorageService::handle(const Request& request, std::string_view route) {
  const bool reading = request.method == "GET" || request.method == "HEAD";
  if (reading && startsWith(route, kPublicPrefix)) {
    return download(request, route.substr(kPublicPrefix.size()), false);
  }
  if (reading && startsWith(route, kAuthenticatedPrefix)) {
    return download(request, route.substr(kAuthenticatedPrefix.size()), true);
  }
  if (startsWith(route, kObjectPrefix)) {
    const std::string_view bucketPath = route.substr(kObjectPrefix.size());
    if (reading) return download(request, bucketPath, true);
    if (request.method == "POST") return upload(request, bucketPath, false);
    if (request.method == "PUT") return upload(request, bucketPath, true);
  }
  return storageError(404, "NotFound", "not_found", "Route not found");
}

Response StorageService::upload(const Request& request, std::string_view bucketPath,
                                bool replaceOnly) {
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  if (auto refusal = refuseCaller(caller)) return *refusal;
  const ObjectAddress address = splitAddress(bucketPath);
  if (address.bucket != kVoiceNotesBucket) {
    return storageError(404, "NoSuchBucket", "Bucket not found", "Bucket not found");
  }
  if (!address.key) {
    return storageError(400, "InvalidKey", "Invalid Input", "Invalid key: " + std::string(bucketPath));
  }
  if (keyOwnerPrefix(*address.key) != caller->userId) return accessDenied(kRlsMessage);
  if (request.body.size() > maxObjectBytes_) {
    return storageError(413, "EntityTooLarge", "Payload too large",
                        "The object exceeded the maximum allowed size");
  }
  const std::string contentType = request.header("content-type").value_or("text/plain;charset=UTF-8");
  if (startsWith(contentType, "multipart/")) {
    return storageError(415, "InvalidMimeType", "invalid_mime_type",
                        "mime type " + contentType + " is not supported");
  }
  const ObjectMeta meta{contentType, request.header("cache-control").value_or("no-cache"),
                        "\"" + sha256Hex(request.body) + "\"", nowSeconds()};
  const bool upsert = request.header("x-upsert").value_or("false") == "true";
  const WriteMode mode = replaceOnly ? WriteMode::Replace
                         : upsert    ? WriteMode::CreateOrReplace
                                     : WriteMode::CreateOnly;
  switch (voiceNotes_.write(*address.key, request.body, meta, mode)) {
    case WriteOutcome::Written:
      return Response::json(200, {{"Id", randomUuid()},
                                  {"Key", std::string(kVoiceNotesBucket) + "/" + *address.key}});
    case WriteOutcome::AlreadyExists:
      return storageError(409, "ResourceAlreadyExists", "Duplicate", "The resource already exists");
    case WriteOutcome::Missing:
      return storageError(404, "NoSuchKey", "not_found", "Object not found");
    case WriteOutcome::KeyConflict:
      break;
  }
  return storageError(409, "InvalidKey", "Invalid Input",
                      "The key conflicts with an existing object or folder: " + *address.key);
}

Response StorageService::download(const Request& request, std::string_view bucketPath,
                                  bool needsCaller) {
  if (needsCaller) {
    if (auto refusal = refuseCaller(resolveCaller(request, keys_, nowSeconds()))) return *refusal;
  }
  const ObjectAddress address = splitAddress(bucketPath);
  if (address.bucket != kVoiceNotesBucket) {
    return storageError(404, "NoSuchBucket", "Bucket not found", "Bucket not found");
  }
  const auto object = address.key ? voiceNotes_.read(*address.key) : std::nullopt;
  if (!object) return storageError(404, "NoSuchKey", "not_found", "Object not found");
  return objectResponse(request, *object, *address.key);
}

}  // namespace quill::server
