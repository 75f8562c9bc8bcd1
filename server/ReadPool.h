// ReadPool: numbered SQL statements run on connections of their own, one interface over SQLite and PostgreSQL.
#pragma once

#include "base/Sha256.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// A parameter or result column: bytes (blobs, text) or a 64-bit integer.
struct SqlValue {
    std::string bytes;
    int64_t number = 0;
};
using SqlRow = std::vector<SqlValue>;

inline SqlValue SqlNumber(int64_t number)
{
    return { std::string(), number };
}
inline SqlValue SqlBytes(const Sha256Digest& digest)
{
    return { std::string(reinterpret_cast<const char*>(digest.data()), digest.size()), 0 };
}
// A column of 32 bytes as a digest; false for another length (a damaged row).
inline bool SqlDigest(const std::string& bytes, Sha256Digest& digest)
{
    if (bytes.size() != digest.size())
        return false;
    std::memcpy(digest.data(), bytes.data(), digest.size());
    return true;
}

// A statement's SQL ($1, $2 ... parameters, which SQLite reads as named ones) and its kinds of
// parameters and result columns, one letter each: 'b' bytes, 'n' number.
struct SqlStatement {
    const char* sql;
    const char* parameters;
    const char* columns;
};

// The readers of the server (boards, community sets) query through a pool each: every call
// takes an idle connection (or opens one) and gives it back, so any number of threads query
// at once while the store's writer commits (SQLite in WAL mode; one PostgreSQL session per
// thread at a time). A statement is prepared on a connection at its first use under its slot,
// a small number the caller gives each of its statements, so the pool may be opened before
// the tables exist.
class ReadPool {
public:
    virtual ~ReadPool() = default;

    // Runs the statement with its parameters (kinds as the statement says) and returns its
    // rows; false with a reason when the database cannot be read. A statement that returns
    // no rows (an UPDATE without RETURNING) is not supported.
    [[nodiscard]] virtual bool Query(size_t slot, const SqlStatement& statement,
        const std::vector<SqlValue>& parameters, std::vector<SqlRow>& rows, std::string& error)
        = 0;
    // "sqlite FILE" or "postgresql DATABASE"; never a password.
    virtual std::string Describe() const = 0;
    virtual bool IsPostgres() const = 0;
};

// Opens a pool on the database named by db (the --db value, as OpenScoreStore takes it).
// writable: SQLite connections may write (the readers' few counters); otherwise they are opened
// read-only. namePrefix names the prepared statements of a PostgreSQL session ("zk_board_").
// Null with a reason when the database cannot be reached.
std::unique_ptr<ReadPool> OpenReadPool(
    const std::string& db, bool writable, const std::string& namePrefix, std::string& error);
