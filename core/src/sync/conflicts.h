// A conflict: a record edited here while offline whose backend row changed elsewhere meanwhile.
// The record's queued changes are held until the user chooses "Keep Local" (this device's
// version is queued again, newer than the backend's) or "Use Remote" (the backend's row replaces
// the local record and the held changes are dropped). Event loop only.
#pragma once

#include <string>

#include "quill/json.h"

namespace quill {

struct Conflict {
  std::string id;    // this conflict's own id (what the UI answers with)
  std::string type;  // entity type: "note", "folder", "tag"
  std::string entityId;
  int64_t localVersion = 0;
  json remoteData;  // the backend's row in local form

  json toJson() const {
    return {{"id", id},
            {"type", type},
            {"entityId", entityId},
            {"localVersion", localVersion},
            {"remoteData", remoteData}};
  }
};

// Where a store reports the conflicts its pull finds (implemented by the SyncService).
class ConflictSink {
 public:
  virtual ~ConflictSink() = default;
  virtual void raiseConflict(const std::string& type, const std::string& entityId,
                             int64_t localVersion, const json& remoteData) = 0;
};

}  // namespace quill
