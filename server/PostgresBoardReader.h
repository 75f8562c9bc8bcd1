// PostgresBoardReader: the board queries on the shared PostgreSQL database, through a small pool of sessions.
#pragma once

#include "server/BoardReader.h"
#include "server/ConnectionPool.h"

struct pg_conn;

// Each query takes an idle session (or connects one) and gives it back, so that threads
// never share a session. Statements are prepared on a session at its first use. A query
// whose session broke is sent once more on a new one.
class PostgresBoardReader : public BoardReader {
public:
    static std::unique_ptr<PostgresBoardReader> Open(const std::string& conninfo, std::string& error);
    ~PostgresBoardReader() override;
    PostgresBoardReader(const PostgresBoardReader&) = delete;
    PostgresBoardReader& operator=(const PostgresBoardReader&) = delete;

    std::string Describe() const override { return m_description; }

    // Idle sessions kept for later queries; more may be open while busy.
    static constexpr size_t kIdleConnections = 4;

protected:
    bool Query(
        Statement statement, const std::vector<Value>& parameters, std::vector<Row>& rows, std::string& error) override;

private:
    struct Connection;
    enum class Outcome { Done, Retry, Failed };
    explicit PostgresBoardReader(std::string conninfo);
    std::unique_ptr<Connection> Take(std::string& error);
    void Give(std::unique_ptr<Connection> connection);
    Outcome TryQuery(Connection& connection, Statement statement, const std::vector<Value>& parameters,
        std::vector<Row>& rows, std::string& error);

    std::string m_conninfo;
    std::string m_description;
    ConnectionPool<Connection> m_pool;
};
