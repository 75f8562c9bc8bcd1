// ScoreStore: choosing the store from the --db value.
#include "server/ScoreStore.h"

#include "server/PostgresScoreStore.h"
#include "server/SqliteScoreStore.h"

bool IsPostgresDb(const std::string& db)
{
    // rfind with position 0 only tests whether db starts with the prefix.
    if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
        return true;
    size_t n = 0;
    // Otherwise a libpq string is lower-case letters or underscores, then optional spaces, then
    // '='. For "dbname = x" the scan finds '=' at index 7, while "./host=x" leaves n at 0 and
    // opens SQLite.
    while (n < db.size() && ((db[n] >= 'a' && db[n] <= 'z') || db[n] == '_'))
        ++n;
    while (n > 0 && n < db.size() && db[n] == ' ')
        ++n;
    return n > 0 && n < db.size() && db[n] == '=';
}

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& db, std::string& error)
{
    if (IsPostgresDb(db))
        return PostgresScoreStore::Open(db, error);
    return SqliteScoreStore::Open(db, error);
}

const char* SetChangeAction(SetChange change)
{
    switch (change) {
    case SetChange::Hide:
        return "hide-set";
    case SetChange::Unhide:
        return "unhide-set";
    case SetChange::Delete:
        // Delete leaves the switch so that every path, an out-of-range value too, reaches the
        // return below.
        break;
    }
    return "delete-set";
}
