// The web edition's run loop: start the server, announce its address once, wait for a stop
// signal, stop gracefully.
#include "web/serve.h"

#include <pthread.h>
#include <csignal>

#include "log/log.h"
#include "web/web_server.h"

namespace quill::host {
namespace {

// The two signals that end the web edition.
sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

// The mask is inherited by threads created afterwards. The signals then stay pending for sigwait
// rather than taking their default action on some other thread.
void blockStopSignals() {
  sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int runWebEdition(HostContext& context) {
  WebServerConfig config;
  config.host = context.options.host;
  config.port = context.options.port;
  config.dataDir = context.options.dataDir;
  config.backend = {context.backendUrl, context.anonKey, context.options.git};
  WebServer server(context.bundle, config);
  try {
    server.start();
  } catch (const std::exception& e) {
    logError(std::string("[Web] ") + e.what());
    return 1;
  }
  logInfo("serving on http://" + config.host + ":" + std::to_string(server.port()));
  sigset_t set = stopSignals();
  int received = 0;
  // Blocks this thread until SIGINT or SIGTERM arrives. The received number picks the word logged
  // below.
  sigwait(&set, &received);
  logInfo(std::string("[Web] stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
  // Stops the server and joins its threads before the exit status is returned.
  server.stop();
  return 0;
}

}  // namespace quill::host
