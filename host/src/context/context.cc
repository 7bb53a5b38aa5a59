// Context building: the bundle table, the backend, and the named big-stack thread they are
// built on. Failures here end the process with a clear line, as nothing can run without them.
#include "context/context.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "log/log.h"
#include "update/self_update.h"

namespace quill::host {
namespace {

// Lives on the caller's stack; the caller reads `result` and `failure` only after pthread_join, so
// all the thread's writes are finished by then.
struct ThreadJob {
  std::function<std::unique_ptr<HostContext>()> build;
  std::unique_ptr<HostContext> result;
  std::exception_ptr failure;
};

// Exceptions are caught here because one escaping a thread function would call std::terminate; the
// caller turns the stored exception into its exit line. "quill-context" is 13 characters, within
// the 16-byte name limit on Linux.
void* runJob(void* raw) {
  auto* job = static_cast<ThreadJob*>(raw);
  pthread_setname_np(pthread_self(), "quill-context");
  try {
    job->result = job->build();
  } catch (...) {
    job->failure = std::current_exception();
  }
  return nullptr;
}

// Needs a non-null `failure`; rethrowing recovers what() for std::exception and "unknown error"
// for anything else.
std::string describe(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// A configured URL means a remote backend and leaves `embeddedBackend` null; otherwise port 0 lets
// the system pick a free port, so url() and anonKey() are read only after start().
void startBackend(HostContext& context) {
  if (!context.options.backendUrl.empty()) {
    context.backendUrl = context.options.backendUrl;
    context.anonKey = context.options.anonKey;
    logInfo("[Host] backend: " + context.backendUrl);
    return;
  }
  server::ServerConfig config;
  config.host = "127.0.0.1";
  config.port = 0;
  config.dataDir = context.options.dataDir / "server";
  config.autoConfirm = true;
  context.embeddedBackend = std::make_unique<server::Server>(config);
  context.embeddedBackend->start();
  context.backendUrl = context.embeddedBackend->url();
  context.anonKey = context.embeddedBackend->anonKey();
  logInfo("[Host] embedded backend on " + context.backendUrl);
}

}  // namespace

// Must run after startBackend, since it copies backendUrl and anonKey; the permission table is
// built from the workspace's own method names.
static void openDesktopWorkspace(HostContext& context) {
  WorkspaceConfig config;
  config.dataDir = context.options.dataDir / "workspace";
  config.backendUrl = context.backendUrl;
  config.anonKey = context.anonKey;
  config.platform = "desktop";
  config.git = context.options.git;
  config.updates = {true, context.options.updateFeeds, context.options.updatePublicKey,
                    runningExecutable(), requestRestart};
  context.workspace = std::make_unique<Workspace>(config);
  context.permissions = std::make_unique<PermissionTable>(context.workspace->methodNames());
}

// The body runs before any member is destroyed, so the Workspace closes while the backend still
// runs, and stop() is called while the Server object is alive.
HostContext::~HostContext() {
  workspace.reset();
  if (embeddedBackend) embeddedBackend->stop();
}

std::unique_ptr<HostContext> buildContext(const HostOptions& options, std::string_view pack) {
  auto bundle = Bundle::load(pack);
  if (!bundle) throw std::runtime_error(bundle.error().message);
  // The five empty braces value-initialise the backend pointer, URL, key, workspace and
  // permissions.
  auto context = std::unique_ptr<HostContext>(
      new HostContext{options, std::move(*bundle), {}, {}, {}, {}, {}});
  // Created before startBackend because the embedded server's data folder lies below it.
  std::filesystem::create_directories(options.dataDir);
  startBackend(*context);
  if (options.edition == Edition::Desktop) openDesktopWorkspace(*context);
  return context;
}

// The requested stack is 8 * 1024 * 1024 = 8388608 bytes; a failure in either setting it or
// creating the thread aborts.
std::unique_ptr<HostContext> buildOnContextThread(
    std::function<std::unique_ptr<HostContext>()> build) {
  ThreadJob job{std::move(build), nullptr, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_t thread;
  if (pthread_attr_setstacksize(&attributes, kContextStackBytes) != 0 ||
      pthread_create(&thread, &attributes, runJob, &job) != 0) {
    std::fputs("fatal: unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  pthread_attr_destroy(&attributes);
  pthread_join(thread, nullptr);
  if (job.failure) {
    std::fprintf(stderr, "quill-marke: the application context failed during its creation: %s\n",
                 describe(job.failure).c_str());
    std::fflush(stderr);
    // _Exit skips atexit handlers and stream flushing, hence the explicit fflush just before it.
    std::_Exit(101);
  }
  return std::move(job.result);
}

}  // namespace quill::host
