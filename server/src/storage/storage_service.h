// StorageService answers /storage/v1: uploads (POST, PUT) into the "voice-notes" bucket by a
// signed-in user under their own user-id prefix, public reads by address, and downloads for
// signed-in callers. Objects live on disk under <dataDir>/storage. Called on worker threads.
#pragma once

#include <cstddef>
#include <filesystem>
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

 private:
  Response upload(const Request& request, std::string_view bucketPath, bool replaceOnly);
  Response download(const Request& request, std::string_view bucketPath, bool needsCaller);

  ObjectStore voiceNotes_;
  Keys keys_;
  size_t maxObjectBytes_;
};

}  // namespace quill::server
