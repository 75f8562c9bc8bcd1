// Tests of the per-address token bucket on a made-up clock.
#include "server/RateLimiter.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(RateLimiter, BurstThenRefillPerAddress)
{
    RateLimiter limiter(2, 3);
    const auto t0 = RateLimiter::Clock::time_point() + 1h;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("a", t0)) << i;
    EXPECT_FALSE(limiter.Allow("a", t0));
    EXPECT_TRUE(limiter.Allow("b", t0)) << "buckets are per address";
    EXPECT_FALSE(limiter.Allow("a", t0 + 400ms)) << "0.8 tokens is not a request";
    EXPECT_TRUE(limiter.Allow("a", t0 + 500ms));
    EXPECT_FALSE(limiter.Allow("a", t0 + 500ms));
    // A long pause fills the bucket to the burst, not beyond.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("a", t0 + 1h)) << i;
    EXPECT_FALSE(limiter.Allow("a", t0 + 1h));
}

TEST(RateLimiter, ZeroRateLetsEverythingThrough)
{
    RateLimiter limiter(0, 1);
    EXPECT_FALSE(limiter.Enabled());
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(limiter.Allow("a", RateLimiter::Clock::time_point()));
    EXPECT_EQ(limiter.TrackedAddresses(), 0u);
}

TEST(RateLimiter, AddressTableStaysBounded)
{
    RateLimiter limiter(1, 2, 4);
    const auto t0 = RateLimiter::Clock::time_point() + 1h;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(limiter.Allow("busy" + std::to_string(i), t0));
    // Every bucket is still in use: a new address waits instead of growing the table.
    EXPECT_FALSE(limiter.Allow("new", t0));
    EXPECT_EQ(limiter.TrackedAddresses(), 4u);
    // Once the buckets have filled again they are forgotten and room is made.
    EXPECT_TRUE(limiter.Allow("new", t0 + 10s));
    EXPECT_EQ(limiter.TrackedAddresses(), 1u);
}
