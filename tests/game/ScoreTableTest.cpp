// The high-score table: ranks, inserts, extra data and the score file.
#include "game/ScoreTable.h"
#include "base/Stream.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/GameProgress.h"
#include "tests/game/Fixtures.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

// Builds the ten-place table with no extra bytes and order 1 used by most tests, then fills in the
// defaults, which the tests below take to run 5000, 4500 and so on down to 500, that is 5500 - 500
// * rank.
ScoreTable DefaultTable()
{
    ScoreTable table(10, 0, 1);
    FillDefaultScores(table);
    return table;
}

// One rank query: the table order, the score asked about and the rank RankFor must give, where 0
// means the score does not make the table.
struct RankCase {
    int order;
    int32_t score;
    uint32_t rank;
};
// gtest calls this to print a case in failure messages instead of its raw bytes.
void PrintTo(const RankCase& c, std::ostream* os)
{
    *os << "order " << c.order << ", score " << c.score << " -> rank " << c.rank;
}
class Ranks : public ::testing::TestWithParam<RankCase> { };

TEST_P(Ranks, FirstPlaceTheScoreReachesOrTies)
{
    // The third constructor argument is the order: with 1 higher scores come first, with 0 lower
    // ones do, as the two fillings below show.
    ScoreTable table(10, 0, GetParam().order);
    for (uint32_t n = 1; n <= 10; ++n) // 5000 .. 500 for order 1, 500 .. 5000 for order 0
        table.SetEntry(n, GetParam().order == 1 ? 5500 - 500 * n : 500 * n, "x");
    // RankFor gives the first place whose score the asked score reaches or ties. For order 1, 4999
    // first reaches 4500 at place 2, so the rank is 2, and 499 is below the last score 500, so it
    // is 0. For order 0, 501 is worse than 500 but beats 1000, so the rank is 2.
    EXPECT_EQ(table.RankFor(GetParam().score), GetParam().rank);
}

INSTANTIATE_TEST_SUITE_P(Table, Ranks,
    ::testing::Values(RankCase { 1, 5000, 1 }, RankCase { 1, 9999, 1 }, RankCase { 1, 4999, 2 },
        RankCase { 1, 500, 10 }, RankCase { 1, 499, 0 }, RankCase { 1, -5, 0 }, RankCase { 0, 500, 1 },
        RankCase { 0, 501, 2 }, RankCase { 0, 5000, 10 }, RankCase { 0, 5001, 0 }),
    [](const testing::TestParamInfo<RankCase>& info) {
        // Test names are built from order and score; every pair in the list differs, as gtest
        // needs distinct names.
        return "Order" + testname::Number(info.param.order) + "_Score" + testname::Number(info.param.score);
    });

TEST(ScoreTable, DefaultTableRanks)
{
    const ScoreTable table = DefaultTable();
    EXPECT_EQ(table.RankFor(5000), 1u);
    // 499 is one short of the last default score 500, so it stays out.
    EXPECT_EQ(table.RankFor(499), 0u);
    EXPECT_EQ(table.RankFor(500), 10u);
    EXPECT_EQ(table.NameAt(2), "Game: Zonderik team");
    EXPECT_EQ(table.NameAt(10), "Thanks for playing");
    EXPECT_EQ(table.ScoreAt(4), 3500);
}

TEST(ScoreTable, InsertAtTheTopMovesEveryEntryDown)
{
    ScoreTable table = DefaultTable();
    // 6000 ranks 1, so Insert shifts places 1 to 9 down one and the old tenth score, 500, is lost.
    EXPECT_TRUE(table.Insert(6000, "Ann"));
    EXPECT_EQ(table.NameAt(1), "Ann");
    EXPECT_EQ(table.ScoreAt(2), 5000);
    EXPECT_EQ(table.NameAt(3), "Game: Zonderik team");
    EXPECT_EQ(table.ScoreAt(10), 1000); // 500 dropped out
}

TEST(ScoreTable, InsertAtTheBottomReplacesOnlyTheLast)
{
    ScoreTable table = DefaultTable();
    // 600 beats only the last score 500, so just place 10 is replaced and place 9 keeps 1000.
    EXPECT_TRUE(table.Insert(600, "Bo"));
    EXPECT_EQ(table.ScoreAt(9), 1000);
    EXPECT_EQ(table.NameAt(10), "Bo");
    // 100 ranks 0, so Insert refuses and the table is unchanged.
    EXPECT_FALSE(table.Insert(100, "Cy"));
    EXPECT_EQ(table.NameAt(10), "Bo");
}

TEST(ScoreTable, OutOfRangeRanksAreRefused)
{
    ScoreTable table = DefaultTable();
    // Places run from 1 to 10; 0 and 11 are refused, and the getters answer 0, an empty name or
    // null for them.
    EXPECT_FALSE(table.SetEntry(0, 1, "x"));
    EXPECT_FALSE(table.SetEntry(11, 1, "x"));
    EXPECT_EQ(table.ScoreAt(0), 0);
    EXPECT_EQ(table.ScoreAt(11), 0);
    EXPECT_EQ(table.NameAt(11), "");
    // With an extra size of 0 no place has extra bytes, so even rank 1 gives null.
    EXPECT_EQ(table.ExtraAt(1), nullptr);
}

TEST(ScoreTable, ExtraDataMovesWithItsEntry)
{
    // Three places with two extra bytes each, order 1.
    ScoreTable table(3, 2, 1);
    const uint8_t a[2] = { 1, 2 }, b[2] = { 3, 4 }, c[2] = { 5, 6 };
    table.SetEntry(1, 30, "a", a);
    table.SetEntry(2, 20, "b", b);
    table.SetEntry(3, 10, "c", c);
    // 25 ranks 2: b and its bytes 3, 4 move to place 3, the new entry takes the bytes 5, 6 at
    // place 2, and c falls out.
    EXPECT_TRUE(table.Insert(25, "n", c));
    EXPECT_EQ(table.ExtraAt(3)[0], 3);
    EXPECT_EQ(table.ExtraAt(2)[1], 6);
    EXPECT_EQ(table.NameAt(3), "b");

    MemoryStream out;
    table.SaveTable(out);
    // Each record is a 4-byte score, a 4-byte name length and the 2 extra bytes, plus the one-byte
    // names a, n and b: 3 * 10 + 3 = 33.
    EXPECT_EQ(out.Bytes().size(), 3u * (8 + 2) + 3);
    ScoreTable back(3, 2, 1);
    MemoryStream in(out.Bytes());
    back.LoadTable(in);
    EXPECT_EQ(back.ExtraAt(3)[1], 4);
    EXPECT_EQ(back.NameAt(2), "n");
}

TEST(ScoreFile, RecordsAreScoreThenLengthPrefixedName)
{
    ScoreTable table(10, 0, 1);
    table.SetEntry(1, 1234, "Eve");
    MemoryStream out;
    table.SaveTable(out);
    // The record for Eve is 4 + 4 + 3 = 11 bytes; the nine empty places take 8 bytes each, a zero
    // score and a zero length.
    EXPECT_EQ(out.Bytes().substr(0, 11), LE32(1234) + LenStr("Eve"));
    EXPECT_EQ(out.Bytes().size(), 11u + 9 * 8);
}

TEST(ScoreFile, ShortOrAbsurdFilesReadAsZerosAndEmptyNames)
{
    ScoreTable table = DefaultTable();
    // LoadTable by itself does not refuse a damaged stream: the second name claims 0x7FFFFFFF
    // bytes but gets the two that are left, and every place past the end reads as 0 and empty.
    MemoryStream in(LE32(700) + LenStr("Max") + LE32(600) + LE32(0x7FFFFFFF) + "Ti");
    table.LoadTable(in);
    EXPECT_EQ(table.ScoreAt(1), 700);
    EXPECT_EQ(table.NameAt(1), "Max");
    EXPECT_EQ(table.ScoreAt(2), 600);
    EXPECT_EQ(table.NameAt(2), "Ti");
    for (uint32_t rank = 3; rank <= 10; ++rank) {
        EXPECT_EQ(table.ScoreAt(rank), 0);
        EXPECT_EQ(table.NameAt(rank), "");
    }
}

// The scratch fixture supplies dir, where the file named by ProgramPath is found.
class ScoreFiles : public ScratchFolders { };

TEST_F(ScoreFiles, MissingFileGetsTheDefaultsWritten)
{
    ScoreTable table(10, 0, 1);
    // A missing file gives false, loads the defaults and writes them out, so the second load below
    // finds a file and returns true.
    EXPECT_FALSE(LoadScoresOrDefaults(table, ProgramPath("scores.dat")));
    EXPECT_EQ(table.ScoreAt(1), 5000);
    ASSERT_TRUE(dir.Exists("scores.dat"));
    ScoreTable back(10, 0, 1);
    EXPECT_TRUE(LoadScoresOrDefaults(back, ProgramPath("scores.dat")));
    for (uint32_t rank = 1; rank <= 10; ++rank) {
        EXPECT_EQ(back.ScoreAt(rank), 5500 - 500 * static_cast<int32_t>(rank));
        EXPECT_EQ(back.NameAt(rank), table.NameAt(rank));
    }
}

// A table that does not parse whole is never trusted: kept aside as scores.dat.bad, the
// defaults take its place, and one line says why.
std::string Record(int32_t score, const std::string& name)
{
    // The same layout as the score file: little-endian score, little-endian name length, then the
    // name bytes.
    return LE32(score) + LE32(static_cast<int32_t>(name.size())) + name;
}

// Records for places from to 10, with score 1000 - place and name p plus the place; WholeTable()
// is a full table from 999 to 990, and WholeTable(2) leaves place 1 out.
std::string WholeTable(int from = 1)
{
    std::string bytes;
    for (int i = from; i <= 10; ++i)
        bytes += Record(1000 - i, "p" + std::to_string(i));
    return bytes;
}

// The bytes of a damaged file and a piece of text the damage message must contain.
struct DamagedScores {
    const char* name;
    std::string bytes;
    const char* why;
};

void PrintTo(const DamagedScores& c, std::ostream* os)
{
    *os << c.name;
}

// Parameterised on top of the scratch fixture, so each case has dir and ProgramPath to work with.
class DamagedScoreFile : public ScoreFiles, public ::testing::WithParamInterface<DamagedScores> { };

TEST_P(DamagedScoreFile, IsKeptAsideAndTheDefaultsTakeItsPlace)
{
    dir.Write("scores.dat", GetParam().bytes);
    ScoreTable table(10, 0, 1);
    std::string damage;
    EXPECT_FALSE(LoadScoresOrDefaults(table, ProgramPath("scores.dat"), &damage));
    EXPECT_NE(damage.find(GetParam().why), std::string::npos) << damage;
    EXPECT_NE(damage.find("scores.dat.bad"), std::string::npos) << damage;
    // The .bad copy keeps exactly the bytes read, and scores.dat is replaced by the defaults, so
    // the next load succeeds.
    EXPECT_EQ(dir.Read("scores.dat.bad"), GetParam().bytes);
    EXPECT_EQ(table.ScoreAt(1), 5000);
    ScoreTable back(10, 0, 1);
    EXPECT_TRUE(LoadScoresOrDefaults(back, ProgramPath("scores.dat")));
    EXPECT_EQ(back.NameAt(1), table.NameAt(1));
}

// LengthPastTheEnd declares a name far past the data, NineRecords runs out where place 10 should
// start, and BytesLeftOver has one byte after ten good records; the control byte, the 261-byte
// name and the negative score each sit in place 1 ahead of nine valid records.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedScoreFile,
    ::testing::Values(DamagedScores { "Empty", "", "empty" }, DamagedScores { "OneField", LE32(42), "ends" },
        DamagedScores { "LengthPastTheEnd", LE32(10) + LE32(0x7ffffff0) + "abc", "bytes at place 1" },
        DamagedScores { "LengthPastTheEndLater", Record(9, "a") + LE32(8) + LE32(40) + "b", "ends at place 2" },
        DamagedScores { "ControlByteInAName", Record(9, "a\x01b") + WholeTable(2), "control byte" },
        DamagedScores { "NameTooLong", Record(9, std::string(261, 'x')) + WholeTable(2), "261 bytes" },
        DamagedScores { "NegativeScore", Record(-5, "a") + WholeTable(2), "negative" },
        DamagedScores { "BytesLeftOver", WholeTable() + "x", "1 bytes after" },
        DamagedScores { "NineRecords", WholeTable(2), "ends at place 10" }),
    [](const ::testing::TestParamInfo<DamagedScores>& info) { return std::string(info.param.name); });

TEST_F(ScoreFiles, AWholeTableIsReadAsItStands)
{
    // A valid file returns true, leaves damage empty and makes no .bad copy.
    dir.Write("scores.dat", WholeTable());
    ScoreTable table(10, 0, 1);
    std::string damage;
    EXPECT_TRUE(LoadScoresOrDefaults(table, ProgramPath("scores.dat"), &damage));
    EXPECT_TRUE(damage.empty());
    EXPECT_EQ(table.ScoreAt(1), 999);
    EXPECT_EQ(table.NameAt(10), "p10");
    EXPECT_FALSE(dir.Exists("scores.dat.bad"));
}

} // namespace
