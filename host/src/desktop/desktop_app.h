// The desktop edition: one GTK window "main" titled "Quillmark" (800x600) holding a WebKitGTK
// web view that shows the bundle from app://quillmark/. Runs on the start thread, which
// becomes the GTK main loop, until the window closes or SIGINT/SIGTERM arrives.
#pragma once

#include "context/context.h"

namespace quill::host {

// Returns the process exit status (0 after the window closes).
int runDesktop(HostContext& context);

}  // namespace quill::host
