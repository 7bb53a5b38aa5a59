// Sign-in and sign-up rate limits over HTTP: 429 past the per-account limit, the same answer
// whether the account exists or not, and other accounts unaffected.
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

class RateLimitTest : public ServerTest {
 protected:
  // Sends a password-grant sign-in with the given credentials.
  HttpReply signIn(const std::string& email, const std::string& password) {
    return auth("POST", "/token?grant_type=password", {{"email", email}, {"password", password}});
  }
};

TEST_F(RateLimitTest, SignInPastTheAccountLimitIsRefusedWithoutRevealingTheAccount) {
  signUp("kept@example.com", "right-password");
  signUp("other@example.com", "right-password");
  // The same sequence runs for an existing and an unknown address, so both must give identical
  // statuses.
  for (const char* email : {"kept@example.com", "nobody@example.com"}) {
    SCOPED_TRACE(email);
    // Ten wrong passwords answer 400. The next attempt answers 429 even with the right password,
    // so the limit counts attempts, not failures.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(signIn(email, "wrong-password").status, 400);
    const auto refused = signIn(email, "right-password");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.data()["error_code"], "over_request_rate_limit");
  }
  EXPECT_EQ(signIn("OTHER@example.com ", "right-password").status, 200)
      << "another account keeps its own count";
}

TEST_F(RateLimitTest, RepeatedSignUpOfOneAddressIsRefused) {
  // One successful sign-up and four refused repeats (422, address taken) are answered before the
  // sixth attempt is refused with 429.
  signUp("twice@example.com");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(
        auth("POST", "/signup", {{"email", "twice@example.com"}, {"password", "secret-1"}}).status,
        422);
  }
  EXPECT_EQ(
      auth("POST", "/signup", {{"email", "twice@example.com"}, {"password", "secret-1"}}).status,
      429);
}

}  // namespace
}  // namespace quill::server::testing
