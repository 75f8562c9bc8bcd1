// SqliteBoardReader: the connection pool, binding parameters and reading rows.
#include "server/SqliteBoardReader.h"

#include <sqlite3.h>

namespace {

// Adds SQLite's latest message for that connection after a prefix, e.g. "sqlite open: unable to
// open database file".
std::string Message(sqlite3* db, const char* what)
{
    return std::string("sqlite ") + what + ": " + sqlite3_errmsg(db);
}

} // namespace

// Each pooled connection owns its handle and one prepared-statement slot per Statement value.
// Query fills a slot on that statement's first use on this connection.
struct SqliteBoardReader::Connection {
    sqlite3* db = nullptr;
    std::array<sqlite3_stmt*, static_cast<size_t>(Statement::Count)> statements {};

    // Statements are finalized before the handle is closed. Finalizing a still-empty slot is a
    // no-op in SQLite.
    ~Connection()
    {
        for (sqlite3_stmt* statement : statements)
            sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }
};

SqliteBoardReader::SqliteBoardReader(std::string path)
    : m_path(std::move(path))
    , m_pool(kIdleConnections)
{
}

SqliteBoardReader::~SqliteBoardReader() = default;

std::unique_ptr<SqliteBoardReader> SqliteBoardReader::Open(const std::string& path, std::string& error)
{
    // The constructor is private, so a reader exists only through Open, with one connection
    // already proven.
    std::unique_ptr<SqliteBoardReader> reader(new SqliteBoardReader(path));
    // One connection now, so that a wrong path shows at the start.
    std::unique_ptr<Connection> first = reader->Take(error);
    // The open is read-only and has no create flag, so a missing file fails here rather than at
    // the first request.
    if (!first)
        return nullptr;
    reader->m_pool.Give(std::move(first));
    return reader;
}

std::unique_ptr<SqliteBoardReader::Connection> SqliteBoardReader::Take(std::string& error)
{
    // The predicate accepts any idle connection. When none is idle, a fresh one is opened and
    // later given to the pool like the rest.
    if (std::unique_ptr<Connection> idle = m_pool.TakeIdle([](const Connection&) { return true; }))
        return idle;
    auto connection = std::make_unique<Connection>();
    // NOMUTEX is possible because a connection is out of the pool, and so held by one thread only,
    // while Query uses it.
    const int rc
        = sqlite3_open_v2(m_path.c_str(), &connection->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite leaves db null only when it ran out of memory. Otherwise the handle exists even
        // on failure, and the Connection destructor closes it.
        error = connection->db ? Message(connection->db, "open") : "sqlite open: out of memory";
        return nullptr;
    }
    // A locked database is retried for up to 5000 ms before a step fails with SQLITE_BUSY.
    sqlite3_busy_timeout(connection->db, 5000);
    return connection;
}

bool SqliteBoardReader::Query(
    Statement which, const std::vector<Value>& parameters, std::vector<Row>& rows, std::string& error)
{
    rows.clear();
    std::unique_ptr<Connection> connection = Take(error);
    if (!connection)
        return false;
    // This is a reference into the slot, so a successful prepare stores the statement there for
    // every later query on this connection.
    sqlite3_stmt*& statement = connection->statements[static_cast<size_t>(which)];
    if (statement == nullptr
        && sqlite3_prepare_v3(connection->db, Text(which).sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK) {
        error = Message(connection->db, "prepare");
        m_pool.Give(std::move(connection));
        return false;
    }
    const std::string parameterKinds = Text(which).parameters;
    for (size_t i = 0; i < parameters.size() && i < parameterKinds.size(); ++i) {
        // The i-th value binds to the name $i. Kind 'n' binds an int64, and any other letter binds
        // the bytes. Values or kinds beyond the shorter of the two lists are ignored.
        // SQLITE_STATIC is used because parameters outlives every step, and the bindings are
        // cleared before return.
        const int index = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i + 1)).c_str());
        if (parameterKinds[i] == 'n')
            sqlite3_bind_int64(statement, index, parameters[i].number);
        else
            sqlite3_bind_blob(statement, index, parameters[i].bytes.data(),
                static_cast<int>(parameters[i].bytes.size()), SQLITE_STATIC);
    }
    const std::string columnKinds = Text(which).columns;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row(columnKinds.size());
        // Column kinds map to columns by position. A NULL blob column becomes an empty string.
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
    // Resetting and clearing leaves the cached statement ready for its next use. It no longer
    // holds pointers into this call's parameters.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_pool.Give(std::move(connection));
    // A failure partway through discards rows already read, so the caller gets all rows or none.
    if (rc != SQLITE_DONE)
        rows.clear();
    return rc == SQLITE_DONE;
}
