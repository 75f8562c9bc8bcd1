// BoardReader: the queries' SQL, shared by both stores, and the answers built from their rows.
#include "server/BoardReader.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

namespace {

// Each player's own best run on a level (place 1 of their partition), by the order given.
// Numbers are cast to BIGINT so that both stores return them as 64-bit integers.
std::string PlayerBest(const char* order)
{
    // ROW_NUMBER over each key's runs gives place 1 to the player's best run under the given
    // order. The WHERE filter on hidden runs and hidden players applies before numbering, so the
    // best is taken among the visible runs only. $1 is the level hash.
    return std::string("SELECT r.id, r.key, p.name, CAST(r.score AS BIGINT) AS score,"
                       " CAST(r.updates AS BIGINT) AS updates, CAST(r.created AS BIGINT) AS created,"
                       " ROW_NUMBER() OVER (PARTITION BY r.key ORDER BY ")
        + order
        + ") AS place"
          " FROM runs r JOIN players p ON p.key = r.key"
          " WHERE r.level_hash = $1 AND r.hidden = 0 AND p.hidden = 0";
}

// Each order comes in two spellings: r.-qualified for the joined query inside PlayerBest and plain
// for the derived table outside it. Ending with id makes every order total, so equal runs always
// come out in the same order.
constexpr const char* kScoreOrder = "score DESC, updates, created, id";
constexpr const char* kRunScoreOrder = "r.score DESC, r.updates, r.created, r.id";
constexpr const char* kUpdatesOrder = "updates, score DESC, created, id";
constexpr const char* kRunUpdatesOrder = "r.updates, r.score DESC, r.created, r.id";

// Keeps each player's best run, orders those with the same criteria, and limits to $2 rows.
std::string BoardSql(const char* runOrder, const char* order)
{
    return "SELECT id, key, name, score, updates, created FROM (" + PlayerBest(runOrder)
        + ") AS b WHERE place = 1 ORDER BY " + order + " LIMIT $2";
}

const std::string kBestScores = BoardSql(kRunScoreOrder, kScoreOrder);
const std::string kFewestUpdates = BoardSql(kRunUpdatesOrder, kUpdatesOrder);
// Numbers every player's best by the score order and counts them all, then keeps only key $2's
// row; a key with no visible run gives no row. score needs no cast here because PlayerBest already
// casts it.
const std::string kRank = std::string("SELECT CAST(board_place AS BIGINT), CAST(board_count AS BIGINT), score FROM ("
                                      " SELECT key, score, ROW_NUMBER() OVER (ORDER BY ")
    + kScoreOrder + ") AS board_place, COUNT(*) OVER () AS board_count FROM (" + PlayerBest(kRunScoreOrder)
    + ") AS b WHERE place = 1) AS ranked WHERE key = $2";
// A hidden run, or the run of a hidden player, gives no row, the same as an unknown id.
constexpr const char* kRunBytes = "SELECT r.bytes FROM runs r JOIN players p ON p.key = r.key"
                                  " WHERE r.id = $1 AND r.hidden = 0 AND p.hidden = 0";
// Partitions by level instead of by key, so place 1 is each level's record; those records are then
// ordered newest first and limited to $1 rows.
const std::string kRecentRecords
    = std::string("SELECT level_hash, id, key, name, score, updates, created FROM ("
                  " SELECT r.level_hash, r.id, r.key, p.name, CAST(r.score AS BIGINT) AS score,"
                  " CAST(r.updates AS BIGINT) AS updates, CAST(r.created AS BIGINT) AS created,"
                  " ROW_NUMBER() OVER (PARTITION BY r.level_hash ORDER BY ")
    + kRunScoreOrder
    + ") AS place"
      " FROM runs r JOIN players p ON p.key = r.key WHERE r.hidden = 0 AND p.hidden = 0) AS b"
      " WHERE place = 1 ORDER BY created DESC, id LIMIT $1";

// Columns id, key, name, score, updates, created from `first` on.
bool ToEntry(const BoardReader::Row& row, size_t first, BoardEntry& entry)
{
    // Columns from first: id, key, name, score, updates, created. The numbers are narrowed to the
    // entry's widths; false when the id or key is not a 32-byte digest.
    if (row.size() < first + 6)
        return false;
    entry.name = row[first + 2].bytes;
    entry.score = static_cast<int32_t>(row[first + 3].number);
    entry.updates = static_cast<uint32_t>(row[first + 4].number);
    entry.created = row[first + 5].number;
    return SqlDigest(row[first].bytes, entry.run) && SqlDigest(row[first + 1].bytes, entry.key);
}

// Sets the reason and returns false, so callers can `return Damaged(error)` in one step.
bool Damaged(std::string& error)
{
    error = "a stored run's id, key or level hash is not 32 bytes";
    return false;
}

// Sorts by total (descending or ascending) then name bytes, and keeps the first count.
void RankStandings(std::vector<SetStanding>& standings, bool highestFirst, uint32_t count)
{
    // Equal totals fall back to name bytes, then to the key, so players with the same name still
    // sort in the same order every time.
    std::sort(standings.begin(), standings.end(), [&](const SetStanding& a, const SetStanding& b) {
        if (a.total != b.total)
            return highestFirst ? a.total > b.total : a.total < b.total;
        return a.name != b.name ? a.name < b.name : a.key < b.key;
    });
    if (standings.size() > count)
        standings.resize(count);
}

// Used as the LIMIT so SumOverLevels sees every player's entry on each level.
constexpr uint32_t kEveryEntry = std::numeric_limits<uint32_t>::max();

} // namespace

const SqlStatement& BoardReader::Text(Statement statement)
{
    // In the order of Statement; parameters and columns: 'b' bytes, 'n' number.
    static const SqlStatement texts[] = {
        { kBestScores.c_str(), "bn", "bbbnnn" },
        { kFewestUpdates.c_str(), "bn", "bbbnnn" },
        { kRank.c_str(), "bb", "nnn" },
        { kRunBytes, "b", "b" },
        { kRecentRecords.c_str(), "n", "bbbbnnn" },
    };
    // Keeps the array and Statement in step: adding a statement without its text fails to compile.
    // The c_str pointers refer to namespace-scope strings that live as long as the program.
    static_assert(std::size(texts) == static_cast<size_t>(Statement::Count));
    return texts[static_cast<size_t>(statement)];
}

bool BoardReader::LevelBoard(
    Board board, const Sha256Digest& level, uint32_t count, std::vector<BoardEntry>& entries, std::string& error)
{
    // Cleared first so a reused vector does not carry entries over; a damaged row still leaves the
    // rows read before it.
    entries.clear();
    std::vector<Row> rows;
    const Statement statement = board == Board::BestScore ? Statement::BestScores : Statement::FewestUpdates;
    if (!Query(statement, { SqlBytes(level), SqlNumber(count) }, rows, error))
        return false;
    for (const Row& row : rows) {
        BoardEntry entry;
        if (!ToEntry(row, 0, entry))
            return Damaged(error);
        entries.push_back(std::move(entry));
    }
    return true;
}

bool BoardReader::RankOf(
    const Sha256Digest& level, const Sha256Digest& key, std::optional<BoardRank>& rank, std::string& error)
{
    rank.reset();
    std::vector<Row> rows;
    if (!Query(Statement::Rank, { SqlBytes(level), SqlBytes(key) }, rows, error))
        return false;
    // A row of any other width is treated like no row, and rank stays nullopt.
    if (!rows.empty() && rows[0].size() == 3) {
        rank = BoardRank { static_cast<uint32_t>(rows[0][0].number), static_cast<uint32_t>(rows[0][1].number),
            static_cast<int32_t>(rows[0][2].number) };
    }
    return true;
}

bool BoardReader::SumOverLevels(Board board, const std::vector<Sha256Digest>& levels, uint32_t count,
    std::vector<SetStanding>& standings, std::string& error)
{
    standings.clear();
    // One full board query per level, so the cost grows with levels times players. The name kept
    // is the one from the last level the player appears on; e.g. scores of 120 and 80 on two
    // levels give a total of 200.
    std::map<Sha256Digest, std::pair<SetStanding, size_t>> byKey; // and the levels on whose board the player is
    std::vector<BoardEntry> entries;
    for (const Sha256Digest& level : levels) {
        if (!LevelBoard(board, level, kEveryEntry, entries, error))
            return false;
        for (const BoardEntry& entry : entries) {
            auto& [standing, onBoards] = byKey[entry.key];
            standing.key = entry.key;
            standing.name = entry.name;
            standing.total += board == Board::BestScore ? entry.score : entry.updates;
            ++onBoards;
        }
    }
    const bool everyLevel = board == Board::FewestUpdates;
    for (auto& [key, standing] : byKey) {
        // For FewestUpdates only players on every level's board are kept: with three levels, a
        // player on two is dropped. An empty list of levels leaves byKey empty, so no standings
        // either way.
        if (!everyLevel || standing.second == levels.size())
            standings.push_back(std::move(standing.first));
    }
    RankStandings(standings, board == Board::BestScore, count);
    return true;
}

bool BoardReader::SetTotals(
    const std::vector<Sha256Digest>& levels, uint32_t count, std::vector<SetStanding>& standings, std::string& error)
{
    return SumOverLevels(Board::BestScore, levels, count, standings, error);
}

bool BoardReader::SetCompletions(
    const std::vector<Sha256Digest>& levels, uint32_t count, std::vector<SetStanding>& standings, std::string& error)
{
    return SumOverLevels(Board::FewestUpdates, levels, count, standings, error);
}

bool BoardReader::RunBytes(const Sha256Digest& id, std::optional<std::string>& bytes, std::string& error)
{
    bytes.reset();
    std::vector<Row> rows;
    if (!Query(Statement::RunBytes, { SqlBytes(id) }, rows, error))
        return false;
    // An absent or hidden run leaves bytes as nullopt while the call still returns true; only a
    // failed query returns false.
    if (!rows.empty() && rows[0].size() == 1)
        bytes = std::move(rows[0][0].bytes);
    return true;
}

bool BoardReader::RecentRecords(uint32_t count, std::vector<LevelBest>& records, std::string& error)
{
    records.clear();
    std::vector<Row> rows;
    if (!Query(Statement::RecentRecords, { SqlNumber(count) }, rows, error))
        return false;
    for (const Row& row : rows) {
        LevelBest record;
        // Column 0 is the level hash; the entry's columns start at 1.
        if (row.empty() || !SqlDigest(row[0].bytes, record.level) || !ToEntry(row, 1, record.entry))
            return Damaged(error);
        records.push_back(std::move(record));
    }
    return true;
}

std::unique_ptr<BoardReader> OpenBoardReader(const std::string& db, std::string& error)
{
    // A null pool passes its reason through in error.
    std::unique_ptr<ReadPool> pool = OpenReadPool(db, false, "zk_board_", error);
    if (!pool)
        return nullptr;
    return std::make_unique<BoardReader>(std::move(pool));
}
