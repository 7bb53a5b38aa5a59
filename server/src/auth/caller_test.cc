// Caller resolution with the server's shortcuts in place: a token remembered as verified is
// still refused once expired, a forged token is refused even beside a remembered good one, an
// account's existence is looked up once per trust period, and a removed account fails at once.
#include "auth/caller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quill::server {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSecret = "a-test-secret-that-is-long-enough-123";
constexpr const char* kAnonKey = "anon-key";

Request requestWith(const std::string& token) {
  Request request;
  request.headers = {{"apikey", kAnonKey}, {"authorization", "Bearer " + token}};
  return request;
}

std::string userToken(const std::string& userId, int64_t expiresAt) {
  return signJwt({{"sub", userId},
                  {"role", "authenticated"},
                  {"exp", expiresAt},
                  {"session_id", "s1"},
                  {"email", userId + "@example.com"}},
                 kSecret);
}

struct Fixture {
  std::atomic<int> lookups{0};
  std::atomic<bool> accountStored{true};
  Keys keys;
  Fixture(std::chrono::milliseconds trustFor = 60s) {
    keys.jwtSecret = kSecret;
    keys.anonKey = kAnonKey;
    keys.verifiedTokens = std::make_shared<VerifiedTokens>();
    keys.accounts = std::make_shared<AccountPresence>(
        [this](const std::string&) {
          ++lookups;
          return accountStored.load();
        },
        trustFor);
  }
};

TEST(CallerTest, RememberedTokensStillExpireAndForgeriesStillFail) {
  Fixture f;
  const std::string token = userToken("u1", 2000);
  const auto first = resolveCaller(requestWith(token), f.keys, 1000);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->userId, "u1");
  EXPECT_EQ(first->sessionId, "s1");
  EXPECT_TRUE(resolveCaller(requestWith(token), f.keys, 1999));

  const auto expired = resolveCaller(requestWith(token), f.keys, 2000);
  ASSERT_FALSE(expired);
  EXPECT_EQ(expired.error().tokenFailure, JwtFailure::Expired);

  // Same header and claims, another signature: never taken from what was remembered.
  const size_t signature = token.rfind('.') + 1;
  const std::string forged = token.substr(0, signature) + "AAAA" + token.substr(signature + 4);
  const auto refused = resolveCaller(requestWith(forged), f.keys, 1000);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().tokenFailure, JwtFailure::BadSignature);
}

TEST(CallerTest, AccountIsLookedUpOncePerTrustPeriodAndARemovalCountsAtOnce) {
  Fixture f;
  const std::string token = userToken("u1", 2000);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(resolveCaller(requestWith(token), f.keys, 1000));
  EXPECT_EQ(f.lookups, 1);

  f.keys.accounts->forget("u1");
  const auto removed = resolveCaller(requestWith(token), f.keys, 1000);
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error().kind, CallerFailure::Kind::BadToken);
}

TEST(CallerTest, AnAccountRemovedElsewhereFailsOnceTheTrustPeriodEnds) {
  Fixture f(1ms);
  const std::string token = userToken("u1", 2000);
  EXPECT_TRUE(resolveCaller(requestWith(token), f.keys, 1000));
  f.accountStored = false;  // removed by another server sharing the database
  std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(resolveCaller(requestWith(token), f.keys, 1000));
  EXPECT_EQ(f.lookups, 2);
}

}  // namespace
}  // namespace quill::server
