// HS256 tokens: a signed token verifies; other algorithms, other secrets, altered payloads,
// expiry and malformed text are refused.
#include "auth/jwt.h"

#include <gtest/gtest.h>

namespace quill::server {
namespace {

constexpr const char* kSecret = "a-test-secret-that-is-long-enough-123";

TEST(JwtTest, SignedTokenVerifies) {
  // Now 1999 against exp 2000 is the last second at which the token still verifies.
  const auto token = signJwt({{"sub", "u1"}, {"exp", 2000}}, kSecret);
  const auto claims = verifyJwt(token, kSecret, 1999);
  ASSERT_TRUE(claims);
  EXPECT_EQ((*claims)["sub"], "u1");
}

TEST(JwtTest, RefusesAnythingElse) {
  const nlohmann::json claims = {{"sub", "u1"}, {"exp", 2000}};
  const std::string good = signJwt(claims, kSecret);
  // A payload claiming another subject, to be spliced between a genuine header and signature.
  const std::string payload =
      base64UrlEncode(nlohmann::json{{"sub", "admin"}, {"exp", 2000}}.dump());
  // The genuine signature is reused by the tampered-payload and HS512 cases.
  const std::string signature = good.substr(good.rfind('.') + 1);
  struct Case {
    std::string token;
    int64_t now;
    JwtFailure failure;
  };
  const Case cases[] = {
      {good, 2000, JwtFailure::Expired},
      {signJwt({{"sub", "u1"}}, kSecret), 0, JwtFailure::Expired},
      {signJwt(claims, "another-secret-of-sufficient-size-000"), 0, JwtFailure::BadSignature},
      {good.substr(0, good.find('.') + 1) + payload + "." + signature, 0, JwtFailure::BadSignature},
      {base64UrlEncode(R"({"alg":"none"})") + "." + payload + ".", 0, JwtFailure::BadAlgorithm},
      {base64UrlEncode(R"({"alg":"HS512"})") + "." + payload + "." + signature, 0,
       JwtFailure::BadAlgorithm},
      {"a.b", 0, JwtFailure::Malformed},
      {"a.b.c.d", 0, JwtFailure::Malformed},
      {"!!.??.**", 0, JwtFailure::Malformed},
  };
  for (const auto& c : cases) {
    const auto result = verifyJwt(c.token, kSecret, c.now);
    ASSERT_FALSE(result) << c.token;
    EXPECT_EQ(result.error(), c.failure) << c.token;
  }
}

}  // namespace
}  // namespace quill::server
