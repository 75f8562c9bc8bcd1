// Tests of the board reader on both real stores: boards, ranks, sets, run bytes and recent records from rows put in by
// SQL.
#include "server/BoardReader.h"
#include "tests/server/BoardRows.h"
#include "tests/server/ServerTestSupport.h"

#include <thread>

namespace {

// Distinct level digests; the runs below are kept apart by them.
const Sha256Digest kLevelA = Sha256Of("level A");
const Sha256Digest kLevelB = Sha256Of("level B");
const Sha256Digest kLevelC = Sha256Of("level C");

// Runs every test once on SQLite and once on Postgres. SetUp makes the database for that kind,
// creates the tables through BoardRows and opens the reader under test on the same database.
class BoardReading : public ServerTest, public testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeDatabase(GetParam()));
        m_rows = std::make_unique<BoardRows>(m_db, m_pg);
        std::string error;
        ASSERT_TRUE(m_rows->CreateTables(error)) << error;
        m_reader = OpenBoardReader(m_db, error);
        ASSERT_NE(m_reader, nullptr) << error;
    }

    // ASSERT inside a void helper only leaves the helper, so a failed insert does not stop the
    // test.
    void Player(const std::string& name, bool hidden = false)
    {
        std::string error;
        ASSERT_TRUE(m_rows->AddPlayer(name, error, hidden)) << error;
    }
    // Returns the new run's id; a failed insert is reported, but the test goes on.
    Sha256Digest Run(const std::string& player, const Sha256Digest& level, int score, int updates, int64_t created,
        bool hidden = false)
    {
        std::string error;
        const Sha256Digest id = m_rows->AddRun(player, level, score, updates, created, error, hidden);
        EXPECT_TRUE(error.empty()) << error;
        return id;
    }

    // "name score updates" per entry.
    std::vector<std::string> Board(BoardReader::Board board, const Sha256Digest& level, uint32_t count = 100)
    {
        std::vector<BoardEntry> entries;
        std::string error;
        EXPECT_TRUE(m_reader->LevelBoard(board, level, count, entries, error)) << error;
        std::vector<std::string> lines;
        for (const BoardEntry& entry : entries) {
            lines.push_back(entry.name + " " + std::to_string(entry.score) + " " + std::to_string(entry.updates));
            EXPECT_EQ(entry.key, BoardRows::KeyOf(entry.name));
        }
        return lines;
    }

    std::unique_ptr<BoardRows> m_rows;
    std::unique_ptr<BoardReader> m_reader;
};

using Lines = std::vector<std::string>;

} // namespace

INSTANTIATE_TEST_SUITE_P(Stores, BoardReading, testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

// One entry per player, their own best by the board's order; ties by fewer updates (or
// higher score), then earlier; hidden runs and hidden players leave no trace; other levels
// stay apart.
TEST_P(BoardReading, LevelBoardsKeepEachPlayersBestAndHideWhatIsHidden)
{
    for (const char* name : { "ann", "bob", "cy", "dee" })
        Player(name);
    Player("eve", true);
    Run("ann", kLevelA, 500, 900, 10);
    Run("ann", kLevelA, 700, 1200, 11); // ann's best score
    Run("ann", kLevelA, 300, 800, 12); // ann's fewest updates
    Run("bob", kLevelA, 700, 1100, 13); // same score as ann, fewer updates: above her
    Run("cy", kLevelA, 700, 1100, 14); // same as bob but later
    Run("cy", kLevelA, 900, 700, 15, true); // hidden: would lead both boards
    Run("dee", kLevelA, 100, 800, 9); // same updates as ann's fastest, lower score
    Run("eve", kLevelA, 5000, 10, 1); // hidden player
    Run("bob", kLevelB, 9999, 1, 1); // another level

    // Best score: bob and cy equal ann's 700 with 1100 updates against her 1200, so they lead. Bob
    // comes first as the earlier run (13 before 14), and dee follows with 100.
    EXPECT_EQ(Board(BoardReader::Board::BestScore, kLevelA),
        (Lines { "bob 700 1100", "cy 700 1100", "ann 700 1200", "dee 100 800" }));
    // Fewest updates: ann's 800-update run ties dee's 800 and wins on the higher score, 300
    // against 100. Ann's entry here is a different run from her best-score entry.
    EXPECT_EQ(Board(BoardReader::Board::FewestUpdates, kLevelA),
        (Lines { "ann 300 800", "dee 100 800", "bob 700 1100", "cy 700 1100" }));
    // A count of 2 keeps only the first two entries.
    EXPECT_EQ(Board(BoardReader::Board::BestScore, kLevelA, 2), (Lines { "bob 700 1100", "cy 700 1100" }));
    EXPECT_TRUE(Board(BoardReader::Board::BestScore, kLevelC).empty());

    std::string error;
    std::optional<BoardRank> rank;
    // The rank follows the best-score board: ann is third of the four shown players, with 700.
    ASSERT_TRUE(m_reader->RankOf(kLevelA, BoardRows::KeyOf("ann"), rank, error)) << error;
    ASSERT_TRUE(rank.has_value());
    EXPECT_EQ(rank->rank, 3u);
    EXPECT_EQ(rank->count, 4u);
    EXPECT_EQ(rank->score, 700);
    // A hidden player and an unknown key both succeed with no rank.
    for (const char* absent : { "eve", "nobody" }) {
        ASSERT_TRUE(m_reader->RankOf(kLevelA, BoardRows::KeyOf(absent), rank, error)) << error;
        EXPECT_FALSE(rank.has_value()) << absent;
    }
    // A player with no run on the level has no rank there.
    ASSERT_TRUE(m_reader->RankOf(kLevelB, BoardRows::KeyOf("ann"), rank, error)) << error;
    EXPECT_FALSE(rank.has_value());
}

// Totals add each player's best per level; a completion needs a shown run on every level
// and adds the fewest updates of each.
TEST_P(BoardReading, SetTotalsAndWholeSetCompletions)
{
    for (const char* name : { "ann", "bob", "cy" })
        Player(name);
    Run("ann", kLevelA, 100, 500, 1);
    Run("ann", kLevelA, 300, 900, 2);
    Run("ann", kLevelB, 200, 400, 3);
    Run("bob", kLevelA, 450, 600, 4);
    Run("bob", kLevelB, 10, 300, 5);
    Run("cy", kLevelA, 1000, 100, 6);
    Run("cy", kLevelB, 1000, 100, 7, true); // hidden: cy has not completed B
    Run("cy", kLevelC, 7, 7, 8); // not in the set

    std::vector<SetStanding> standings;
    std::string error;
    // Totals: ann 300 (her better score on A) + 200 = 500; bob 450 + 10 = 460; cy 1000 from A
    // only, since his B run is hidden and C is not in the set.
    ASSERT_TRUE(m_reader->SetTotals({ kLevelA, kLevelB }, 10, standings, error)) << error;
    Lines totals;
    for (const SetStanding& s : standings)
        totals.push_back(s.name + " " + std::to_string(s.total));
    EXPECT_EQ(totals, (Lines { "cy 1000", "ann 500", "bob 460" }));

    // Completions count only players with a shown run on both levels: ann 500 + 400 = 900 fewest
    // updates, bob 600 + 300 = 900. Cy is left out.
    ASSERT_TRUE(m_reader->SetCompletions({ kLevelA, kLevelB }, 10, standings, error)) << error;
    Lines completions;
    for (const SetStanding& s : standings)
        completions.push_back(s.name + " " + std::to_string(s.total));
    EXPECT_EQ(completions, (Lines { "ann 900", "bob 900" })) << "ties by name";

    // The count caps the standings, and an empty level list gives no completions.
    ASSERT_TRUE(m_reader->SetTotals({ kLevelA, kLevelB }, 1, standings, error)) << error;
    EXPECT_EQ(standings.size(), 1u);
    ASSERT_TRUE(m_reader->SetCompletions({}, 10, standings, error)) << error;
    EXPECT_TRUE(standings.empty());
}

TEST_P(BoardReading, RunBytesAndRecentRecords)
{
    Player("ann");
    Player("bob");
    Player("eve", true);
    const Sha256Digest shown = Run("ann", kLevelA, 100, 50, 100);
    const Sha256Digest hidden = Run("ann", kLevelA, 900, 50, 101, true);
    const Sha256Digest ofHidden = Run("eve", kLevelB, 900, 50, 102);
    const Sha256Digest newest = Run("bob", kLevelB, 20, 50, 103);
    Run("bob", kLevelC, 30, 50, 99);

    std::string error;
    std::optional<std::string> bytes;
    // The bytes returned hash back to the run id.
    ASSERT_TRUE(m_reader->RunBytes(shown, bytes, error)) << error;
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Sha256Of(*bytes), shown);
    // A hidden run, a run by a hidden player and an unknown id all succeed with no bytes.
    for (const Sha256Digest& id : { hidden, ofHidden, Sha256Of("no such run") }) {
        ASSERT_TRUE(m_reader->RunBytes(id, bytes, error)) << error;
        EXPECT_FALSE(bytes.has_value());
    }

    std::vector<BoardReader::LevelBest> records;
    // Newest first by creation time: bob's on B (103), then ann's shown run on A (100; her hidden
    // 101 is skipped), then bob's on C (99). Eve's 102 is left out as a hidden player's.
    ASSERT_TRUE(m_reader->RecentRecords(10, records, error)) << error;
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].entry.run, newest);
    EXPECT_EQ(records[0].level, kLevelB);
    EXPECT_EQ(records[1].entry.run, shown);
    EXPECT_EQ(records[2].level, kLevelC);
    ASSERT_TRUE(m_reader->RecentRecords(1, records, error)) << error;
    EXPECT_EQ(records.size(), 1u);
}

// Readers on several threads while another connection keeps committing runs: every read
// succeeds and sees a board that only grows.
TEST_P(BoardReading, ReadsFromThreadsWhileRunsAreCommitted)
{
    Player("ann");
    std::atomic<bool> writing { true };
    // The writer uses its own BoardRows connection and adds 40 players, each with one run.
    std::thread writer([&] {
        BoardRows rows(m_db, m_pg);
        std::string error;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "p" + std::to_string(i);
            EXPECT_TRUE(rows.AddPlayer(name, error)) << error;
            rows.AddRun(name, kLevelA, i, 100 - i, i, error);
            EXPECT_TRUE(error.empty()) << error;
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> failures { 0 };
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            size_t seen = 0;
            // Each reader keeps reading while the writer runs, at most 400 times, and at least
            // twice even if the writer has already finished.
            for (int n = 0; n < 400 && (writing || n < 2); ++n) {
                std::vector<BoardEntry> entries;
                std::string error;
                // A failed read, or a board shorter than the last one seen, counts as a failure.
                // All three threads share m_reader.
                if (!m_reader->LevelBoard(BoardReader::Board::BestScore, kLevelA, 1000, entries, error)
                    || entries.size() < seen)
                    ++failures;
                seen = entries.size();
            }
        });
    }
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures, 0);
    // Ann has no run, so the final board holds exactly the writer's 40 players.
    EXPECT_EQ(Board(BoardReader::Board::BestScore, kLevelA).size(), 40u);
}

// A reader opened before the tables exist answers with an error, and reads once they are made.
TEST(BoardReaderOpening, sqliteReaderWaitsForTheTables)
{
    ScratchDir scratch;
    const std::string db = scratch / "scores.db";
    BoardRows rows(db, nullptr);
    std::string error;
    // When the reader opens, the database has only zk_schema and WAL journaling. Opening succeeds,
    // but no runs table exists yet.
    ASSERT_TRUE(rows.Execute("PRAGMA journal_mode=WAL; CREATE TABLE zk_schema (version INTEGER)", error)) << error;
    std::unique_ptr<BoardReader> reader = OpenBoardReader(db, error);
    ASSERT_NE(reader, nullptr) << error;
    std::vector<BoardEntry> entries;
    // The first read fails with an error naming the runs table.
    EXPECT_FALSE(reader->LevelBoard(BoardReader::Board::BestScore, kLevelA, 10, entries, error));
    EXPECT_NE(error.find("runs"), std::string::npos) << error;
    ASSERT_TRUE(rows.CreateTables(error)) << error;
    ASSERT_TRUE(rows.AddPlayer("ann", error)) << error;
    rows.AddRun("ann", kLevelA, 1, 1, 1, error);
    // The same reader reads once the tables exist, without being reopened.
    EXPECT_TRUE(reader->LevelBoard(BoardReader::Board::BestScore, kLevelA, 10, entries, error)) << error;
    EXPECT_EQ(entries.size(), 1u);
    // A database file that does not exist gives no reader.
    EXPECT_EQ(OpenBoardReader(scratch / "missing.db", error), nullptr);
}
