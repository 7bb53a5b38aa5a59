// BackendClient is the core's one client of the backend, shaped like the public JS client:
// from("notes")... builds PostgREST requests, auth() signs in and keeps the session, and
// isOnline() reports reachability learned from request outcomes and a /health probe.
// Requests run on the worker pool; every method is called on the event loop.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend_result.h"
#include "backend/postgrest_query.h"
#include "env/clock.h"
#include "env/http_transport.h"

namespace quill {

class AuthClient;
class SessionStore;

struct BackendConfig {
  std::string url;      // "http://127.0.0.1:54321", no trailing slash needed
  std::string anonKey;  // the anonymous key (a JWT)
  std::string platform = "desktop";
};

class BackendClient {
 public:
  BackendClient(BackendConfig config, HttpTransport& transport, boost::asio::thread_pool& pool,
                const Clock& clock, SessionStore& sessionStore);
  ~BackendClient();

  PostgrestQuery from(std::string table);
  // Calls the backend procedure `function` (POST /rest/v1/rpc/<function>) with named arguments
  // as the signed-in user; a procedure that returns nothing answers null data.
  boost::asio::awaitable<BackendResult> rpc(const std::string& function, json args);
  AuthClient& auth();

  // The reachability state: false after a request could not reach the backend, true again after
  // any answer (including an error status) or a successful probe.
  bool isOnline() const;
  // Probes GET <url>/health now and returns the new state.
  boost::asio::awaitable<bool> checkConnectivity();
  // Called with the new state whenever it flips.
  void onConnectivityChange(std::function<void(bool online)> listener);

  // Sends with apikey, X-Client-Info and `Authorization: Bearer <bearer>` (anon key when empty);
  // records the outcome in the reachability state.
  boost::asio::awaitable<Result<HttpResponse>> send(HttpRequest request, std::string bearer = "");
  // Sends as the signed-in user (the access token as bearer; renewed once and sent again when
  // the backend answers 401). Fails "User not authenticated" when nobody is signed in.
  boost::asio::awaitable<Result<HttpResponse>> sendAsUser(HttpRequest request);
  // Sends a REST request as the signed-in user (refreshing the token shortly before expiry, and
  // once more when the backend reports it expired) and reads the PostgREST answer.
  boost::asio::awaitable<BackendResult> executeRest(HttpRequest request, bool countAsked);

  const BackendConfig& config() const { return config_; }
  std::string restRoot() const { return config_.url + "/rest/v1"; }
  std::string authRoot() const { return config_.url + "/auth/v1"; }
  const Clock& clock() const { return clock_; }

 private:
  void setOnline(bool online);

  BackendConfig config_;
  HttpTransport& transport_;
  boost::asio::thread_pool& pool_;
  const Clock& clock_;
  std::unique_ptr<AuthClient> auth_;
  bool online_ = true;
  std::vector<std::function<void(bool)>> connectivityListeners_;
};

}  // namespace quill
