// SqliteReadPool: the connection pool, preparing by slot, binding parameters and reading rows.
#include "server/SqliteReadPool.h"

#include <sqlite3.h>

namespace {

std::string Message(sqlite3* db, const char* what)
{
    return std::string("sqlite ") + what + ": " + sqlite3_errmsg(db);
}

} // namespace

// statements grows to the highest slot used on this connection, and each entry is filled on its
// first use.
struct SqliteReadPool::Connection {
    sqlite3* db = nullptr;
    std::vector<sqlite3_stmt*> statements; // by slot

    ~Connection()
    {
        for (sqlite3_stmt* statement : statements)
            sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }
};

SqliteReadPool::SqliteReadPool(std::string path, bool writable)
    : m_path(std::move(path))
    , m_writable(writable)
    , m_pool(kIdleConnections)
{
}

SqliteReadPool::~SqliteReadPool() = default;

// writable opens read-write but, as with read-only, without a create flag, so the file must
// already exist. The first connection is opened here so a wrong path shows at start.
std::unique_ptr<SqliteReadPool> SqliteReadPool::Open(const std::string& path, bool writable, std::string& error)
{
    std::unique_ptr<SqliteReadPool> reader(new SqliteReadPool(path, writable));
    // One connection now, so that a wrong path shows at the start.
    std::unique_ptr<Connection> first = reader->Take(error);
    if (!first)
        return nullptr;
    reader->m_pool.Give(std::move(first));
    return reader;
}

std::unique_ptr<SqliteReadPool::Connection> SqliteReadPool::Take(std::string& error)
{
    // The predicate accepts any idle connection. Otherwise a new one is opened, and Query gives it
    // to the pool afterwards.
    if (std::unique_ptr<Connection> idle = m_pool.TakeIdle([](const Connection&) { return true; }))
        return idle;
    auto connection = std::make_unique<Connection>();
    const int mode = m_writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(m_path.c_str(), &connection->db, mode | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = connection->db ? Message(connection->db, "open") : "sqlite open: out of memory";
        return nullptr;
    }
    // A locked database is retried for up to 5000 ms before SQLITE_BUSY is returned.
    sqlite3_busy_timeout(connection->db, 5000);
    return connection;
}

bool SqliteReadPool::Query(size_t slot, const SqlStatement& text, const std::vector<SqlValue>& parameters,
    std::vector<SqlRow>& rows, std::string& error)
{
    rows.clear();
    std::unique_ptr<Connection> connection = Take(error);
    if (!connection)
        return false;
    // New slots start as null, so they are prepared when first used.
    if (connection->statements.size() <= slot)
        connection->statements.resize(slot + 1, nullptr);
    sqlite3_stmt*& statement = connection->statements[slot];
    // A slot is prepared once per connection, and later calls with that slot reuse the statement
    // and ignore text.sql. Each slot must therefore always be paired with one statement text.
    if (statement == nullptr
        && sqlite3_prepare_v3(connection->db, text.sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK) {
        error = Message(connection->db, "prepare");
        m_pool.Give(std::move(connection));
        return false;
    }
    const std::string parameterKinds = text.parameters;
    // The i-th value binds to $i, as an int64 for kind 'n' and as bytes otherwise. Values or kinds
    // past the shorter list are ignored. SQLITE_STATIC holds because parameters outlives the steps
    // below.
    for (size_t i = 0; i < parameters.size() && i < parameterKinds.size(); ++i) {
        const int index = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i + 1)).c_str());
        if (parameterKinds[i] == 'n')
            sqlite3_bind_int64(statement, index, parameters[i].number);
        else
            sqlite3_bind_blob(statement, index, parameters[i].bytes.data(),
                static_cast<int>(parameters[i].bytes.size()), SQLITE_STATIC);
    }
    const std::string columnKinds = text.columns;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        SqlRow row(columnKinds.size());
        for (size_t c = 0; c < columnKinds.size(); ++c) {
            const int column = static_cast<int>(c);
            if (columnKinds[c] == 'n') {
                row[c].number = sqlite3_column_int64(statement, column);
            } else {
                const void* bytes = sqlite3_column_blob(statement, column);
                row[c].bytes.assign(static_cast<const char*>(bytes ? bytes : ""),
                    static_cast<size_t>(sqlite3_column_bytes(statement, column)));
            }
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        error = Message(connection->db, "query");
    // The statement is reset and its bindings cleared, so the next query on this slot starts fresh
    // and keeps no pointers into this call's parameters.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_pool.Give(std::move(connection));
    // On a failed step, rows already read are dropped, so callers see all rows or none.
    if (rc != SQLITE_DONE)
        rows.clear();
    return rc == SQLITE_DONE;
}
