// PostgresReadPool: statements on the shared PostgreSQL database, through a small pool of sessions.
#pragma once

#include "server/ConnectionPool.h"
#include "server/ReadPool.h"

struct pg_conn;

// Each query takes an idle session (or connects one) and gives it back, so that threads
// never share a session. A query whose session broke is sent once more on a new one.
class PostgresReadPool : public ReadPool {
public:
    static std::unique_ptr<PostgresReadPool> Open(
        const std::string& conninfo, const std::string& namePrefix, std::string& error);
    ~PostgresReadPool() override;
    PostgresReadPool(const PostgresReadPool&) = delete;
    PostgresReadPool& operator=(const PostgresReadPool&) = delete;

    bool Query(size_t slot, const SqlStatement& statement, const std::vector<SqlValue>& parameters,
        std::vector<SqlRow>& rows, std::string& error) override;
    std::string Describe() const override { return m_description; }
    bool IsPostgres() const override { return true; }

    // Idle sessions kept for later queries; more may be open while busy.
    static constexpr size_t kIdleConnections = 4;

private:
    struct Connection;
    enum class Outcome { Done, Retry, Failed };
    PostgresReadPool(std::string conninfo, std::string namePrefix);
    std::unique_ptr<Connection> Take(std::string& error);
    void Give(std::unique_ptr<Connection> connection);
    Outcome TryQuery(Connection& connection, size_t slot, const SqlStatement& statement,
        const std::vector<SqlValue>& parameters, std::vector<SqlRow>& rows, std::string& error);

    std::string m_conninfo;
    std::string m_namePrefix;
    std::string m_description;
    ConnectionPool<Connection> m_pool;
};
