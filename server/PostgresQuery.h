// PostgresQuery: the statement parameters, results and failure handling the PostgreSQL store's files share.
#pragma once

#include "server/PostgresError.h"

#include <libpq-fe.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pgquery {

struct ResultClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClear>;

inline void Discard(PGresult* result)
{
    PQclear(result);
}

inline bool Ok(const Result& result)
{
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

inline bool IsRetryable(const Result& result)
{
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

// After a failed statement of a write transaction: the reason in error, the transaction
// rolled back unless the connection broke. True when trying again may succeed (a broken
// connection, a deadlock or a serialisation failure).
inline bool FailedRetryable(pg_conn* conn, const Result& result, std::string& error)
{
    error = PostgresErrorText(conn, result.get());
    if (PQstatus(conn) != CONNECTION_OK)
        return true;
    const bool retry = IsRetryable(result);
    Discard(PQexec(conn, "ROLLBACK"));
    return retry;
}

// Parameters of one statement: bytes travel in binary, numbers as text.
class Params {
public:
    Params& Bytes(const void* data, size_t size)
    {
        m_values.emplace_back(static_cast<const char*>(data), size);
        m_binary.push_back(1);
        return *this;
    }
    Params& Bytes(const std::string& bytes) { return Bytes(bytes.data(), bytes.size()); }
    template <size_t N> Params& Bytes(const std::array<uint8_t, N>& digest) { return Bytes(digest.data(), N); }
    Params& Number(int64_t value)
    {
        m_values.push_back(std::to_string(value));
        m_binary.push_back(0);
        return *this;
    }
    // A prepared statement by name.
    Result Run(pg_conn* conn, const char* name) const { return Send(conn, name, true); }
    // A statement of its own.
    Result RunSql(pg_conn* conn, const char* sql) const { return Send(conn, sql, false); }

private:
    Result Send(pg_conn* conn, const char* statement, bool prepared) const
    {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const std::string& value : m_values) {
            values.push_back(value.c_str());
            lengths.push_back(static_cast<int>(value.size()));
        }
        const int count = static_cast<int>(values.size());
        return Result(prepared
                ? PQexecPrepared(conn, statement, count, values.data(), lengths.data(), m_binary.data(), 1)
                : PQexecParams(conn, statement, count, nullptr, values.data(), lengths.data(), m_binary.data(), 1));
    }

    std::vector<std::string> m_values;
    std::vector<int> m_binary;
};

inline int64_t ReadBig(const PGresult* result, int row, int column)
{
    const char* p = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    uint64_t value = 0;
    for (int i = 0; i < length; ++i)
        value = (value << 8) | static_cast<uint8_t>(p[i]);
    if (length == 4)
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    return static_cast<int64_t>(value);
}
inline int64_t ReadBig(const Result& result, int row, int column)
{
    return ReadBig(result.get(), row, column);
}

inline std::string ReadBytes(const PGresult* result, int row, int column)
{
    return std::string(PQgetvalue(result, row, column), static_cast<size_t>(PQgetlength(result, row, column)));
}
inline std::string ReadBytes(const Result& result, int row, int column)
{
    return ReadBytes(result.get(), row, column);
}

} // namespace pgquery
