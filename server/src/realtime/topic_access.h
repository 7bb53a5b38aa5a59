// Which realtime channels carry user content, and who may use them. A channel named
// "<resource type>:<id>" of a shareable table ("note:<id>", "task:<id>": a resource's
// collaboration channel) is open only to the users who read that resource (its owner and the
// holders of a share on it); "user:<id>" only to that user. Any other name is an open room for
// signed-in and anonymous callers alike. Reads storage; any thread.
#pragma once

#include <string>

#include "db/storage.h"

namespace quill::server {

// `channel`: the name without the "realtime:" prefix; `userId` "" for the anonymous role.
bool channelAllowed(Storage& storage, const std::string& channel, const std::string& userId);

}  // namespace quill::server
