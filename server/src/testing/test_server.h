// Test support for the server's HTTP-level tests: a temporary data folder, a real Server on a
// loopback port (started through the public Server class) on SQLite, or on PostgreSQL when
// QUILL_TEST_PG is set (test_database.h), and the shared libcurl client (http_test_client.h).
// Header-only so it can be shared by every *_test.cc; used on the gtest thread only.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "http_test_client.h"
#include "quill/server/server.h"
#include "testing/test_database.h"

namespace quill::server::testing {

using nlohmann::json;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("quill-server-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using common::testing::collectBody;
using common::testing::Headers;
using common::testing::HttpReply;
using common::testing::httpRequest;

// A fixture with a running server (auto-confirm by default) and helpers that speak its
// protocol the way the client libraries do.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { startServer(autoConfirm()); }
  void TearDown() override { server_->stop(); }

  virtual bool autoConfirm() const { return true; }
  // Extra settings of a fixture's server (a mail relay, a trusted proxy, ...).
  virtual void configure(ServerConfig&) const {}

  void startServer(bool confirmAtOnce) {
    ServerConfig config;
    config.port = 0;
    config.dataDir = dir_.path();
    config.database = database_.conninfo();
    config.autoConfirm = confirmAtOnce;
    configure(config);
    server_ = std::make_unique<Server>(config);
    server_->start();
  }

  std::string url(const std::string& path) const { return server_->url() + path; }

  Headers keyHeaders(const std::string& bearer = "") const {
    const std::string key = server_->anonKey();
    return {"apikey: " + key, "Authorization: Bearer " + (bearer.empty() ? key : bearer),
            "Content-Type: application/json"};
  }

  HttpReply auth(const std::string& method, const std::string& path, const json& body,
                 const std::string& bearer = "") {
    return httpRequest(method, url("/auth/v1" + path), keyHeaders(bearer),
                       body.is_null() ? "" : body.dump());
  }

  // Signs up (auto-confirm) and returns the session.
  json signUp(const std::string& email, const std::string& password = "secret-password") {
    const auto reply = auth("POST", "/signup", {{"email", email}, {"password", password}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.data();
  }

  HttpReply rest(const std::string& method, const std::string& pathAndQuery,
                 const std::string& token, const json& body = nullptr, Headers extra = {}) {
    Headers headers = keyHeaders(token);
    headers.insert(headers.end(), extra.begin(), extra.end());
    return httpRequest(method, url("/rest/v1" + pathAndQuery), headers,
                       body.is_null() ? "" : body.dump());
  }

  TempDir dir_;
  TestDatabase database_;
  std::unique_ptr<Server> server_;
};

// Two signed-up users, A and B, with their access tokens and ids: the set-up of every test
// that checks what one user can do to the other's rows.
class TwoUserTest : public ServerTest {
 protected:
  TwoUserTest(std::string emailA, std::string emailB)
      : emailA_(std::move(emailA)), emailB_(std::move(emailB)) {}
  void SetUp() override {
    ServerTest::SetUp();
    const json a = signUp(emailA_);
    const json b = signUp(emailB_);
    tokenA_ = a["access_token"];
    idA_ = a["user"]["id"];
    tokenB_ = b["access_token"];
    idB_ = b["user"]["id"];
  }
  std::string emailA_, emailB_;
  std::string tokenA_, idA_, tokenB_, idB_;
};

}  // namespace quill::server::testing
