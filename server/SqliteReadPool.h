// SqliteReadPool: statements on the SQLite file, through connections of a small pool.
#pragma once

#include "server/ConnectionPool.h"
#include "server/ReadPool.h"

struct sqlite3;
struct sqlite3_stmt;

// Each query takes an idle connection (or opens one) and gives it back; WAL lets them
// read while the store's writer commits.
class SqliteReadPool : public ReadPool {
public:
    static std::unique_ptr<SqliteReadPool> Open(const std::string& path, bool writable, std::string& error);
    ~SqliteReadPool() override;
    SqliteReadPool(const SqliteReadPool&) = delete;
    SqliteReadPool& operator=(const SqliteReadPool&) = delete;

    bool Query(size_t slot, const SqlStatement& statement, const std::vector<SqlValue>& parameters,
        std::vector<SqlRow>& rows, std::string& error) override;
    std::string Describe() const override { return "sqlite " + m_path; }
    bool IsPostgres() const override { return false; }

    // Idle connections kept for later queries; more may be open while busy.
    static constexpr size_t kIdleConnections = 8;

private:
    struct Connection;
    SqliteReadPool(std::string path, bool writable);
    std::unique_ptr<Connection> Take(std::string& error);

    std::string m_path;
    bool m_writable;
    ConnectionPool<Connection> m_pool;
};
