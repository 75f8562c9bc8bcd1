// RateLimiter: refilling, taking tokens and forgetting idle addresses.
#include "server/RateLimiter.h"

#include <algorithm>

// A rate at or below zero is stored as 0, which turns the limiter off; burst and maxAddresses are
// raised to at least 1, so a fresh bucket always passes one request.
RateLimiter::RateLimiter(double rate, double burst, size_t maxAddresses)
    : m_rate(rate > 0 ? rate : 0)
    , m_burst(std::max(1.0, burst))
    , m_maxAddresses(std::max<size_t>(1, maxAddresses))
{
}

void RateLimiter::Refill(Bucket& bucket, Clock::time_point now) const
{
    // A time at or before the last update adds nothing and keeps the old timestamp.
    if (now <= bucket.updated)
        return;
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    // With rate 2 and burst 5, a bucket holding 1 token gains 3 in 1.5 seconds and reaches 4; it
    // never holds more than 5.
    bucket.tokens = std::min(m_burst, bucket.tokens + seconds * m_rate);
    bucket.updated = now;
}

void RateLimiter::Prune(Clock::time_point now)
{
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        Refill(it->second, now);
        // A bucket that is full again behaves like a new one, so dropping it changes no later
        // answer.
        if (it->second.tokens >= m_burst)
            it = m_buckets.erase(it);
        else
            ++it;
    }
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now)
{
    if (!Enabled())
        return true;
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_buckets.find(address);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxAddresses) {
            // One sweep a second at most: a flood of new addresses must not make every
            // request walk the whole table.
            if (m_pruned != Clock::time_point() && now - m_pruned < std::chrono::seconds(1))
                return false;
            m_pruned = now;
            Prune(now);
            if (m_buckets.size() >= m_maxAddresses)
                return false;
        }
        it = m_buckets.emplace(address, Bucket { m_burst, now }).first;
    }
    Bucket& bucket = it->second;
    Refill(bucket, now);
    if (bucket.tokens < 1.0)
        return false;
    bucket.tokens -= 1.0;
    return true;
}

size_t RateLimiter::TrackedAddresses() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_buckets.size();
}
