// Tests of the set board: the server's lines read strictly, the cache per profile and set, and the check of a
// downloaded run.
#include "game/SetBoard.h"
#include "Fixtures.h"
#include "game/RunFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Hash and id fields take 64 lower-case hex digits; these three fill them.
const std::string kHashA(64, 'a');
const std::string kHashB = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kRunId(64, '7');

// A board as the server writes it: two levels, the first with every line, the second bare.
const std::string kGood = "level 1 " + kHashA + " 690\n" + "record 1 " + kRunId + " 1010 700 Ann%20Lee\n" + "fastest 1 "
    + kHashB + " 990 650 %E9mile-._~\n" + "rank 1 3 41 880\n" + "level 12 " + kHashB + " -\n";

TEST(SetBoard, ReadsEveryKindOfLineIntoItsLevel)
{
    SetBoard board;
    std::string error;
    // ParseSetBoard fills board and, on failure, puts a reason in error.
    ASSERT_TRUE(ParseSetBoard(kGood, board, error)) << error;
    ASSERT_EQ(board.levels.size(), 2u);
    // Level looks a level up by the number in its line, not by its index, so 12 is found and 2 is
    // absent.
    const BoardLevel* first = board.Level(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Sha256Hex(first->hash), kHashA);
    EXPECT_EQ(first->par, 690u);
    ASSERT_TRUE(first->record.has_value());
    EXPECT_EQ(Sha256Hex(first->record->id), kRunId);
    EXPECT_EQ(first->record->score, 1010);
    EXPECT_EQ(first->record->updates, 700u);
    // Names arrive percent-escaped, and %20 decodes to a blank.
    EXPECT_EQ(first->record->name, "Ann Lee");
    ASSERT_TRUE(first->fastest.has_value());
    EXPECT_EQ(first->fastest->name, "\xE9mile-._~"); // Windows-1252 bytes
    // The three numbers of a rank line; the refusals below show the first may be neither 0 nor
    // larger than the second.
    EXPECT_EQ(first->rank, (BoardRank { 3, 41, 880 }));
    const BoardLevel* twelfth = board.Level(12);
    ASSERT_NE(twelfth, nullptr);
    // A dash in place of par leaves it empty, and a bare level line sets none of record, fastest
    // or rank.
    EXPECT_FALSE(twelfth->par.has_value());
    EXPECT_FALSE(twelfth->record || twelfth->fastest || twelfth->rank);
    EXPECT_EQ(board.Level(2), nullptr);

    // A set the server knows without any level, and a negative score, read too.
    EXPECT_TRUE(ParseSetBoard("", board, error));
    // The two levels from the first parse are gone, so ParseSetBoard resets its output before
    // reading.
    EXPECT_TRUE(board.levels.empty());
    EXPECT_TRUE(ParseSetBoard("level 1 " + kHashA + " 0\nrecord 1 " + kRunId + " -5 0 x\n", board, error)) << error;
    EXPECT_EQ(board.levels[0].record->score, -5);
}

TEST(SetBoard, RefusesEverythingOutsideTheContract)
{
    // Shared pieces for the cases: a valid level 1 line and the tail of a run line.
    const std::string level1 = "level 1 " + kHashA + " 690\n";
    const std::string run = " " + kRunId + " 1010 700 Ann\n";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        { "cut last line", "level 1 " + kHashA + " 690" },
        { "carriage return", "level 1 " + kHashA + " 690\r\n" },
        { "empty line", level1 + "\n" },
        { "unknown word", level1 + "best 1" + run },
        { "level 0", "level 0 " + kHashA + " 1\n" },
        { "level 100", "level 100 " + kHashA + " 1\n" },
        { "leading zero", "level 01 " + kHashA + " 1\n" },
        { "levels out of order", level1 + "level 1 " + kHashB + " 1\n" },
        { "upper-case hash", "level 1 " + std::string(64, 'A') + " 1\n" },
        { "short hash", "level 1 " + kHashA.substr(1) + " 1\n" },
        { "par past 32 bits", "level 1 " + kHashA + " 4294967296\n" },
        { "signed par", "level 1 " + kHashA + " +5\n" },
        { "two blanks", "level 1  " + kHashA + " 1\n" },
        { "trailing blank", "level 1 " + kHashA + " 1 \n" },
        { "run before any level", "record 1" + run },
        { "run of another level", level1 + "record 2" + run },
        { "record twice", level1 + "record 1" + run + "record 1" + run },
        { "fastest twice", level1 + "fastest 1" + run + "fastest 1" + run },
        { "name missing", level1 + "record 1 " + kRunId + " 1 2\n" },
        { "raw blank in name", level1 + "record 1 " + kRunId + " 1 2 Ann Lee\n" },
        { "plus in name", level1 + "record 1 " + kRunId + " 1 2 Ann+Lee\n" },
        { "broken escape", level1 + "record 1 " + kRunId + " 1 2 Ann%2\n" },
        { "name too long", level1 + "record 1 " + kRunId + " 1 2 " + std::string(101, 'n') + "\n" },
        { "score past 32 bits", level1 + "record 1 " + kRunId + " 2147483648 2 Ann\n" },
        { "minus zero", level1 + "record 1 " + kRunId + " -0 2 Ann\n" },
        { "rank above count", level1 + "rank 1 42 41 880\n" },
        { "rank 0", level1 + "rank 1 0 41 880\n" },
        { "rank twice", level1 + "rank 1 1 1 8\nrank 1 1 1 8\n" },
        { "too long", level1 + std::string(SetBoard::kMaxBytes, '\n') },
    };
    // Every case must fail with a reason: each line must end in a single line feed, levels run 1
    // to 99 without leading zeros in rising order, 4294967296 and 2147483648 are one past the
    // limits for par and score, and a name may hold no raw blank, plus or cut escape, nor more
    // than 100 bytes; the too-long body is kMaxBytes plus the level line.
    for (const auto& c : cases) {
        SetBoard board;
        std::string error;
        EXPECT_FALSE(ParseSetBoard(c.body, board, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The longest name the contract allows, every byte escaped, still reads.
    SetBoard board;
    std::string error, escaped;
    // One hundred escapes make 300 characters on the line but 100 decoded bytes, so the name limit
    // counts decoded bytes.
    for (int i = 0; i < 100; ++i)
        escaped += "%FF";
    EXPECT_TRUE(ParseSetBoard(level1 + "record 1 " + kRunId + " 1 2 " + escaped + "\n", board, error)) << error;
    EXPECT_EQ(board.levels[0].record->name, std::string(100, '\xFF'));
}

class SetBoardCacheTest : public ScratchFolders { };

TEST_F(SetBoardCacheTest, KeepsTheBoardPerProfileAndSetAndDropsADamagedOne)
{
    // No cache exists yet for this set and profile.
    EXPECT_FALSE(LoadBoardCache("easy", "Kim").has_value());
    // The last argument is kept as the fetch time and read back below.
    ASSERT_TRUE(SaveBoardCache("easy", "Kim", kGood, 1765929600));
    ASSERT_TRUE(SaveBoardCache("easy", "J\xF6rg", "", 5)); // another profile, spelt in UTF-8 on disk
    const std::optional<CachedBoard> kim = LoadBoardCache("easy", "Kim");
    ASSERT_TRUE(kim.has_value());
    EXPECT_EQ(kim->fetched, 1765929600);
    SetBoard expected;
    std::string error;
    ASSERT_TRUE(ParseSetBoard(kGood, expected, error));
    // The cache keeps the body and parses it again on load, so the result equals a fresh parse of
    // kGood.
    EXPECT_EQ(kim->board, expected);
    EXPECT_TRUE(dir.Exists("boards/easy/J\xC3\xB6rg.board"));
    // A cache belongs to one set and one profile; the same profile under another set finds
    // nothing.
    EXPECT_FALSE(LoadBoardCache("medium", "Kim").has_value());

    // A cache cut short is no data of the player's: it goes, and nothing is read from it.
    const std::string path = dir / "boards/easy/Kim.board";
    // Cutting one byte makes the cache fail to read; loading then deletes the file and returns
    // nothing, while the other profile's cache still loads.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    EXPECT_FALSE(LoadBoardCache("easy", "Kim").has_value());
    EXPECT_FALSE(dir.Exists("boards/easy/Kim.board"));
    EXPECT_TRUE(LoadBoardCache("easy", "J\xF6rg").has_value());

    // Names that cannot be file names are never used.
    EXPECT_FALSE(SaveBoardCache("../easy", "Kim", kGood, 1));
    EXPECT_FALSE(SaveBoardCache("easy", "a/b", kGood, 1));
}

TEST(SetBoardCache, RefusesAHeaderItDidNotWrite)
{
    CachedBoard cached;
    std::string error;
    // What WriteBoardCache writes parses; the list then holds empty input, another header version,
    // a negative or overflowing fetch time, a header without its last line feed, and a bare board
    // body with no header at all.
    EXPECT_TRUE(ParseBoardCache(WriteBoardCache(kGood, 42), cached, error)) << error;
    for (const std::string& bytes : { std::string(), std::string("zonderik-board 2\nfetched 1\n"),
             std::string("zonderik-board 1\nfetched -1\n"), std::string("zonderik-board 1\nfetched 1"),
             std::string("zonderik-board 1\nfetched 99999999999999999999\n"), kGood })
        EXPECT_FALSE(ParseBoardCache(bytes, cached, error)) << bytes;
}

TEST(SetBoard, AddressesAndTheRecordRunsFileName)
{
    Sha256Digest id {};
    id[0] = 0xAB;
    // The set name is percent-escaped in the path, and a non-empty key is added as a query.
    EXPECT_EQ(SetBoardAddress("http://h:1", "My Set", ""), "http://h:1/api/v1/sets/My%20Set");
    EXPECT_EQ(SetBoardAddress("http://h:1", "easy", kHashA), "http://h:1/api/v1/sets/easy?key=" + kHashA);
    // The run address carries all 32 bytes of the id as 64 hex digits.
    EXPECT_EQ(BoardRunAddress("http://h:1", id), "http://h:1/api/v1/runs/ab" + std::string(62, '0'));
    // The file name keeps only the first 8 bytes of the id as 16 hex digits and pads the level to
    // two digits, so level 3 becomes level03.
    EXPECT_EQ(BoardRunFileName("easy", 3, id), "runs\\easy\\level03\\record.ab00000000000000.run");
}

TEST(SetBoard, ADownloadedRunMustBeTheOneNamedAndOfTheLevel)
{
    RunFile run;
    run.set = "easy";
    run.profile = "Ann";
    run.levelHash[0] = 1;
    run.result = RunResult::Completed;
    run.AppendKeys(2, 10);
    run.updates = 10;
    const std::string bytes = WriteRunFile(run);
    // The id is the SHA-256 of the written bytes.
    const Sha256Digest id = Sha256Of(bytes);
    RunFile read;
    std::string error;
    // CheckBoardRun needs the bytes to hash to the id, to parse as a run and to carry the given
    // level hash; read then equals the run written.
    EXPECT_TRUE(CheckBoardRun(bytes, id, run.levelHash, read, error)) << error;
    EXPECT_EQ(read, run);

    Sha256Digest otherId = id;
    // Flipping one bit of the id's last byte is enough to fail the hash check.
    otherId[31] ^= 1;
    EXPECT_FALSE(CheckBoardRun(bytes, otherId, run.levelHash, read, error)); // another run's bytes
    Sha256Digest otherLevel = run.levelHash;
    otherLevel[0] = 2;
    EXPECT_FALSE(CheckBoardRun(bytes, id, otherLevel, read, error)); // the run is of another level
    const std::string garbage = "not a run";
    EXPECT_FALSE(CheckBoardRun(garbage, Sha256Of(garbage), run.levelHash, read, error)); // the id fits, the file not
}

} // namespace
