// ScoreStore: choosing the store from the --db value.
#include "server/ScoreStore.h"

#include "server/PostgresScoreStore.h"
#include "server/SqliteScoreStore.h"

bool IsPostgresSpec(const std::string& spec)
{
    if (spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0)
        return true;
    size_t n = 0;
    while (n < spec.size() && ((spec[n] >= 'a' && spec[n] <= 'z') || spec[n] == '_'))
        ++n;
    while (n > 0 && n < spec.size() && spec[n] == ' ')
        ++n;
    return n > 0 && n < spec.size() && spec[n] == '=';
}

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& spec, std::string& error)
{
    if (IsPostgresSpec(spec))
        return PostgresScoreStore::Open(spec, error);
    return SqliteScoreStore::Open(spec, error);
}
