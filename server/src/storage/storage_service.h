// StorageService answers /storage/v1 for the "voice-notes" bucket: uploads (POST creates, PUT
// replaces; raw or multipart/form-data bodies) by a signed-in user under their own user-id
// prefix, downloads (GET/HEAD, public by address or of the caller's own objects, with ranges
// and ETags), listing and removal of the caller's own objects, and the removal of every object
// of an account. Objects live on disk under <dataDir>/storage. Called on worker threads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "auth/caller.h"
#include "http/message.h"
#include "storage/object_store.h"

namespace quill::server {

inline constexpr std::string_view kVoiceNotesBucket = "voice-notes";
inline constexpr size_t kDefaultMaxObjectBytes = 10 * 1024 * 1024;

class StorageService {
 public:
  StorageService(const std::filesystem::path& storageRoot, Keys keys,
                 size_t maxObjectBytes = kDefaultMaxObjectBytes);

  // Handles a request whose path is /storage/v1 + `route` (e.g. "/object/voice-notes/u1/a.webm").
  Response handle(const Request& request, std::string_view route);

  // Removes every object under "<userId>/" in every bucket; returns how many went. Throws on
  // disk failures and for an id that is not one clean key segment.
  size_t removeUserObjects(const std::string& userId);

 private:
  enum class ReadAccess { Public, OwnerOnly };

  Response upload(const Request& request, std::string_view bucketPath, bool replaceOnly);
  Response download(const Request& request, std::string_view bucketPath, ReadAccess access);
  Response list(const Request& request, std::string_view bucket);
  Response removeMany(const Request& request, std::string_view bucket);
  Response removeOne(const Request& request, std::string_view bucketPath);

  ObjectStore voiceNotes_;
  Keys keys_;
  size_t maxObjectBytes_;
};

}  // namespace quill::server
