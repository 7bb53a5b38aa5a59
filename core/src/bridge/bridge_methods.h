// Registration of the bridge methods per area: app.*, auth.* and notes.* (docs/bridge.md).
// Each handler validates its arguments (invalid_args) and maps backend errors to bridge codes.
// Called once while the Workspace is built; the handlers run on the event loop.
#pragma once

#include <string>

#include "backend/backend_result.h"
#include "bridge/method_table.h"

namespace quill {

class BackendClient;
class NoteStore;

void registerAppMethods(MethodTable& table, BackendClient& backend, std::string platform);
void registerAuthMethods(MethodTable& table, BackendClient& backend);
void registerNoteMethods(MethodTable& table, NoteStore& notes);

// A backend failure as a bridge error: "offline" when unreachable, else "backend" with the
// backend's own message.
Error bridgeError(const BackendError& error);

}  // namespace quill
