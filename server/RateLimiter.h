// RateLimiter: a token bucket per client address.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

// Each address holds up to `burst` tokens and gains `rate` tokens per second; a request
// takes one token and is refused when there is none. rate 0 turns the limit off. The
// table forgets addresses whose buckets have filled up again when it grows past
// `maxAddresses`, so a flood of addresses costs bounded memory; if every bucket is still
// busy at that size, unknown addresses are refused until some fill up. Thread-safe.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double rate, double burst, size_t maxAddresses = 100000);

    bool Enabled() const { return m_rate > 0; }
    // True when the request may go on. `now` is for tests; callers pass Clock::now().
    bool Allow(const std::string& address, Clock::time_point now);
    size_t TrackedAddresses() const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };

    void Refill(Bucket& bucket, Clock::time_point now) const;
    void Prune(Clock::time_point now);

    const double m_rate;
    const double m_burst;
    const size_t m_maxAddresses;
    mutable std::mutex m_lock;
    std::unordered_map<std::string, Bucket> m_buckets;
    Clock::time_point m_pruned;
};
