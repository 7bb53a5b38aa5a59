// AuthClient against the real backend on loopback: sign-up and sign-in, the backend's own error
// text, the confirmation link's code traded for a session, refresh before expiry (fake clock),
// sign-out while unreachable, the owner-only session file, and reachability learned from
// request outcomes and the probe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>
#include <fstream>
#include <sstream>

#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Members are built in declaration order, so the server and temp dir exist before the rig that
// takes them, and `auth` is taken from the rig after it is built. `events` is built with the
// fixture, before SetUp runs.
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
    // The listener is registered after construction and before each test body, so `events` holds
    // every auth state change the test itself causes, in order.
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
  // The failed password attempt is expected to add no event, so the two entries come from the
  // sign-up helper and the successful sign-in.
  EXPECT_EQ(authEvents(), (std::vector<std::string>{"SIGNED_IN", "SIGNED_IN"}));

  struct stat info {};
  ASSERT_EQ(::stat((dir.path() / "session.json").c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits; 0600 means read and write for the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(SessionStore(dir.path()).load()->userId(), userId);
  EXPECT_FALSE(rig.core.sessionStore.loadCodeVerifier())
      << "confirmed at once: no code to wait for";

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
    // `a` runs detached alongside `b`, so both requests ask for the access token while it is near
    // expiry. Only `b`'s result is checked here.
    boost::asio::co_spawn(executor, a.execute(), boost::asio::detached);
    BackendResult second = co_await b.execute();
    EXPECT_FALSE(second.error);
  }());
  EXPECT_NE(auth.getSession()->refreshToken, firstRefresh);
  // A single TOKEN_REFRESHED shows the two requests shared one refresh; a second refresh would add
  // another event.
  EXPECT_EQ(authEvents(), (std::vector<std::string>{"SIGNED_IN", "TOKEN_REFRESHED"}));
}

TEST_F(AuthClientTest, ARejectedAccessTokenIsRefreshedAndTheRequestRetriedOnce) {
  rig.signUpNewUser("dora@example.com");
  Session stale = *auth.getSession();
  stale.accessToken += "x";  // a token the backend no longer accepts, as restored from disk
  // Writing the broken token to disk and then restoring it makes the client start from the stale
  // session without refreshing it first.
  ASSERT_TRUE(rig.core.sessionStore.save(stale));
  ASSERT_TRUE(auth.restoreSession());

  PostgrestQuery query = rig.backend.from("notes");
  query.select("*");
  // The first send is refused with 401. executeRest then refreshes once and sends the same request
  // again, so the caller sees data rather than the 401.
  BackendResult result = rig.run(query.execute());
  EXPECT_FALSE(result.error) << result.error->message;
  EXPECT_TRUE(result.data.is_array());
  EXPECT_EQ(authEvents().back(), "TOKEN_REFRESHED");
  EXPECT_NE(auth.getSession()->accessToken, stale.accessToken);
}

TEST_F(AuthClientTest, SignOutRemovesTheLocalSessionEvenWhenTheBackendIsUnreachable) {
  rig.signUpNewUser("cleo@example.com");
  rig.faults.setOffline(true);
  // The backend cannot be reached, so signOut reports an unreachable error. The assertions below
  // expect the local session and the file to be gone anyway.
  auto error = rig.run(auth.signOut());
  EXPECT_TRUE(error && error->unreachable());
  EXPECT_FALSE(auth.getSession());
  EXPECT_FALSE(SessionStore(dir.path()).load());
  EXPECT_EQ(authEvents().back(), "SIGNED_OUT");
}

// Sign-ups wait for their mail link; the link hands a code to the callback page.
class AuthCodeExchangeTest : public ::testing::Test {
 protected:
  // The redirect target passed at sign-up. codeFromMailLink only accepts a Location header that
  // starts with this URL followed by "?code=".
  static constexpr const char* kCallback = "http://127.0.0.1:8080/auth/callback";

  // The code the newest mail's link hands to the callback page, as a browser following it sees.
  std::string codeFromMailLink() {
    std::string newest;
    for (const auto& entry : std::filesystem::directory_iterator(server.outboxDir())) {
      // The lexically greatest path in the outbox is taken as the newest mail.
      newest = std::max(newest, entry.path().string());
    }
    std::ifstream in(newest);
    std::stringstream mail;
    mail << in.rdbuf();
    const std::string text = mail.str();
    const size_t start = text.find("http://");
    HttpRequest follow{"GET",
                       text.substr(start, text.find_first_of("\r\n", start) - start),
                       {},
                       ""};
    auto answer = rig.curl->send(follow);
    const std::string location = answer ? answer->header("location") : "";
    const std::string prefix = std::string(kCallback) + "?code=";
    return location.rfind(prefix, 0) == 0 ? location.substr(prefix.size()) : "";
  }

  TestServer server{false};
  TempDir dir;
  CoreRig rig{server, dir.path()};
  AuthClient& auth = rig.backend.auth();
};

TEST_F(AuthCodeExchangeTest, TheLinksCodeIsTradedOnceForASessionWithTheVerifierKeptAtSignUp) {
  AuthResult signedUp = rig.run(auth.signUp("eva@example.com", "correct horse 1", kCallback));
  ASSERT_FALSE(signedUp.error) << signedUp.error->message;
  // This sign-up is not confirmed yet, so there is no session. Only the code verifier saved at
  // sign-up lets the mailed code be exchanged later.
  EXPECT_FALSE(signedUp.session);
  EXPECT_TRUE(rig.core.sessionStore.loadCodeVerifier());
  const std::string code = codeFromMailLink();
  ASSERT_FALSE(code.empty());

  // The backend out of reach: the verifier stays for another try.
  rig.faults.setOffline(true);
  AuthResult offline = rig.run(auth.exchangeCodeForSession(code));
  ASSERT_TRUE(offline.error);
  EXPECT_TRUE(offline.error->unreachable());
  EXPECT_TRUE(rig.core.sessionStore.loadCodeVerifier());
  rig.faults.setOffline(false);

  AuthResult exchanged = rig.run(auth.exchangeCodeForSession(code));
  ASSERT_FALSE(exchanged.error) << exchanged.error->message;
  EXPECT_EQ(exchanged.user["email"], "eva@example.com");
  ASSERT_TRUE(auth.getSession());
  EXPECT_EQ(SessionStore(dir.path()).load()->userId(), exchanged.user["id"]);
  // The core's "auth.changed" event fires once, for the sign-in. The failed offline exchange
  // before it emitted none.
  ASSERT_EQ(rig.eventsNamed("auth.changed").size(), 1u);
  EXPECT_EQ(rig.eventsNamed("auth.changed")[0].payload["event"], "SIGNED_IN");

  // The verifier is spent with the code.
  EXPECT_FALSE(rig.core.sessionStore.loadCodeVerifier());
  AuthResult again = rig.run(auth.exchangeCodeForSession(code));
  ASSERT_TRUE(again.error);
  // The failure comes from the missing verifier, so the same valid code cannot open a second
  // session.
  EXPECT_EQ(again.error->code, "pkce_code_verifier_not_found");
}

TEST_F(AuthCodeExchangeTest, ARefusedCodeSpendsTheVerifierAndOpensNoSession) {
  rig.run(auth.signUp("fred@example.com", "correct horse 1", kCallback));
  AuthResult refused = rig.run(auth.exchangeCodeForSession("not-a-code"));
  ASSERT_TRUE(refused.error);
  // The backend refuses the unknown code, yet the verifier is consumed anyway. Another try
  // therefore needs a new sign-up.
  EXPECT_EQ(refused.error->code, "flow_state_not_found");
  EXPECT_FALSE(auth.getSession());
  EXPECT_FALSE(rig.core.sessionStore.loadCodeVerifier());
  EXPECT_TRUE(rig.eventsNamed("auth.changed").empty());
}

TEST_F(AuthClientTest, ReachabilityFollowsRequestOutcomesAndTheProbe) {
  std::vector<bool> changes;
  rig.backend.onConnectivityChange([&](bool online) { changes.push_back(online); });
  // The client starts online and the probe succeeds, so nothing flips and no listener call is
  // recorded. The offline query below records false and the second probe records true.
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
