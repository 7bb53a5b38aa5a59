// The Workspace: one user's core (local database, backend client, sync engine, stores and the
// bridge method table) on its own event-loop thread, with HTTP on a small worker pool.
// invoke() and setEventSink() may be called from any thread; everything else runs on the loop.
#include "quill/workspace.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <iostream>
#include <mutex>
#include <thread>

#include "backend/auth_client.h"
#include "bridge/bridge_methods.h"
#include "quill/version.h"
#include "updater/update_service.h"
#include "workspace/core_parts.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// The backend is probed this often; changes still waiting are sent at each probe that finds it.
constexpr auto kProbePeriod = std::chrono::seconds(5);
// The session refresh runs on its own 30-second loop, independent of the probe.
constexpr auto kRefreshTickPeriod = std::chrono::seconds(30);

// A null pointer means the coroutine finished normally; failures derived from std::exception are
// written to stderr.
void logFailure(const char* what, std::exception_ptr failure) {
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    std::cerr << "[Workspace] " << what << " failed: " << e.what() << "\n";
  }
}

}  // namespace

// The application turns live updates on. Each git host setting replaces the GitHosts default only
// when the config gives a non-empty value.
CoreOptions coreOptions(const WorkspaceConfig& config) {
  CoreOptions options;
  options.liveUpdates = true;
  auto set = [](std::string& setting, const std::string& given) {
    if (!given.empty()) setting = given;
  };
  set(options.gitHosts.githubHost, config.git.githubHost);
  set(options.gitHosts.githubApi, config.git.githubApi);
  set(options.gitHosts.gitlabHost, config.git.gitlabHost);
  set(options.gitHosts.gitlabApi, config.git.gitlabApi);
  return options;
}

struct Workspace::Impl {
  // io, work, pool and clock are declared before core and are built first, so core receives a live
  // executor, pool and transport.
  explicit Impl(WorkspaceConfig cfg)
      : config(std::move(cfg)),
        transport(makeCurlTransport()),
        core(config.dataDir, BackendConfig{config.backendUrl, config.anonKey, config.platform},
             *transport, pool, clock, io.get_executor(), coreOptions(config)) {
    // Events go to whichever sink is set at the moment each one is emitted.
    core.events.setListener([this](const std::string& event, const json& payload) {
      forward(event, payload);
    });
    registerAllMethods(methods, core, config.platform);
    // registerUpdaterMethods is called even when updates are disabled, and then it receives a null
    // service.
    if (config.updates.enabled) {
      updates = std::make_unique<updater::UpdateService>(
          updater::UpdaterConfig{config.updates.feeds, config.updates.publicKey,
                                 config.updates.executable, kQuillVersion},
          *transport);
    }
    registerUpdaterMethods(methods, updates.get(), pool, core.events, config.updates.restart);
  }

  // The sink is copied under the lock and called outside it. A sink that calls setEventSink
  // therefore does not block on sinkMutex, and a replacement does not affect a call already under
  // way.
  void forward(const std::string& event, const json& payload) {
    std::function<void(const std::string&, const json&)> current;
    {
      std::lock_guard lock(sinkMutex);
      current = sink;
    }
    if (current) current(event, payload);
  }

  // Both periodic coroutines are queued before the thread starts, and the work guard keeps
  // io.run() from returning while nothing is queued.
  void start() {
    asio::co_spawn(io,
                   every(kProbePeriod, [this]() -> asio::awaitable<void> { co_await core.tick(); }),
                   [](std::exception_ptr e) { logFailure("connectivity probe", e); });
    asio::co_spawn(io,
                   every(kRefreshTickPeriod,
                         [this]() -> asio::awaitable<void> {
                           co_await core.backend.auth().autoRefreshTick();
                         }),
                   [](std::exception_ptr e) { logFailure("session refresh", e); });
    loop = std::thread([this] { io.run(); });
  }

  // Runs `tick` now and then every `period` until the loop stops.
  asio::awaitable<void> every(std::chrono::seconds period,
                              std::function<asio::awaitable<void>()> tick) {
    // Only the tick is inside the try, so a failing probe is logged and the loop goes on. The
    // period counts from the end of a tick: a 2 s probe with a 5 s period starts every 7 s.
    asio::steady_timer timer(io);
    for (;;) {
      try {
        co_await tick();
      } catch (const std::exception& e) {
        std::cerr << "[Workspace] periodic task failed: " << e.what() << "\n";
      }
      timer.expires_after(period);
      co_await timer.async_wait(asio::use_awaitable);
    }
  }

  // The loop is stopped and joined first, so no coroutine touches the core or the pool while they
  // are shut down. After that the update service stops, and only then is the pool stopped and
  // joined.
  void stop() {
    work.reset();
    io.stop();
    if (loop.joinable()) loop.join();
    if (updates) updates->stop();  // a release download ends now rather than holding the pool
    pool.stop();
    pool.join();
  }

  WorkspaceConfig config;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  asio::thread_pool pool{2};
  SystemClock clock;
  std::unique_ptr<HttpTransport> transport;
  CoreParts core;
  std::unique_ptr<updater::UpdateService> updates;
  MethodTable methods;
  std::mutex sinkMutex;
  std::function<void(const std::string&, const json&)> sink;
  std::thread loop;
};

// start() runs only after Impl is fully built, so the loop never sees a half-constructed core.
Workspace::Workspace(WorkspaceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
  impl_->start();
}

Workspace::~Workspace() { impl_->stop(); }

// Posting to io means the method table is used only on the loop thread. Any exception from the
// call becomes an internal-error reply, and `done` runs on the loop thread, but only if it is set.
void Workspace::invoke(std::string method, json args, std::function<void(json reply)> done) {
  Impl* impl = impl_.get();
  asio::post(impl->io, [impl, method = std::move(method), args = std::move(args),
                        done = std::move(done)]() mutable {
    asio::co_spawn(impl->io, impl->methods.call(std::move(method), std::move(args)),
                   [done = std::move(done)](std::exception_ptr failure, json reply) {
                     if (failure) reply = errorReply({ErrorCode::kInternal, "The call failed"});
                     if (done) done(std::move(reply));
                   });
  });
}

// The new sink takes effect at the next forwarded event.
void Workspace::setEventSink(std::function<void(const std::string&, const json&)> sink) {
  std::lock_guard lock(impl_->sinkMutex);
  impl_->sink = std::move(sink);
}

std::vector<std::string> Workspace::methodNames() const { return impl_->methods.names(); }

json Workspace::describe() const { return impl_->methods.describe(); }

}  // namespace quill
