// BoardReader: read-only queries of verified runs (boards per level and per set, ranks, run bytes), one interface over
// SQLite and PostgreSQL.
#pragma once

#include "base/Sha256.h"
#include "server/ReadPool.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One player's entry on a board: the run that places them.
struct BoardEntry {
    Sha256Digest run {}; // the run's id: SHA-256 of its file
    Sha256Digest key {}; // the player's public key
    std::string name; // the player's name, Windows-1252 bytes
    int32_t score = 0;
    uint32_t updates = 0;
    int64_t created = 0; // when the run was stored, Unix seconds
};

// A key's place on a level's best-score board.
struct BoardRank {
    uint32_t rank = 0; // 1 is the best
    uint32_t count = 0; // players on the board
    int32_t score = 0; // the key's best score there
};

// A player's standing over a whole set: the sum of their best scores, or of their fewest
// updates for a completion of every level.
struct SetStanding {
    Sha256Digest key {};
    std::string name;
    int64_t total = 0;
};

// Every query leaves out hidden runs and the runs of hidden players. Ties: the best-score
// board orders by score (higher first), then fewer updates, then earlier storage; the
// fewest-updates board by updates, then higher score, then earlier storage; one entry per
// player on both (their own best by the same order). True with the answer, or false with
// a reason when the database cannot be read (no table yet, a broken connection).
//
// Safe from any thread, also while the writer commits: each call takes a connection of its
// own from a small pool (ReadPool: SQLite readers in WAL mode; one PostgreSQL session each).
class BoardReader {
public:
    explicit BoardReader(std::unique_ptr<ReadPool> pool)
        : m_pool(std::move(pool))
    {
    }

    enum class Board { BestScore, FewestUpdates };
    // The first `count` entries of a level's board.
    [[nodiscard]] bool LevelBoard(
        Board board, const Sha256Digest& level, uint32_t count, std::vector<BoardEntry>& entries, std::string& error);
    // The key's place on the level's best-score board; nullopt when the key has no entry.
    [[nodiscard]] bool RankOf(
        const Sha256Digest& level, const Sha256Digest& key, std::optional<BoardRank>& rank, std::string& error);
    // Over the given levels (a set's): each player's best scores summed, highest first,
    // ties by name bytes.
    [[nodiscard]] bool SetTotals(const std::vector<Sha256Digest>& levels, uint32_t count,
        std::vector<SetStanding>& standings, std::string& error);
    // The players with a run on every one of the levels, by the sum of their fewest updates
    // (fewest first), ties by name bytes. None for an empty list of levels.
    [[nodiscard]] bool SetCompletions(const std::vector<Sha256Digest>& levels, uint32_t count,
        std::vector<SetStanding>& standings, std::string& error);
    // A run file's bytes; nullopt when no such run is shown.
    [[nodiscard]] bool RunBytes(const Sha256Digest& id, std::optional<std::string>& bytes, std::string& error);
    // The current record (top of the best-score board) of every level that has one, the
    // most recently stored first, with the level's hash.
    struct LevelBest {
        Sha256Digest level {};
        BoardEntry entry;
    };
    [[nodiscard]] bool RecentRecords(uint32_t count, std::vector<LevelBest>& records, std::string& error);

    // "sqlite FILE" or "postgresql DATABASE"; never a password.
    std::string Describe() const { return m_pool->Describe(); }

    // The statements every store prepares, with one SQL text for both.
    enum class Statement { BestScores, FewestUpdates, Rank, RunBytes, RecentRecords, Count };
    using Value = SqlValue;
    using Row = SqlRow;

private:
    // Runs a statement with its parameters (kinds as Text says) and returns its rows (columns
    // as Text says).
    bool Query(Statement statement, const std::vector<Value>& parameters, std::vector<Row>& rows, std::string& error)
    {
        return m_pool->Query(static_cast<size_t>(statement), Text(statement), parameters, rows, error);
    }

    // Over the levels: each player's best scores summed (BestScore), or the fewest updates
    // summed for the players on every level's board (FewestUpdates).
    bool SumOverLevels(Board board, const std::vector<Sha256Digest>& levels, uint32_t count,
        std::vector<SetStanding>& standings, std::string& error);

    std::unique_ptr<ReadPool> m_pool;

public:
    static const SqlStatement& Text(Statement statement);
};

// Opens a reader of the database named by db (the --db value, as OpenScoreStore takes it).
// Null with a reason when it cannot be opened. The tables are looked up at the first query,
// so the reader may be opened before the store has created them.
std::unique_ptr<BoardReader> OpenBoardReader(const std::string& db, std::string& error);
