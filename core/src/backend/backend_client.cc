// BackendClient: common headers, reachability tracking, REST sending with token refresh
// (see backend_client.h). Every method runs on the event loop; HTTP runs on the worker pool.
#include "backend/backend_client.h"

#include <algorithm>
#include <cctype>

#include "backend/auth_client.h"
#include "backend/blocking_call.h"
#include "backend/session.h"

namespace quill {
namespace {

// Compares header names without regard to case, so "authorization" matches "Authorization".
// std::equal over both ranges returns false when the lengths differ.
bool hasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& header) {
    return std::equal(header.first.begin(), header.first.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  });
}

// Headers the caller already set win; defaults are only appended when no header of that name
// exists.
void addMissing(HttpHeaders& headers, std::string name, std::string value) {
  if (!hasHeader(headers, name)) headers.emplace_back(std::move(name), std::move(value));
}

// The backend refused the access token as invalid or expired.
bool tokenRejected(const HttpResponse& response) {
  if (response.status != 401) return false;
  // Only a 401 can mean a rejected token. An "invalid_token" in WWW-Authenticate decides it before
  // the body is read.
  if (response.header("www-authenticate").find("invalid_token") != std::string::npos) return true;
  // Parsing without exceptions gives a discarded value on malformed JSON. That value is not an
  // object, so a 401 with such a body is not treated as a rejected token.
  json body = json::parse(response.body, nullptr, false);
  if (!body.is_object() || !body.contains("code") || !body["code"].is_string()) return false;
  std::string code = body["code"];
  // Any other 401 code is answered as is, without a refresh.
  return code == "PGRST301" || code == "PGRST303";
}

// The blocking send as a job for the worker pool. Built outside the coroutine's co_await
// expression: g++ 12 mishandles lambda temporaries that live across a suspension.
std::function<Result<HttpResponse>()> sendJob(HttpTransport& transport, HttpRequest request) {
  // The transport is captured by reference and must outlive the job. An exception from send
  // becomes a kOffline failure, which marks the backend unreachable.
  return [&transport, request = std::move(request)]() -> Result<HttpResponse> {
    try {
      return transport.send(request);
    } catch (const std::exception& e) {
      return fail(ErrorCode::kOffline, e.what());
    }
  };
}

}  // namespace

BackendClient::BackendClient(BackendConfig config, HttpTransport& transport,
                             boost::asio::thread_pool& pool, const Clock& clock,
                             SessionStore& sessionStore)
    : config_(std::move(config)), transport_(transport), pool_(pool), clock_(clock) {
  while (!config_.url.empty() && config_.url.back() == '/') config_.url.pop_back();
  auth_ = std::make_unique<AuthClient>(*this, sessionStore);
}

// Defined here, where AuthClient is a complete type, so the unique_ptr can destroy it.
BackendClient::~BackendClient() = default;

PostgrestQuery BackendClient::from(std::string table) {
  return PostgrestQuery(this, std::move(table));
}

boost::asio::awaitable<BackendResult> BackendClient::rpc(const std::string& function, json args) {
  HttpRequest request{"POST", restRoot() + "/rpc/" + function, {}, args.dump()};
  request.headers.emplace_back("Content-Profile", "public");
  request.headers.emplace_back("Content-Type", "application/json");
  // The function name is appended to the path as given. No count is asked for.
  return executeRest(std::move(request), false);
}

AuthClient& BackendClient::auth() { return *auth_; }

bool BackendClient::isOnline() const { return online_; }

void BackendClient::onConnectivityChange(std::function<void(bool)> listener) {
  connectivityListeners_.push_back(std::move(listener));
}

void BackendClient::setOnline(bool online) {
  // Listeners hear only flips; repeating the current state calls nobody.
  if (online == online_) return;
  online_ = online;
  for (const auto& listener : connectivityListeners_) listener(online);
}

boost::asio::awaitable<bool> BackendClient::checkConnectivity() {
  HttpRequest probe{"GET", config_.url + "/health", {}, ""};
  auto response = co_await runBlocking<Result<HttpResponse>>(pool_, sendJob(transport_, probe));
  // Any status from 1 to 499 counts as reachable. For example, 404 means online while 503 or a
  // transport failure means offline.
  setOnline(response.has_value() && response->status > 0 && response->status < 500);
  co_return online_;
}

boost::asio::awaitable<Result<HttpResponse>> BackendClient::send(HttpRequest request,
                                                                 std::string bearer) {
  addMissing(request.headers, "apikey", config_.anonKey);
  addMissing(request.headers, "Authorization",
             "Bearer " + (bearer.empty() ? config_.anonKey : bearer));
  addMissing(request.headers, "X-Client-Info", "quillmark-" + config_.platform);
  auto response =
      co_await runBlocking<Result<HttpResponse>>(pool_, sendJob(transport_, std::move(request)));
  // Any HTTP answer, even an error status, marks the backend reachable.
  setOnline(response.has_value());
  co_return response;
}

boost::asio::awaitable<Result<HttpResponse>> BackendClient::sendAsUser(HttpRequest request) {
  std::string token = co_await auth().accessToken();
  // With no token the request is never sent.
  if (token.empty()) co_return fail(ErrorCode::kNotAuthenticated, "User not authenticated");
  auto response = co_await send(request, token);
  // `request` is passed by value and copied into each send, so it is still intact for the retry.
  // Any 401 triggers the retry here, unlike the narrower check in executeRest.
  if (response && response->status == 401) {
    AuthResult refreshed = co_await auth().refreshSession();
    // When the refresh yields no session, the original 401 is returned.
    if (refreshed.session) response = co_await send(request, refreshed.session->accessToken);
  }
  co_return response;
}

asio::awaitable<BackendResult> BackendClient::executeRest(HttpRequest request, bool countAsked) {
  std::string token = co_await auth_->accessToken();
  auto response = co_await send(request, token);
  // An empty token means the request went out with the anon key, so a refusal is not refreshed.
  // Only one refresh and resend happen.
  if (response && !token.empty() && tokenRejected(*response)) {
    AuthResult refreshed = co_await auth_->refreshSession();
    if (refreshed.session) response = co_await send(request, refreshed.session->accessToken);
  }
  // Only transport failures reach unreachableResult; HTTP error statuses are read as PostgREST
  // answers.
  if (!response) co_return unreachableResult(response.error());
  co_return readPostgrestResponse(*response, countAsked);
}

}  // namespace quill
