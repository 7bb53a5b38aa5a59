// The answer to a download (GET or HEAD) of one stored object: its headers (type, cache control,
// ETag, Last-Modified, Accept-Ranges, optional attachment name), 304 when If-None-Match names
// its ETag, 206 for one byte range, 416 for a range past its end. Pure; any thread.
#pragma once

#include <string_view>

#include "http/message.h"
#include "storage/object_store.h"

namespace quill::server {

Response downloadResponse(const Request& request, const StoredObject& object, std::string_view key);

}  // namespace quill::server
