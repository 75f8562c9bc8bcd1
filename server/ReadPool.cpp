// ReadPool: the pool of the store the --db value names.
#include "server/ReadPool.h"

#include "server/PostgresReadPool.h"
#include "server/ScoreStore.h"
#include "server/SqliteReadPool.h"

std::unique_ptr<ReadPool> OpenReadPool(
    const std::string& db, bool writable, const std::string& namePrefix, std::string& error)
{
    if (IsPostgresDb(db))
        return PostgresReadPool::Open(db, namePrefix, error);
    return SqliteReadPool::Open(db, writable, error);
}
