// ScoreStore: where uploaded scores live, one interface over SQLite and PostgreSQL.
#pragma once

#include "server/GameQuery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One stored entry. Ranking: higher score first, equal scores by earlier arrival.
struct RankedScore {
    std::string name; // Windows-1252 bytes
    int32_t score = 0;
    int64_t created = 0; // arrival, Unix seconds (UTC)
};

// The schema this server writes. Each store keeps its version in the table zk_schema,
// creates the schema on first start and refuses a database of a newer version.
constexpr int kSchemaVersion = 1;

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Stores every pair that is not stored yet (a pair equal in name bytes and score to a
    // stored one is skipped), in the given order, all with the arrival time `now`, in one
    // transaction; then reads the best `count` entries within it. True only once that
    // transaction is durable: on disk and kept through a crash of this process or of the
    // machine. False with a reason otherwise: the batch was rolled back, or the connection
    // broke during the commit and its fate is unknown (storing the pairs again is harmless).
    // Called from one thread at a time.
    virtual bool AddAndRank(const std::vector<ScorePair>& pairs, int64_t now, uint32_t count,
        std::vector<RankedScore>& best, std::string& error)
        = 0;
    // The best `count` entries committed so far. Safe from any thread, also while
    // AddAndRank runs.
    virtual bool Best(uint32_t count, std::vector<RankedScore>& best, std::string& error) = 0;
    // "sqlite FILE" or "postgresql DATABASE" for the start line; never a password.
    virtual std::string Describe() const = 0;
};

// True for a PostgreSQL connection: a "postgresql://" or "postgres://" URI, or a libpq
// "key=value ..." string (its first word a lower-case key followed by '='). Anything else
// is the path of an SQLite file (write "./host=x" for a file named like a key).
bool IsPostgresSpec(const std::string& spec);

// Opens the store named by spec, creating or checking its schema. Null with a reason
// when it cannot be opened or its schema is newer than kSchemaVersion.
std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& spec, std::string& error);
