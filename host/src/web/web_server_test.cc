// The web edition over real HTTP: a real backend on loopback, a real WebServer, libcurl as the
// browser. Covers the cookies a page hands out, the CSRF gate on /rpc, bridge calls, bundle
// serving with brotli, and an event reaching an open /events stream.
#include "web/web_server.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "bundle/pack.h"
#include "http_test_client.h"
#include "quill/server/server.h"
#include "web/cookies.h"

namespace quill::host {
namespace {

namespace fs = std::filesystem;

using common::testing::HttpReply;

// A non-null postBody is what selects POST, so an empty string body still goes out as a POST;
// without one the request is a GET with an empty body.
HttpReply request(const std::string& url, const std::vector<std::string>& headers = {},
                  const std::string* postBody = nullptr) {
  return common::testing::httpRequest(postBody ? "POST" : "GET", url, headers,
                                      postBody ? *postBody : "");
}

// "name=value" of a Set-Cookie line.
std::string cookiePair(const std::string& setCookie) {
  // Cuts at the first ';' so attributes such as HttpOnly or SameSite are dropped; with no ';' find
  // returns npos and the whole line is kept.
  return setCookie.substr(0, setCookie.find(';'));
}

class WebServerTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so every TEST_F shares one backend, bundle and WebServer; tests
  // that need their own workspace get it through newBrowser().
  static void SetUpTestSuite() {
    // The process id keeps parallel runs apart, and the folder is cleared first in case an earlier
    // run with the same id left files behind.
    root_ = fs::temp_directory_path() / ("quill-web-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    server::ServerConfig config;
    // Port 0 lets the backend take a free port; its url() is then handed to the WebServer below.
    config.port = 0;
    config.dataDir = root_ / "server";
    config.autoConfirm = true;
    backend_ = std::make_unique<server::Server>(config);
    backend_->start();
    // The /tasks page is used to check directory index resolution, and the /inline page is used to
    // check the policy headers on a page with an inline script.
    pack_ = *buildPack({{"/index.html", "<!doctype html><p>root</p>"},
                        {"/tasks/index.html", "<!doctype html><p>tasks</p>"},
                        {"/inline/index.html", "<!doctype html><script>alert(1)</script>"},
                        {"/assets/app.js", "console.log('app');"}},
                       5);
    // The Bundle must outlive the WebServer, which is why it is held in a static and reset only
    // after web_.
    bundle_ = std::make_unique<Bundle>(*Bundle::load(pack_));
    // The fields are host, port (0 gives a free port), dataDir, backend and 2 I/O threads; the
    // workspace limits keep their defaults.
    web_ = std::make_unique<WebServer>(
        *bundle_,
        WebServerConfig{"127.0.0.1", 0, root_ / "data", {backend_->url(), backend_->anonKey()}, 2});
    web_->start();
    base_ = "http://127.0.0.1:" + std::to_string(web_->port());
  }
  static void TearDownTestSuite() {
    // Order matters: the WebServer stops first, while the backend it calls and the bundle it
    // serves still exist.
    web_.reset();
    backend_.reset();
    bundle_.reset();
    fs::remove_all(root_);
  }

  // Loads the root page like a new browser; returns its "Cookie:" header and CSRF token.
  static std::pair<std::string, std::string> newBrowser() {
    auto page = request(base_ + "/");
    auto cookies = page.headerValues("Set-Cookie");
    // Exactly two cookies, quill_ws and quill_csrf, are expected from a first page load.
    EXPECT_EQ(cookies.size(), 2u);
    std::string header = "Cookie: ", csrf;
    for (const auto& c : cookies) {
      header += cookiePair(c) + "; ";
      // 11 is the length of "quill_csrf=", so only the token is kept.
      if (c.starts_with("quill_csrf=")) csrf = cookiePair(c).substr(11);
    }
    return {header, csrf};
  }

  static HttpReply rpc(const std::string& body, const std::vector<std::string>& headers) {
    // Copies the caller's headers, then adds the JSON content type to every RPC.
    auto all = headers;
    all.push_back("Content-Type: application/json");
    return request(base_ + "/rpc", all, &body);
  }

  static inline fs::path root_;
  static inline std::unique_ptr<server::Server> backend_;
  static inline std::string pack_;
  static inline std::unique_ptr<Bundle> bundle_;
  static inline std::unique_ptr<WebServer> web_;
  static inline std::string base_;
};

TEST_F(WebServerTest, PageHandsOutStrictCookiesOnce) {
  auto page = request(base_ + "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.header("Content-Type"), "text/html");
  auto cookies = page.headerValues("Set-Cookie");
  ASSERT_EQ(cookies.size(), 2u);
  // The order of the Set-Cookie lines is not assumed; each cookie is picked out by its name
  // prefix.
  const std::string& ws = cookies[0].starts_with("quill_ws=") ? cookies[0] : cookies[1];
  const std::string& csrf = cookies[0].starts_with("quill_ws=") ? cookies[1] : cookies[0];
  // 9 is the length of "quill_ws=", so only the id is checked.
  EXPECT_TRUE(isValidToken(cookiePair(ws).substr(9)));
  EXPECT_NE(ws.find("HttpOnly"), std::string::npos);
  EXPECT_NE(ws.find("SameSite=Strict"), std::string::npos);
  // The CSRF cookie must not be HttpOnly so page script can read it and echo it in X-Quill-CSRF;
  // the workspace cookie stays HttpOnly.
  EXPECT_EQ(csrf.find("HttpOnly"), std::string::npos);
  EXPECT_NE(csrf.find("SameSite=Strict"), std::string::npos);
  // A browser that already holds its cookies is not given new ones; scripts never get them.
  auto again = request(base_ + "/tasks", {"Cookie: " + cookiePair(ws) + "; " + cookiePair(csrf)});
  EXPECT_TRUE(again.headerValues("Set-Cookie").empty());
  EXPECT_TRUE(request(base_ + "/assets/app.js").headerValues("Set-Cookie").empty());
}

TEST_F(WebServerTest, RpcIsRefusedWithoutAMatchingCsrfToken) {
  auto [cookies, csrf] = newBrowser();
  // 64 'a' characters look like an id but were never issued; the check at 184 shows a forged id
  // creates no folder.
  const std::string forgedId(64, 'a');
  const std::string body = R"({"method":"app.version"})";
  // The cases cover no headers, cookies without the header, a wrong token, a token without a
  // workspace cookie, a forged workspace id, and a path-like workspace value.
  const std::vector<std::vector<std::string>> refused = {
      {},
      {cookies},
      {cookies, "X-Quill-CSRF: " + std::string(64, '0')},
      {"Cookie: quill_csrf=" + csrf, "X-Quill-CSRF: " + csrf},
      {"Cookie: quill_ws=" + forgedId + "; quill_csrf=" + csrf, "X-Quill-CSRF: " + csrf},
      {"Cookie: quill_ws=../../etc; quill_csrf=" + csrf, "X-Quill-CSRF: " + csrf},
  };
  for (const auto& headers : refused) {
    auto reply = rpc(body, headers);
    EXPECT_EQ(reply.status, 403) << (headers.empty() ? "no headers" : headers[0]);
    EXPECT_EQ(json::parse(reply.body)["ok"], false);
  }
  EXPECT_FALSE(fs::exists(root_ / "data" / "web" / forgedId));
  // Valid credentials on a GET still fail with 405, so /rpc accepts only POST.
  EXPECT_EQ(request(base_ + "/rpc", {cookies, "X-Quill-CSRF: " + csrf}).status, 405);
}

TEST_F(WebServerTest, RpcAnswersBridgeCallsAndRefusesOthers) {
  auto [cookies, csrf] = newBrowser();
  const std::vector<std::string> headers = {cookies, "X-Quill-CSRF: " + csrf};
  struct Case {
    std::string body;
    json expected;  // the reply's "value", or its error code
    bool ok;
  };
  // Bridge errors still come back with HTTP 200 and "ok": false; input that is not JSON and a body
  // with no method both map to invalid_args.
  const std::vector<Case> cases = {
      {R"({"method":"app.version"})", "0.2.0", true},
      {R"({"method":"app.platform","args":{}})", "web", true},
      {R"({"method":"window.setSize","args":{"width":10}})", "unknown_method", false},
      {R"(not json)", "invalid_args", false},
      {R"({"args":{}})", "invalid_args", false},
  };
  for (const auto& c : cases) {
    auto reply = rpc(c.body, headers);
    ASSERT_EQ(reply.status, 200) << c.body;
    json answer = json::parse(reply.body);
    EXPECT_EQ(answer["ok"], c.ok) << c.body;
    EXPECT_EQ(c.ok ? answer["value"] : answer["error"]["code"], c.expected) << c.body;
  }
  // The error message names the refused method.
  auto refused = json::parse(rpc(cases[2].body, headers).body);
  EXPECT_NE(refused["error"]["message"].get<std::string>().find("window.setSize"),
            std::string::npos);
}

TEST_F(WebServerTest, ServesTheBundleWithBrotliWhenAccepted) {
  // "/tasks/" resolves to /tasks/index.html; an unknown path with a query string falls back to the
  // root index.html.
  auto plain = request(base_ + "/tasks/");
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.body, "<!doctype html><p>tasks</p>");
  EXPECT_EQ(plain.header("Content-Encoding"), "");
  auto fallback = request(base_ + "/no/such/page?x=1");
  EXPECT_EQ(fallback.body, "<!doctype html><p>root</p>");

  // When br is accepted the stored compressed bytes are sent, so the body is inflated here; 19 is
  // the length of "console.log('app');".
  auto compressed = request(base_ + "/assets/app.js", {"Accept-Encoding: gzip, br"});
  EXPECT_EQ(compressed.header("Content-Encoding"), "br");
  EXPECT_EQ(compressed.header("Content-Type"), "text/javascript");
  EXPECT_EQ(*inflateEntry(PackEntry{compressed.body, 19}), "console.log('app');");
  // q=0 refuses brotli, so the plain text comes back.
  auto refusedBr = request(base_ + "/assets/app.js", {"Accept-Encoding: br;q=0"});
  EXPECT_EQ(refusedBr.body, "console.log('app');");
}

struct StreamState {
  std::string received;
  std::atomic<bool> stop{false};
};

size_t collectEvents(char* data, size_t size, size_t count, void* raw) {
  auto* state = static_cast<StreamState*>(raw);
  state->received.append(data, size * count);
  // Anything other than size*count makes curl abort the transfer; the chunk that arrives with stop
  // set is still appended.
  return state->stop ? 0 : size * count;  // 0 ends the transfer
}

TEST_F(WebServerTest, EventsStreamDeliversCoreEvents) {
  auto [cookies, csrf] = newBrowser();
  // Without cookies, /events is refused.
  EXPECT_EQ(request(base_ + "/events").status, 403);

  StreamState state;
  std::promise<void> connected;
  std::thread reader([&, cookies = cookies] {
    CURL* curl = curl_easy_init();
    curl_slist* list = curl_slist_append(nullptr, cookies.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, (base_ + "/events").c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectEvents);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // The 30-second timeout bounds the test if stop is never seen.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // The progress callback also runs while the stream is idle, so setting stop ends a transfer
    // that receives no data; it needs NOPROGRESS set to 0 at 262 to be called at all.
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
          return static_cast<StreamState*>(p)->stop ? 1 : 0;
        });
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // This only says curl is about to connect, which is why the loop below polls for the stream's
    // ": connected" greeting (at most 100 × 50 ms = 5 s).
    connected.set_value();
    curl_easy_perform(curl);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
  });
  connected.get_future().wait();
  // The stream greets first; then a sign-up makes the core announce the new session.
  for (int i = 0; i < 100 && state.received.find(": connected") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  json signUp = {{"method", "auth.signUp"},
                 {"args",
                  {{"email", "web-" + randomToken().substr(0, 8) + "@example.com"},
                   {"password", "correct horse battery"}}}};
  auto reply = rpc(signUp.dump(), {cookies, "X-Quill-CSRF: " + csrf});
  EXPECT_EQ(json::parse(reply.body)["ok"], true) << reply.body;
  // This waits up to 200 × 50 ms = 10 s for the event that the sign-up causes.
  for (int i = 0; i < 200 && state.received.find("auth.changed") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  state.stop = true;
  reader.join();
  auto at = state.received.find("data: {\"event\":\"auth.changed\"");
  ASSERT_NE(at, std::string::npos) << state.received;
  // +6 skips "data: ", and the length runs up to the blank line that ends the SSE message, leaving
  // only the JSON.
  json event = json::parse(state.received.substr(at + 6, state.received.find("\n\n", at) - at - 6));
  EXPECT_EQ(event["payload"]["event"], "SIGNED_IN");
}

}  // namespace
}  // namespace quill::host

namespace quill::host {
namespace {

std::string firstHeader(const HttpReply& reply, std::string_view name) {
  auto values = reply.headerValues(name);
  // An empty string for a missing header makes the expectations fail with a readable value instead
  // of indexing an empty list.
  return values.empty() ? "" : values.front();
}

TEST_F(WebServerTest, OnlyItsOwnHostAndOriginAreAnswered) {
  const std::string port = std::to_string(web_->port());
  EXPECT_EQ(request(base_ + "/", {"Host: evil.example:" + port}).status, 403);
  EXPECT_EQ(request(base_ + "/", {"Host: 127.0.0.1.evil.example:" + port}).status, 403);
  EXPECT_EQ(request(base_ + "/", {"Host: 127.0.0.1:1"}).status, 403);
  EXPECT_EQ(request(base_ + "/", {"Host: localhost:" + port}).status, 200);
  EXPECT_EQ(request(base_ + "/", {"Origin: http://127.0.0.1:" + port}).status, 200);

  auto [cookies, csrf] = newBrowser();
  const std::string body = R"({"method":"app.version","args":{}})";
  // Even with a valid CSRF token, a foreign origin, "null", or the same host and port over https
  // is refused.
  for (const std::string& origin :
       {std::string("http://evil.example"), std::string("null"), "https://127.0.0.1:" + port}) {
    EXPECT_EQ(rpc(body, {cookies, "X-Quill-CSRF: " + csrf, "Origin: " + origin}).status, 403)
        << origin;
  }
  EXPECT_EQ(rpc(body, {cookies, "X-Quill-CSRF: " + csrf, "Origin: " + base_}).status, 200);
}

TEST_F(WebServerTest, EveryAnswerCarriesThePagePolicy) {
  auto [cookies, csrf] = newBrowser();
  const std::string body = R"({"method":"app.version","args":{}})";
  // The refused RPC with a wrong token is included to show that error answers also carry the
  // policy headers.
  const std::vector<HttpReply> answers = {request(base_ + "/"), request(base_ + "/assets/app.js"),
                                          request(base_ + "/inline/"),
                                          rpc(body, {cookies, "X-Quill-CSRF: " + csrf}),
                                          rpc(body, {cookies, "X-Quill-CSRF: wrong"})};
  for (const HttpReply& answer : answers) {
    EXPECT_EQ(firstHeader(answer, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(firstHeader(answer, "Referrer-Policy"), "no-referrer");
    EXPECT_EQ(firstHeader(answer, "X-Frame-Options"), "DENY");
    const std::string policy = firstHeader(answer, "Content-Security-Policy");
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
    EXPECT_NE(
        policy.find("script-src 'self' 'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='"),
        std::string::npos)
        << policy;
  }
}

TEST(WebWorkspaceLimitsTest, NewWorkspacesAreLimitedPerAddressAndInTotal) {
  const fs::path root =
      fs::temp_directory_path() / ("quill-web-limits-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto pack = *buildPack({{"/index.html", "<!doctype html><p>root</p>"}}, 5);
  auto bundle = *Bundle::load(pack);
  // This gets a server of its own so it can set a per-address limit of 2; the third new page from
  // the same address gets 429 and no cookies.
  WebServerConfig config{"127.0.0.1", 0, root, {"http://127.0.0.1:9", "key"}, 2};
  config.workspacesPerAddress = 2;
  WebServer web(bundle, config);
  web.start();
  const std::string base = "http://127.0.0.1:" + std::to_string(web.port());
  EXPECT_EQ(request(base + "/").status, 200);
  EXPECT_EQ(request(base + "/").status, 200);
  auto refused = request(base + "/");
  EXPECT_EQ(refused.status, 429);
  EXPECT_TRUE(refused.headerValues("Set-Cookie").empty());
  web.stop();

  // In total: folders never used go first; used ones are kept and the next is refused.
  WebSessions sessions(root / "sessions", {"http://127.0.0.1:9", "key"}, 2);
  auto first = sessions.issue(), second = sessions.issue();
  ASSERT_TRUE(first && second);
  // A file in the folder makes it non-empty, which issue() treats as used and never removes.
  std::ofstream(root / "sessions" / *first / "used") << "x";
  // With two folders at the limit, the empty second one is removed, leaving room for a third.
  auto third = sessions.issue();
  ASSERT_TRUE(third);
  EXPECT_FALSE(fs::exists(root / "sessions" / *second));
  EXPECT_TRUE(fs::exists(root / "sessions" / *first));
  std::ofstream(root / "sessions" / *third / "used") << "x";
  // Both remaining folders are used, so none can go and nothing is issued.
  EXPECT_FALSE(sessions.issue());
  fs::remove_all(root);
}

}  // namespace
}  // namespace quill::host
