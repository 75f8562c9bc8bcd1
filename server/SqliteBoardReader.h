// SqliteBoardReader: the board queries on the SQLite file, through read-only connections of a small pool.
#pragma once

#include "server/BoardReader.h"
#include "server/ConnectionPool.h"

#include <array>

struct sqlite3;
struct sqlite3_stmt;

// Each query takes an idle connection (or opens one) and gives it back; WAL lets them
// read while the store's writer commits. Statements are prepared on a connection at its
// first use, so the reader may open before the tables exist.
class SqliteBoardReader : public BoardReader {
public:
    static std::unique_ptr<SqliteBoardReader> Open(const std::string& path, std::string& error);
    ~SqliteBoardReader() override;
    SqliteBoardReader(const SqliteBoardReader&) = delete;
    SqliteBoardReader& operator=(const SqliteBoardReader&) = delete;

    std::string Describe() const override { return "sqlite " + m_path; }

    // Idle connections kept for later queries; more may be open while busy.
    static constexpr size_t kIdleConnections = 8;

protected:
    bool Query(
        Statement statement, const std::vector<Value>& parameters, std::vector<Row>& rows, std::string& error) override;

private:
    struct Connection;
    explicit SqliteBoardReader(std::string path);
    std::unique_ptr<Connection> Take(std::string& error);

    std::string m_path;
    ConnectionPool<Connection> m_pool;
};
