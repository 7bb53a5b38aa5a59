// `quill-marke serve`: runs the web edition's HTTP server until SIGINT or SIGTERM.
// Called on the start thread, which must have SIGINT and SIGTERM blocked before any other
// thread was created (blockStopSignals), so that sigwait() here receives them.
#pragma once

#include "context/context.h"

namespace quill::host {

// Blocks SIGINT and SIGTERM for this thread and every thread it starts afterwards.
void blockStopSignals();

// Serves until a stop signal; returns the exit status (1 when the address cannot be bound).
int runWebEdition(HostContext& context);

}  // namespace quill::host
