// AuthClient against the real backend on loopback: sign-up and sign-in, the backend's own error
// text, refresh before expiry (fake clock), sign-out while unreachable, the owner-only session
// file, and reachability learned from request outcomes and the probe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

class AuthClientTest : public ::testing::Test {
 protected:
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  AuthClient& auth = rig.backend.auth();

  std::vector<std::string> authEvents() {
    std::vector<std::string> names;
    for (const auto& [name, session] : events) names.push_back(name);
    return names;
  }
  void SetUp() override {
    auth.onAuthStateChange([this](const std::string& name, const std::optional<Session>& s) {
      events.emplace_back(name, s);
    });
  }
  std::vector<std::pair<std::string, std::optional<Session>>> events;
};

TEST_F(AuthClientTest, SignsUpSignsInAndKeepsTheSessionInAnOwnerOnlyFile) {
  std::string userId = rig.signUpNewUser("ana@example.com");
  ASSERT_FALSE(userId.empty());
  AuthResult wrong = rig.run(auth.signInWithPassword("ana@example.com", "not the password"));
  ASSERT_TRUE(wrong.error);
  EXPECT_EQ(wrong.error->message, "Invalid login credentials");

  AuthResult signedIn = rig.run(auth.signInWithPassword("ana@example.com", "correct horse 1"));
  ASSERT_FALSE(signedIn.error) << signedIn.error->message;
  EXPECT_EQ(signedIn.user["id"], userId);
  EXPECT_EQ(authEvents(), (std::vector<std::string>{"SIGNED_IN", "SIGNED_IN"}));

  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "session.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(SessionStore(dir.path()).load()->userId(), userId);

  UserResult user = rig.run(auth.getUser());
  ASSERT_FALSE(user.error);
  EXPECT_EQ(user.user["email"], "ana@example.com");
}

TEST_F(AuthClientTest, RefreshesShortlyBeforeExpiryAndSpendsTheRefreshTokenOnce) {
  rig.signUpNewUser("ben@example.com");
  std::string firstRefresh = auth.getSession()->refreshToken;
  rig.clock.advance(std::chrono::seconds(3600 - 60));  // inside the refresh margin

  // Two calls at once find the token about to expire; one refresh serves both.
  PostgrestQuery a = rig.backend.from("notes");
  PostgrestQuery b = rig.backend.from("notes");
  a.select("*");
  b.select("*");
  rig.run([&]() -> boost::asio::awaitable<void> {
    auto executor = co_await boost::asio::this_coro::executor;
    boost::asio::co_spawn(executor, a.execute(), boost::asio::detached);
    BackendResult second = co_await b.execute();
    EXPECT_FALSE(second.error);
  }());
  EXPECT_NE(auth.getSession()->refreshToken, firstRefresh);
  EXPECT_EQ(authEvents(), (std::vector<std::string>{"SIGNED_IN", "TOKEN_REFRESHED"}));
}

TEST_F(AuthClientTest, ARejectedAccessTokenIsRefreshedAndTheRequestRetriedOnce) {
  rig.signUpNewUser("dora@example.com");
  Session stale = *auth.getSession();
  stale.accessToken += "x";  // a token the backend no longer accepts, as restored from disk
  ASSERT_TRUE(rig.core.sessionStore.save(stale));
  ASSERT_TRUE(auth.restoreSession());

  PostgrestQuery query = rig.backend.from("notes");
  query.select("*");
  BackendResult result = rig.run(query.execute());
  EXPECT_FALSE(result.error) << result.error->message;
  EXPECT_TRUE(result.data.is_array());
  EXPECT_EQ(authEvents().back(), "TOKEN_REFRESHED");
  EXPECT_NE(auth.getSession()->accessToken, stale.accessToken);
}

TEST_F(AuthClientTest, SignOutRemovesTheLocalSessionEvenWhenTheBackendIsUnreachable) {
  rig.signUpNewUser("cleo@example.com");
  rig.faults.setOffline(true);
  auto error = rig.run(auth.signOut());
  EXPECT_TRUE(error && error->unreachable());
  EXPECT_FALSE(auth.getSession());
  EXPECT_FALSE(SessionStore(dir.path()).load());
  EXPECT_EQ(authEvents().back(), "SIGNED_OUT");
}

TEST_F(AuthClientTest, ReachabilityFollowsRequestOutcomesAndTheProbe) {
  std::vector<bool> changes;
  rig.backend.onConnectivityChange([&](bool online) { changes.push_back(online); });
  EXPECT_TRUE(rig.run(rig.backend.checkConnectivity()));
  rig.faults.setOffline(true);
  PostgrestQuery query = rig.backend.from("notes");
  query.select("*");
  BackendResult result = rig.run(query.execute());
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(result.error->unreachable());
  EXPECT_FALSE(rig.backend.isOnline());
  rig.faults.setOffline(false);
  EXPECT_TRUE(rig.run(rig.backend.checkConnectivity()));
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace quill
