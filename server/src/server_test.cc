// The Server as its embedders use it: data and keys survive a restart, a taken port is a clear
// error, CORS preflights answer, and stop() lets a request in flight finish.
#include "quill/server/server.h"

#include <sys/stat.h>

#include <future>

#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Each test runs against the server that the ServerTest fixture started on the data folder dir_.
class ServerLifecycleTest : public ServerTest {};

// A server stopped and restarted on the same folder must keep the anon key, stored rows and
// sessions. All of them live in the data folder.
TEST_F(ServerLifecycleTest, RestartKeepsAccountsRowsAndTheAnonKey) {
  const json session = signUp("ana@example.com");
  ASSERT_EQ(rest("POST", "/notes", session["access_token"], json{{"id", "n1"}}).status, 201);
  const std::string key = server_->anonKey();
  server_->stop();
  startServer(true);
  EXPECT_EQ(server_->anonKey(), key);
  EXPECT_EQ(rest("GET", "/notes?select=id", session["access_token"]).data(),
            json::parse(R"([{"id":"n1"}])"));
  // A refresh token issued before the restart is still accepted afterwards.
  const auto refreshed = auth("POST", "/token?grant_type=refresh_token",
                              {{"refresh_token", session["refresh_token"]}});
  EXPECT_EQ(refreshed.status, 200);
}

// Both key files must have mode 0600 (owner read and write only); start() separately limits the
// folder to 0700.
TEST_F(ServerLifecycleTest, SecretsArePrivateFiles) {
  for (const char* name : {"jwt-secret", "anon-key"}) {
    struct stat info {};
    ASSERT_EQ(::stat((dir_.path() / name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
  }
}

// A second server, with its own folder but the same port, must fail in start() with a
// runtime_error whose text names the listen address.
TEST_F(ServerLifecycleTest, TakenPortIsAClearError) {
  TempDir other;
  ServerConfig config;
  config.port = server_->port();
  config.dataDir = other.path();
  Server second(config);
  try {
    second.start();
    FAIL() << "start succeeded on a taken port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot listen on 127.0.0.1:"), std::string::npos)
        << e.what();
  }
}

// The router answers OPTIONS itself, with 204 and the CORS headers, without calling the REST
// service.
TEST_F(ServerLifecycleTest, PreflightAllowsTheClientHeaders) {
  const auto reply =
      httpRequest("OPTIONS", url("/rest/v1/notes"),
                  {"Origin: http://localhost:5173", "Access-Control-Request-Method: POST"});
  EXPECT_EQ(reply.status, 204);
  EXPECT_EQ(reply.header("access-control-allow-origin"), "*");
  EXPECT_NE(reply.header("access-control-allow-headers").find("prefer"), std::string::npos);
}

// CURLINFO_NUM_CONNECTS counts new connections per transfer: 1 for the first request and 0 for the
// two that reuse it.
TEST_F(ServerLifecycleTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  CURL* curl = curl_easy_init();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url("/health").c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  long connects = -1;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &connects);
    EXPECT_EQ(connects, i == 0 ? 1 : 0) << "request " << i;
  }
  curl_easy_cleanup(curl);
  // The write callback appends, so the three health bodies arrive concatenated.
  EXPECT_EQ(body, R"({"status":"ok"}{"status":"ok"}{"status":"ok"})");
}

TEST_F(ServerLifecycleTest, StopLetsARequestInFlightFinish) {
  // A sign-up spends ~200 ms hashing; stop() is called while it runs.
  auto signup = std::async(std::launch::async, [&] {
    return auth("POST", "/signup",
                {{"email", "late@example.com"}, {"password", "secret-password"}});
  });
  // Sleeping half the hashing time makes stop() land while the sign-up is still running.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server_->stop();
  const auto reply = signup.get();
  EXPECT_EQ(reply.status, 200) << reply.body;
  startServer(true);  // TearDown stops it again
}

}  // namespace
}  // namespace quill::server::testing
