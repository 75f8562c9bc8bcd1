// PostgresReadPool: the session pool, preparing by slot, binary parameters and reading rows.
#include "server/PostgresReadPool.h"

#include "server/PostgresError.h"

#include <libpq-fe.h>

#include <vector>

namespace {

// Owns a libpq result and clears it when it goes out of scope.
struct ResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

// Type ids of the parameters: bytea and int8, sent in binary.
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;

// Installed on each new session, so server notices are dropped rather than printed by libpq's
// default handler.
void IgnoreNotice(void*, const char*) { }

// The int8 binary form: eight bytes, most significant first. For example, 1 becomes seven zero
// bytes then 0x01, and -1 becomes eight 0xFF bytes.
std::string Big64(int64_t value)
{
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint64_t>(value) >> (56 - 8 * i));
    return bytes;
}

// The inverse of Big64, reading eight big-endian bytes.
int64_t ReadBig64(const char* p)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<int64_t>(value);
}

} // namespace

// Prepared statements belong to one session, so each session records which slots it has prepared.
struct PostgresReadPool::Connection {
    struct Closer {
        void operator()(pg_conn* conn) const { PQfinish(conn); }
    };
    std::unique_ptr<pg_conn, Closer> conn;
    std::vector<bool> prepared; // by slot
};

// m_pool is sized with kIdleConnections.
PostgresReadPool::PostgresReadPool(std::string conninfo, std::string namePrefix)
    : m_conninfo(std::move(conninfo))
    , m_namePrefix(std::move(namePrefix))
    , m_pool(kIdleConnections)
{
}

PostgresReadPool::~PostgresReadPool() = default;

// Connects one session up front, so a bad conninfo fails at opening. The session names the
// database in the description and then goes back to the pool.
std::unique_ptr<PostgresReadPool> PostgresReadPool::Open(
    const std::string& conninfo, const std::string& namePrefix, std::string& error)
{
    std::unique_ptr<PostgresReadPool> reader(new PostgresReadPool(conninfo, namePrefix));
    std::unique_ptr<Connection> first = reader->Take(error);
    if (!first)
        return nullptr;
    reader->m_description = std::string("postgresql ") + PQdb(first->conn.get());
    reader->Give(std::move(first));
    return reader;
}

// An idle session is reused only while its status is OK; otherwise a new one is connected. A null
// from PQconnectdb means libpq ran out of memory.
std::unique_ptr<PostgresReadPool::Connection> PostgresReadPool::Take(std::string& error)
{
    const auto usable = [](const Connection& idle) { return PQstatus(idle.conn.get()) == CONNECTION_OK; };
    if (std::unique_ptr<Connection> idle = m_pool.TakeIdle(usable))
        return idle;
    auto connection = std::make_unique<Connection>();
    connection->conn.reset(PQconnectdb(m_conninfo.c_str()));
    if (!connection->conn || PQstatus(connection->conn.get()) != CONNECTION_OK) {
        error = connection->conn ? PostgresErrorText(connection->conn.get(), nullptr) : "postgresql: out of memory";
        return nullptr;
    }
    PQsetNoticeProcessor(connection->conn.get(), IgnoreNotice, nullptr);
    return connection;
}

// A broken session is not pooled. It is closed when the pointer is destroyed.
void PostgresReadPool::Give(std::unique_ptr<Connection> connection)
{
    if (PQstatus(connection->conn.get()) == CONNECTION_OK)
        m_pool.Give(std::move(connection));
}

// The statement is named prefix plus slot and prepared on first use in this session. Parameter
// kind 'n' is sent as int8, anything else as bytea. Retry comes back only when the session itself
// broke.
PostgresReadPool::Outcome PostgresReadPool::TryQuery(Connection& connection, size_t slot, const SqlStatement& text,
    const std::vector<SqlValue>& parameters, std::vector<SqlRow>& rows, std::string& error)
{
    pg_conn* conn = connection.conn.get();
    const auto fail = [&](const PGresult* result) {
        error = PostgresErrorText(conn, result);
        return PQstatus(conn) == CONNECTION_OK ? Outcome::Failed : Outcome::Retry;
    };
    const std::string name = m_namePrefix + std::to_string(slot);
    const std::string parameterKinds = text.parameters;
    if (connection.prepared.size() <= slot)
        connection.prepared.resize(slot + 1, false);
    if (!connection.prepared[slot]) {
        std::vector<Oid> types;
        for (char kind : parameterKinds)
            types.push_back(kind == 'n' ? kInt8Oid : kByteaOid);
        Result result(PQprepare(conn, name.c_str(), text.sql, static_cast<int>(types.size()), types.data()));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            return fail(result.get());
        connection.prepared[slot] = true;
    }

    // Only as many parameters as the statement has kinds are encoded; any extra ones are ignored.
    std::vector<std::string> encoded;
    for (size_t i = 0; i < parameters.size() && i < parameterKinds.size(); ++i)
        encoded.push_back(parameterKinds[i] == 'n' ? Big64(parameters[i].number) : parameters[i].bytes);
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats(encoded.size(), 1);
    for (const std::string& value : encoded) {
        values.push_back(value.data());
        lengths.push_back(static_cast<int>(value.size()));
    }
    Result result(PQexecPrepared(
        conn, name.c_str(), static_cast<int>(encoded.size()), values.data(), lengths.data(), formats.data(), 1));
    // Only a statement that returns rows is accepted here.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        return fail(result.get());

    const std::string columnKinds = text.columns;
    // The row shape must match the statement's column kinds exactly, or the query fails without
    // retrying.
    if (PQnfields(result.get()) != static_cast<int>(columnKinds.size())) {
        error = "postgresql: a query returned " + std::to_string(PQnfields(result.get())) + " columns";
        return Outcome::Failed;
    }
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        SqlRow row(columnKinds.size());
        for (size_t c = 0; c < columnKinds.size(); ++c) {
            const int column = static_cast<int>(c);
            const char* value = PQgetvalue(result.get(), r, column);
            const int length = PQgetlength(result.get(), r, column);
            // An 'n' column must be binary int8. A 4-byte integer, or a NULL with length 0, fails
            // the query.
            if (columnKinds[c] == 'n') {
                if (length != 8) {
                    error = "postgresql: a query's number is not 8 bytes";
                    return Outcome::Failed;
                }
                row[c].number = ReadBig64(value);
            } else {
                row[c].bytes.assign(value, static_cast<size_t>(length));
            }
        }
        rows.push_back(std::move(row));
    }
    return Outcome::Done;
}

// At most two attempts, the second only after a broken session. Rows are cleared each time, so no
// partial rows from the first attempt survive. The session is given back before the outcome is
// checked; Give drops it if broken, so the second attempt gets another session.
bool PostgresReadPool::Query(size_t slot, const SqlStatement& text, const std::vector<SqlValue>& parameters,
    std::vector<SqlRow>& rows, std::string& error)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        rows.clear();
        std::unique_ptr<Connection> connection = Take(error);
        if (!connection)
            return false;
        const Outcome outcome = TryQuery(*connection, slot, text, parameters, rows, error);
        Give(std::move(connection));
        if (outcome == Outcome::Done)
            return true;
        rows.clear();
        if (outcome == Outcome::Failed)
            return false;
    }
    return false;
}
