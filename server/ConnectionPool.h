// ConnectionPool: idle database connections kept for the next query, so that each thread reads on a connection of its
// own.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

template <typename Connection> class ConnectionPool {
public:
    explicit ConnectionPool(size_t keep)
        : m_keep(keep)
    {
    }

    // An idle connection that usable(connection) accepts (the others are closed), or null:
    // the caller then opens a new one.
    template <typename Usable> std::unique_ptr<Connection> TakeIdle(Usable usable)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        while (!m_idle.empty()) {
            std::unique_ptr<Connection> connection = std::move(m_idle.back());
            m_idle.pop_back();
            if (usable(*connection))
                return connection;
        }
        return nullptr;
    }

    // Keeps the connection for later unless `keep` are idle already.
    void Give(std::unique_ptr<Connection> connection)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_idle.size() < m_keep)
            m_idle.push_back(std::move(connection));
    }

private:
    const size_t m_keep;
    std::mutex m_lock;
    std::vector<std::unique_ptr<Connection>> m_idle;
};
