// /storage/v1 routes (see storage_service.h): routing by method and path, who may do what, and
// the bucket and key checks; bodies, downloads and listings are built in their own files.
// Errors use the storage error body (storage_errors.h). Worker threads.
#include "storage/storage_service.h"

#include <optional>
#include <string>

#include "storage/object_download.h"
#include "storage/object_listing.h"
#include "storage/object_path.h"
#include "storage/storage_errors.h"
#include "storage/upload_body.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

// Every route starts with kObjectPrefix, so handle must test the more specific prefixes before it.
constexpr std::string_view kPublicPrefix = "/object/public/";
constexpr std::string_view kAuthenticatedPrefix = "/object/authenticated/";
constexpr std::string_view kListPrefix = "/object/list/";
constexpr std::string_view kObjectPrefix = "/object/";
// Both anonymous writers and callers touching another user's key receive this message.
constexpr std::string_view kRlsMessage = "new row violates row-level security policy";

using CallerResult = tl::expected<Caller, CallerFailure>;

Response accessDenied(std::string_view message) {
  return storageError(403, "AccessDenied", "Unauthorized", message);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr clamps at the end, so text shorter than the prefix simply fails to match.
  return text.substr(0, prefix.size()) == prefix;
}

struct ObjectAddress {
  std::string bucket;
  std::optional<std::string> key;  // nothing: the path was refused or names no object
};

// The bucket is everything before the first slash. With no slash the key stays empty, and
// "<bucket>/u1//a.webm" gives the key "u1/a.webm".
ObjectAddress splitAddress(std::string_view bucketPath) {
  const size_t slash = bucketPath.find('/');
  ObjectAddress address;
  address.bucket = std::string(bucketPath.substr(0, slash));
  if (slash != std::string_view::npos)
    address.key = normalizeObjectKey(bucketPath.substr(slash + 1));
  return address;
}

Response invalidKey(std::string_view path) {
  return storageError(400, "InvalidKey", "Invalid Input", "Invalid key: " + std::string(path));
}

// A missing or wrong key, or a bad token: the error that refuses the request.
std::optional<Response> refuseBadCredentials(const CallerResult& caller) {
  if (caller) return std::nullopt;
  // A bad token is answered with 403 AccessDenied; every other failure, such as a missing or wrong
  // key, goes through apiKeyFailureResponse.
  if (caller.error().kind == CallerFailure::Kind::BadToken) {
    return accessDenied(caller.error().reason);
  }
  return apiKeyFailureResponse(caller.error());
}

// As refuseBadCredentials, and the anonymous role too: for writes and owner-only reads.
std::optional<Response> refuseUnlessSignedIn(const CallerResult& caller) {
  if (auto refusal = refuseBadCredentials(caller)) return refusal;
  // A valid API key without a user session is the anonymous role, and it is refused here.
  if (!caller->authenticated) return accessDenied(kRlsMessage);
  return std::nullopt;
}

bool ownedBy(const std::string& key, const Caller& caller) {
  // An anonymous caller never owns anything. Otherwise ownership means the key's first segment
  // equals the caller's user id.
  return caller.authenticated && keyOwnerPrefix(key) == caller.userId;
}

// The folder a list request names: "" for the top level (an empty prefix or only slashes),
// nothing when the prefix is refused.
std::optional<std::string> listedFolder(const std::string& prefix) {
  // "" and "///" have no character other than '/' and name the top level. Anything else is
  // normalised, so "u1/" becomes "u1".
  if (prefix.find_first_not_of('/') == std::string::npos) return "";
  return normalizeObjectKey(prefix);
}

Response uploadOutcome(WriteOutcome outcome, const ObjectMeta& meta, const std::string& key) {
  switch (outcome) {
    case WriteOutcome::Written:
      return Response::json(200,
                            {{"Id", meta.id}, {"Key", std::string(kVoiceNotesBucket) + "/" + key}});
    case WriteOutcome::AlreadyExists:
      return storageError(409, "ResourceAlreadyExists", "Duplicate", "The resource already exists");
    case WriteOutcome::Missing: return noSuchKey();
    // KeyConflict breaks out of the switch and falls through to the conflict error below it.
    case WriteOutcome::KeyConflict: break;
  }
  return storageError(409, "InvalidKey", "Invalid Input",
                      "The key conflicts with an existing object or folder: " + key);
}

}  // namespace

StorageService::StorageService(const std::filesystem::path& storageRoot, Keys keys,
                               size_t maxObjectBytes)
    : voiceNotes_(storageRoot, std::string(kVoiceNotesBucket)),
      keys_(std::move(keys)),
      maxObjectBytes_(maxObjectBytes) {}

Response StorageService::handle(const Request& request, std::string_view route) {
  const std::string& method = request.method;
  // Both the public and the authenticated prefixes also start with "/object/", so they are checked
  // before the generic object route.
  if (method == "GET" || method == "HEAD") {
    // Recordings are private: no object is served by address alone.
    if (startsWith(route, kPublicPrefix)) {
      return accessDenied("The bucket is private: an object is read with its owner's session");
    }
    if (startsWith(route, kAuthenticatedPrefix)) {
      return download(request, route.substr(kAuthenticatedPrefix.size()), ReadAccess::OwnerOnly);
    }
  }
  if (method == "POST" && startsWith(route, kListPrefix)) {
    return list(request, route.substr(kListPrefix.size()));
  }
  if (startsWith(route, kObjectPrefix)) {
    const std::string_view bucketPath = route.substr(kObjectPrefix.size());
    // When no slash follows the bucket, DELETE takes its keys from the body instead of the path.
    const bool wholeBucket = bucketPath.find('/') == std::string_view::npos;
    if (method == "GET" || method == "HEAD") {
      return download(request, bucketPath, ReadAccess::OwnerOnly);
    }
    // POST creates, or upserts when x-upsert is set; PUT only replaces an existing object.
    if (method == "POST") return upload(request, bucketPath, false);
    if (method == "PUT") return upload(request, bucketPath, true);
    if (method == "DELETE") {
      return wholeBucket ? removeMany(request, bucketPath) : removeOne(request, bucketPath);
    }
  }
  // Any method or path not matched above ends here.
  return storageError(404, "NotFound", "not_found", "Route not found");
}

Response StorageService::upload(const Request& request, std::string_view bucketPath,
                                bool replaceOnly) {
  // The checks run in order: credentials, bucket, key, ownership. Only then is the body read, so
  // an unauthorised request never has its body parsed.
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  if (auto refusal = refuseUnlessSignedIn(caller)) return *refusal;
  const ObjectAddress address = splitAddress(bucketPath);
  if (address.bucket != kVoiceNotesBucket) return noSuchBucket();
  if (!address.key) return invalidKey(bucketPath);
  if (!ownedBy(*address.key, *caller)) return accessDenied(kRlsMessage);
  const auto body = readUploadBody(request, maxObjectBytes_);
  if (!body) return body.error();
  ObjectMeta meta;
  meta.contentType = body->contentType;
  meta.cacheControl = body->cacheControl;
  // The ETag is the quoted SHA-256 of the bytes, so identical content always gets an identical
  // ETag.
  meta.etag = "\"" + sha256Hex(body->bytes) + "\"";
  // Only the exact text "true" turns on upsert; "TRUE" or "1" do not.
  const bool upsert = request.header("x-upsert").value_or("false") == "true";
  // replaceOnly wins, so PUT ignores x-upsert.
  const WriteMode mode = replaceOnly ? WriteMode::Replace
                         : upsert    ? WriteMode::CreateOrReplace
                                     : WriteMode::CreateOnly;
  const WriteOutcome outcome = voiceNotes_.write(*address.key, body->bytes, meta, mode);
  return uploadOutcome(outcome, meta, *address.key);
}

Response StorageService::download(const Request& request, std::string_view bucketPath,
                                  ReadAccess access) {
  // `reader` is set only for OwnerOnly access; without it no ownership check is made.
  std::optional<Caller> reader;
  if (access == ReadAccess::OwnerOnly) {
    const auto caller = resolveCaller(request, keys_, nowSeconds());
    if (auto refusal = refuseUnlessSignedIn(caller)) return *refusal;
    reader = *caller;
  }
  const ObjectAddress address = splitAddress(bucketPath);
  if (address.bucket != kVoiceNotesBucket) return noSuchBucket();
  // Another user's object is reported absent, as their rows are.
  if (!address.key || (reader && !ownedBy(*address.key, *reader))) return noSuchKey();
  const auto object = voiceNotes_.read(*address.key);
  if (!object) return noSuchKey();
  return downloadResponse(request, *object, *address.key);
}

Response StorageService::list(const Request& request, std::string_view bucket) {
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  // Anonymous callers pass this check but see nothing: the top level needs a signed-in caller, and
  // a folder needs ownership.
  if (auto refusal = refuseBadCredentials(caller)) return *refusal;
  if (bucket != kVoiceNotesBucket) return noSuchBucket();
  const auto listing = parseListRequest(request.body);
  if (!listing) return invalidRequest(listing.error());
  const auto folder = listedFolder(listing->prefix);
  if (!folder) return invalidKey(listing->prefix);
  std::vector<FolderEntry> entries;
  // At the top level only the caller's own folder is kept; an object that happens to be named like
  // the user id is skipped.
  if (folder->empty() && caller->authenticated) {
    // At the top level a user sees only their own folder.
    for (auto& entry : voiceNotes_.list("")) {
      if (entry.name == caller->userId && !entry.object) entries.push_back(std::move(entry));
    }
  } else if (!folder->empty() && ownedBy(*folder, *caller)) {
    entries = voiceNotes_.list(*folder);
  }
  json result = json::array();
  // Filtering, sorting and the window apply only after the ownership filter, so the offset counts
  // visible entries only.
  for (const auto& entry : listWindow(std::move(entries), *listing)) {
    result.push_back(listedEntryJson(entry));
  }
  return Response::json(200, result);
}

Response StorageService::removeMany(const Request& request, std::string_view bucket) {
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  if (auto refusal = refuseBadCredentials(caller)) return *refusal;
  if (bucket != kVoiceNotesBucket) return noSuchBucket();
  // With exceptions off, invalid JSON comes back discarded, and that fails the is_object test.
  const json body = json::parse(request.body, nullptr, false);
  if (!body.is_object() || !body.contains("prefixes") || !body["prefixes"].is_array()) {
    return invalidRequest("The body must be {\"prefixes\": [keys of the objects to remove]}");
  }
  // Every item is checked before anything is removed, so one bad item leaves the bucket untouched.
  for (const auto& item : body["prefixes"]) {
    if (!item.is_string()) return invalidRequest("Each prefix must be a string");
  }
  json removed = json::array();
  // Keys the caller does not own, and keys of nothing, are skipped without a word.
  for (const auto& item : body["prefixes"]) {
    const auto key = normalizeObjectKey(item.get<std::string>());
    // An anonymous caller owns nothing, so every key is skipped and the response is [].
    if (!key || !ownedBy(*key, *caller)) continue;
    // remove acts only on objects, so a key naming a folder removes nothing and adds nothing to
    // the result.
    if (const auto object = voiceNotes_.remove(*key)) {
      removed.push_back(removedObjectJson(*object, kVoiceNotesBucket));
    }
  }
  return Response::json(200, removed);
}

Response StorageService::removeOne(const Request& request, std::string_view bucketPath) {
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  if (auto refusal = refuseUnlessSignedIn(caller)) return *refusal;
  const ObjectAddress address = splitAddress(bucketPath);
  if (address.bucket != kVoiceNotesBucket) return noSuchBucket();
  // A key that is absent and one owned by someone else give the same 404.
  if (!address.key || !ownedBy(*address.key, *caller) || !voiceNotes_.remove(*address.key)) {
    return noSuchKey();
  }
  return Response::json(200, {{"message", "Successfully deleted"}});
}

size_t StorageService::removeUserObjects(const std::string& userId) {
  // The id must be exactly one valid segment. "" normalises to nothing, and "u1/" normalises to
  // "u1"; both differ from the input, so both throw.
  if (normalizeObjectKey(userId) != userId || userId.find('/') != std::string::npos) {
    throw std::invalid_argument("not a user id: " + userId);
  }
  return voiceNotes_.removeFolder(userId);
}

}  // namespace quill::server
