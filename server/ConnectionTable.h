// ConnectionTable: the server's open connections by peer address, their caps and their deadlines.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The HTTP library reads and writes on a few event threads, so an open connection costs a
// socket and a little memory, no thread. What bounds an attacker is this table: at most
// `maxPerAddress` connections from one peer address (the trusted proxy excepted) and
// `maxTotal` in all, and each connection must finish a request's head, and then its body,
// within a deadline, counted from when the connection opened or its previous answer was
// sent. Thread-safe: the library's threads admit, open and close connections, one sweeping
// thread ends the overdue ones.
class ConnectionTable {
public:
    using Clock = std::chrono::steady_clock;

    enum class Verdict { Accept, OverAddress, OverTotal };
    // Head: waiting for (the rest of) a request's line and headers. Body: reading its body.
    // Busy: answering, which the library's inactivity timeout bounds.
    enum class Phase { Head, Body, Busy };

    struct Overdue {
        std::string address;
        Phase phase;
    };

    ConnectionTable(size_t maxPerAddress, size_t maxTotal, std::string exemptAddress);

    // Decides on a new connection from `address` and, when it is accepted, counts it until
    // Closed. Each accepted connection must be followed by Opened and then Closed.
    [[nodiscard]] Verdict Admit(const std::string& address);
    // `key` identifies the connection, `fd` is its socket (shut down when it is overdue).
    void Opened(const void* key, int fd, const std::string& address, Clock::time_point now);
    // Must be called before the socket is closed, so a sweep never shuts a reused number.
    void Closed(const void* key);
    void Enter(const void* key, Phase phase, Clock::time_point now);

    // Shuts down the sockets of the connections whose head or body took longer than its
    // deadline; the library then sees them end and closes them. Returns those connections.
    std::vector<Overdue> EndOverdue(Clock::time_point now, Clock::duration head, Clock::duration body);

    size_t Open() const;
    size_t MaxPerAddress() const { return m_maxPerAddress; }
    size_t MaxTotal() const { return m_maxTotal; }

private:
    struct Connection {
        int fd = -1;
        std::string address;
        Phase phase = Phase::Head;
        Clock::time_point since;
        bool ended = false;
    };

    void Release(const std::string& address);

    const size_t m_maxPerAddress;
    const size_t m_maxTotal;
    const std::string m_exempt;
    mutable std::mutex m_lock;
    size_t m_total = 0;
    std::unordered_map<std::string, size_t> m_perAddress;
    std::unordered_map<const void*, Connection> m_open;
};
