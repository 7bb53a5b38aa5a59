// The rate limiter's window: the limit holds per key inside a window and lifts when it ends.
#include <gtest/gtest.h>

#include "auth/rate_limiter.h"

namespace quill::server {
namespace {

TEST(RateLimiter, RefusesPastTheLimitPerKeyAndForgetsWhenTheWindowEnds) {
  RateLimiter limiter(3, 1000);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", 10 + i));
  EXPECT_FALSE(limiter.allow("a", 500));
  EXPECT_TRUE(limiter.allow("b", 500)) << "another key has its own count";
  EXPECT_FALSE(limiter.allow("a", 1009)) << "still the first window";
  EXPECT_TRUE(limiter.allow("a", 1010)) << "a new window starts afresh";
}

}  // namespace
}  // namespace quill::server
