// ConnectionTable: counting connections per address and ending the overdue ones.
#include "server/ConnectionTable.h"

#include <sys/socket.h>

ConnectionTable::ConnectionTable(size_t maxPerAddress, size_t maxTotal, std::string exemptAddress)
    : m_maxPerAddress(maxPerAddress)
    , m_maxTotal(maxTotal)
    , m_exempt(std::move(exemptAddress))
{
}

// The total cap is checked first. The exempt address skips only the per-address cap.
ConnectionTable::Verdict ConnectionTable::Admit(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_total >= m_maxTotal)
        return Verdict::OverTotal;
    // operator[] creates a zero entry for an address not seen yet.
    size_t& count = m_perAddress[address];
    if (count >= m_maxPerAddress && address != m_exempt) {
        // The count can be 0 here only when maxPerAddress is 0. Erasing the fresh entry keeps the
        // map free of zero counts.
        if (count == 0)
            m_perAddress.erase(address);
        return Verdict::OverAddress;
    }
    ++count;
    ++m_total;
    return Verdict::Accept;
}

// Callers hold m_lock. An address whose count reaches zero is removed.
void ConnectionTable::Release(const std::string& address)
{
    const auto at = m_perAddress.find(address);
    if (at != m_perAddress.end() && --at->second == 0)
        m_perAddress.erase(at);
    if (m_total > 0)
        --m_total;
}

void ConnectionTable::Opened(const void* key, int fd, const std::string& address, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // A connection starts in Head, with its head deadline counted from now.
    m_open[key] = Connection { fd, address, Phase::Head, now, false };
}

void ConnectionTable::Closed(const void* key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto at = m_open.find(key);
    if (at == m_open.end())
        return;
    Release(at->second.address);
    m_open.erase(at);
}

void ConnectionTable::Enter(const void* key, Phase phase, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto at = m_open.find(key);
    if (at == m_open.end())
        return;
    at->second.phase = phase;
    at->second.since = now;
}

std::vector<ConnectionTable::Overdue> ConnectionTable::EndOverdue(
    Clock::time_point now, Clock::duration head, Clock::duration body)
{
    std::vector<Overdue> ended;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [key, connection] : m_open) {
        // Ended connections are skipped, so each socket is shut down once. Busy connections have
        // no deadline here.
        if (connection.ended || connection.phase == Phase::Busy)
            continue;
        const Clock::duration limit = connection.phase == Phase::Head ? head : body;
        // A connection exactly at its limit is not yet overdue.
        if (now - connection.since <= limit)
            continue;
        // Shutting down (not closing) leaves the number with the library, which closes it
        // only after Closed, under this lock: the number cannot belong to another socket yet.
        ::shutdown(connection.fd, SHUT_RDWR);
        connection.ended = true;
        ended.push_back({ connection.address, connection.phase });
    }
    return ended;
}

size_t ConnectionTable::Open() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_total;
}
