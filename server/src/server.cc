// Server: wires the data folder (database, secrets, outbox), the auth and REST services and the
// HTTP listener, and routes each request by path prefix. start/stop from the owning thread;
// requests arrive on the HTTP server's workers.
#include "quill/server/server.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include "ai/ai_service.h"
#include "ai/semantic_service.h"
#include "auth/auth_service.h"
#include "db/postgres_storage.h"
#include "db/sqlite_storage.h"
#include "http/http_server.h"
#include "realtime/observed_storage.h"
#include "realtime/peer_fanout.h"
#include "realtime/realtime_service.h"
#include "rest/rest_service.h"
#include "rpc/rpc_service.h"
#include "secrets.h"
#include "secrets/secret_box.h"
#include "storage/storage_service.h"
#include "templates/official_templates.h"
#include "util/batched_log.h"

namespace quill::server {
namespace {

// Auth, REST, storage and realtime prefixes are matched by underPrefix on whole path segments. The
// AI prefix ends in '/' and is matched by a plain starts-with test, so "/api/ai" on its own falls
// through to the final 404.
constexpr std::string_view kAuthPrefix = "/auth/v1";
constexpr std::string_view kRestPrefix = "/rest/v1";
constexpr std::string_view kStoragePrefix = "/storage/v1";
// This prefix lies inside kRestPrefix, so route() tests it only after the REST prefix has matched.
// Paths the RPC service does not answer then go to REST.
constexpr std::string_view kRpcPrefix = "/rest/v1/rpc/";
constexpr std::string_view kAiPrefix = "/api/ai/";
constexpr std::string_view kEmbeddingsPrefix = "/api/embeddings";
constexpr std::string_view kSearchPrefix = "/api/search";
constexpr std::string_view kRealtimePrefix = "/realtime/v1";
// How long a lookup that found a token's account is trusted. Removals made through this server
// count at once; ones made by another server on the same PostgreSQL database within this time.
constexpr std::chrono::milliseconds kAccountTrustPeriod{5000};
// Log lines are written in batches this often (a request never waits on stderr).
constexpr std::chrono::milliseconds kLogInterval{100};

// route() applies this to every response, including 404s and preflights, so pages on any origin
// can read the body and the listed headers.
void addCors(Response& response) {
  response.setHeader("Access-Control-Allow-Origin", "*");
  response.setHeader("Access-Control-Expose-Headers",
                     "Content-Range, X-Supabase-Api-Version, Location, Preference-Applied");
}

// Every OPTIONS request gets this answer, whatever its path. Max-Age lets browsers cache the
// preflight for 86400 seconds, one day.
Response preflight() {
  Response r = Response::empty(204);
  r.setHeader("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
  r.setHeader("Access-Control-Allow-Headers",
              "apikey, authorization, content-type, x-client-info, prefer, range, range-unit, "
              "accept-profile, content-profile, x-supabase-api-version, x-upsert, cache-control, "
              "x-retry-count");
  r.setHeader("Access-Control-Max-Age", "86400");
  return r;
}

// Matches whole path segments only: for "/auth/v1", both "/auth/v1" and "/auth/v1/token" match,
// but "/auth/v1x" does not.
bool underPrefix(std::string_view path, std::string_view prefix) {
  return path.substr(0, prefix.size()) == prefix &&
         (path.size() == prefix.size() || path[prefix.size()] == '/');
}

}  // namespace

// start() fills these fields and stop() clears them. Services are built on storage and keys, so
// stop() destroys them before storage.
struct Server::Impl {
  ServerConfig config;
  ChangeFeed changes;  // committed writes, for realtime; outlives the storage that feeds it
  std::unique_ptr<PeerFanout> fanout;  // PostgreSQL only: realtime across instances
  std::unique_ptr<Storage> storage;
  std::unique_ptr<AuthService> auth;
  std::unique_ptr<RestService> rest;
  std::unique_ptr<StorageService> objects;
  std::unique_ptr<RpcService> rpc;
  std::unique_ptr<AiService> ai;
  std::unique_ptr<SemanticService> semantic;
  std::unique_ptr<RealtimeService> realtime;
  std::unique_ptr<HttpServer> http;
  // Holds the signing secret, the anon key and the shared account and token caches that start()
  // hands to each service.
  Keys keys;
  // Guards `running`; together with `stopped` it lets wait() block until stop() has run.
  std::mutex mutex;
  std::unique_ptr<BatchedLog> log;  // request and warning lines on stderr
  std::condition_variable stopped;
  bool running = false;

  // Runs on HTTP worker threads. Each branch strips its prefix before calling the handler, so
  // "/auth/v1/token" reaches the auth service as "/token".
  Response route(const Request& request) {
    Response response;
    // OPTIONS is answered before any prefix test, so a preflight never reaches a service.
    if (request.method == "OPTIONS") {
      response = preflight();
    } else if (request.path == "/health") {
      response = Response::json(200, {{"status", "ok"}});
    } else if (underPrefix(request.path, kAuthPrefix)) {
      response = auth->handle(request, std::string_view(request.path).substr(kAuthPrefix.size()));
    } else if (underPrefix(request.path, kRestPrefix)) {
      std::optional<Response> answered;
      // rfind(prefix, 0) == 0 is a starts-with test. When the RPC service returns nullopt, REST
      // receives the remainder "/rpc/<name>".
      if (request.path.rfind(kRpcPrefix, 0) == 0) {
        answered = rpc->handle(request, std::string_view(request.path).substr(kRpcPrefix.size()));
      }
      response = answered ? std::move(*answered)
                          : rest->handle(request,
                                         std::string_view(request.path).substr(kRestPrefix.size()));
    } else if (underPrefix(request.path, kStoragePrefix)) {
      response =
          objects->handle(request, std::string_view(request.path).substr(kStoragePrefix.size()));
    } else if (request.path.rfind(kAiPrefix, 0) == 0) {
      auto answered = ai->handle(request, std::string_view(request.path).substr(kAiPrefix.size()));
      response = answered
                     ? std::move(*answered)
                     : Response::json(404, {{"message", "no route matched with those values"}});
    } else if (underPrefix(request.path, kEmbeddingsPrefix) ||
               underPrefix(request.path, kSearchPrefix)) {
      // The semantic service gets the whole request and tells embeddings and search paths apart
      // itself.
      auto answered = semantic->handle(request);
      response = answered
                     ? std::move(*answered)
                     : Response::json(404, {{"message", "no route matched with those values"}});
    } else if (underPrefix(request.path, kRealtimePrefix)) {
      response =
          realtime->handle(request, std::string_view(request.path).substr(kRealtimePrefix.size()));
    } else {
      response = Response::json(404, {{"message", "no route matched with those values"}});
    }
    addCors(response);
    return response;
  }
};

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}

Server::~Server() { stop(); }

// Order matters. The folder and keys come first, then storage. bind() runs before the services are
// built, so a taken port fails early. http->start() runs last, once every service that route()
// dereferences exists.
void Server::start() {
  Impl& s = *impl_;
  // A second start() on a running server returns at once.
  if (s.running) return;
  // An empty dataDir means "quill-data", relative to the working directory.
  const auto& dir = s.config.dataDir.empty() ? std::filesystem::path("quill-data")
                                             : s.config.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec)
    throw std::runtime_error("cannot create data folder " + dir.string() + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);
  // A configured JWT secret wins. Otherwise the secret is read from the data folder, or created
  // there, so tokens stay valid across restarts.
  s.keys.jwtSecret = s.config.jwtSecret.empty() ? loadOrCreateSecretFile(dir / "jwt-secret")
                                                : s.config.jwtSecret;
  s.keys.anonKey = loadOrCreateAnonKey(dir / "anon-key", s.keys.jwtSecret);
  // With no database URL, SQLite lives in the data folder. Otherwise PostgreSQL is used, with a
  // PeerFanout that carries committed changes to other instances on the same database.
  if (s.config.database.empty()) {
    const auto access = s.config.sqliteSharedAccess ? SqliteAccess::Shared
                                                    : SqliteAccess::Exclusive;
    s.storage = std::make_unique<ObservedStorage>(
        openSqliteStorage(dir / "quill.db", s.config.threads, access), s.changes);
  } else {
    s.fanout = std::make_unique<PeerFanout>(s.config.database, s.keys.jwtSecret);
    // The callback receives the write's transaction and change list and announces them to peers.
    // fanout is captured as a raw pointer; stop() resets storage before fanout, so the pointer is
    // never used after fanout is gone.
    s.storage = std::make_unique<ObservedStorage>(
        openPostgresStorage(s.config.database, s.config.threads), s.changes,
        [fanout = s.fanout.get()](Transaction& engine, const std::vector<RowChange>& changes) {
          fanout->announce(engine, changes);
        });
  }
  // Templates are loaded into storage before the HTTP server can route any request.
  loadOfficialTemplates(*s.storage);
  // Each presence check opens a fresh read transaction and looks the user up by id.
  s.keys.accounts = std::make_shared<AccountPresence>(
      [storage = s.storage.get()](const std::string& userId) {
        return storage->beginRead()->userById(userId).has_value();
      },
      kAccountTrustPeriod);
  s.keys.verifiedTokens = std::make_shared<VerifiedTokens>();

  HttpServer::Options options;
  options.host = s.config.host;
  options.port = s.config.port;
  options.workerThreads = s.config.threads;
  options.isSlow = [](const Request& r) {
    // Password hashing, and mail that may wait on an SMTP relay.
    return (r.method == "POST" && (r.path == "/auth/v1/signup" || r.path == "/auth/v1/token" ||
                                   r.path == "/auth/v1/resend")) ||
           (r.method == "PUT" && r.path == "/auth/v1/user");
  };
  // The log must exist before logLine is handed out. logLine captures Impl by reference and writes
  // into s.log, which stop() resets only after every service that uses it.
  s.log = std::make_unique<BatchedLog>(
      [](std::string_view batch) {
        std::cerr.write(batch.data(), static_cast<std::streamsize>(batch.size()));
      },
      kLogInterval);
  // Realtime and auth always receive logLine. Only the HTTP server's per-request log depends on
  // logRequests.
  const LogLine logLine = [&s](const std::string& line) { s.log->add(line); };
  if (s.config.logRequests) options.log = logLine;
  // Upgrades are accepted only under the realtime prefix; any other path gets the same 404 body
  // that route() sends.
  options.upgrade = [&s](const Request& r) -> UpgradeResult {
    if (!underPrefix(r.path, kRealtimePrefix)) {
      return tl::unexpected(Response::json(404,
                                           {{"message", "no route matched with those values"}}));
    }
    return s.realtime->upgrade(r, std::string_view(r.path).substr(kRealtimePrefix.size()));
  };
  s.http = std::make_unique<HttpServer>(options, [&s](const Request& r) { return s.route(r); });
  s.http->bind();
  // REST, semantic and AI each receive their own SecretBox, loaded from the data folder.
  s.rest = std::make_unique<RestService>(*s.storage, s.keys, loadSecretBox(dir));
  s.objects = std::make_unique<StorageService>(dir / "storage", s.keys);
  s.rpc = std::make_unique<RpcService>(*s.storage, s.keys, s.config.adminEmails, s.objects.get());
  AiSettings aiSettings{s.config.aiDailyLimit,
                        {s.config.openAiBaseUrl, s.config.anthropicBaseUrl, s.config.geminiBaseUrl,
                         std::chrono::seconds(s.config.aiTimeoutSeconds)}};
  s.semantic = std::make_unique<SemanticService>(*s.storage, s.keys, aiSettings.endpoints,
                                                 loadSecretBox(dir));
  s.ai = std::make_unique<AiService>(*s.storage, s.keys, std::move(aiSettings), loadSecretBox(dir));
  s.realtime =
      std::make_unique<RealtimeService>(s.keys, s.changes, *s.storage, s.fanout.get(), logLine);
  s.auth = std::make_unique<AuthService>(
      *s.storage, s.keys,
      authOptionsOf(s.config, dir, s.config.publicUrl.empty() ? url() : s.config.publicUrl,
                    logLine));
  s.http->start();
  // running is set under the mutex, so stop() and wait() see it consistently.
  std::lock_guard lock(s.mutex);
  s.running = true;
}

// Returns 0 before start() and after stop(), when no HTTP server exists.
uint16_t Server::port() const { return impl_->http ? impl_->http->port() : 0; }

std::string Server::url() const {
  const std::string& host = impl_->config.host;
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port());
}

std::string Server::anonKey() const { return impl_->keys.anonKey; }

// running is cleared under the lock, so only one caller goes on to tear down. The destructor's
// call after an explicit stop() returns at once.
void Server::stop() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    if (!s.running) return;
    s.running = false;
  }
  // HTTP stops first so no worker enters route() while services are destroyed.
  // StopLetsARequestInFlightFinish checks that a request already running still gets its answer.
  s.http->stop();
  s.http.reset();
  s.realtime.reset();
  s.rest.reset();
  s.objects.reset();
  s.rpc.reset();
  s.ai.reset();
  s.semantic.reset();
  s.auth.reset();
  // Storage is destroyed after every service built on it, and fanout after the storage whose
  // callback uses it. The log goes last because logLine writes into it.
  s.storage.reset();
  s.fanout.reset();
  s.log.reset();
  // Wakes wait(). running is already false from the locked block above.
  s.stopped.notify_all();
}

// Blocks the caller until stop() runs on another thread. If the server never started, running is
// false and it returns at once.
void Server::wait() {
  std::unique_lock lock(impl_->mutex);
  impl_->stopped.wait(lock, [this] { return !impl_->running; });
}

}  // namespace quill::server
