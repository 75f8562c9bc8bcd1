// Level records on disk: loading, saving, damaged files, level sets and refused names.
#include "base/Stream.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/Playfield.h"
#include "game/SafeName.h"
#include "game/SetInfo.h"
#include "tests/game/Fixtures.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class LevelFileTest : public ScratchFolders { };

TEST(LevelRecord, IndexIsColumnMajor)
{
    // The board is column-major with 11 cells per column: index = x·11 + y, e.g. (15, 10) → 165 +
    // 10 = 175.
    EXPECT_EQ(CellIndex(1, 0), 11);
    EXPECT_EQ(CellIndex(0, 10), 10);
    EXPECT_EQ(CellIndex(15, 10), 175);

    Playfield field;
    field.SetCell(1, 0, CELL_WALL);
    EXPECT_EQ(field.level.cells[11], CELL_WALL);
    const std::string bytes = LevelRecordBytes(field.level);
    // Cells follow a 44-byte header as 16-bit values, so cell 11 starts at byte 66; its low byte
    // must be 3.
    EXPECT_EQ(static_cast<uint8_t>(bytes[44 + 2 * 11]), 3);
}

TEST(LevelRecord, OutsideTheBoardReadsAsWallAndIgnoresWrites)
{
    Playfield field;
    // Writes outside the board are ignored, so every cell stays 0.
    field.SetCell(16, 0, 5);
    field.SetCell(-1, 3, 5);
    EXPECT_EQ(field.CellAt(16, 0), CELL_WALL);
    EXPECT_EQ(field.CellAt(0, -1), CELL_WALL);
    for (uint16_t code : field.level.cells)
        EXPECT_EQ(code, 0);
}

TEST(LevelRecord, UnknownCodesDrawAsWall)
{
    EXPECT_EQ(TileForCode(77), 77);
    // Codes up to 77 draw as themselves; 78 and above draw as a wall.
    EXPECT_EQ(TileForCode(78), CELL_WALL);
    EXPECT_EQ(TileForCode(65535), CELL_WALL);
}

TEST(LevelRecord, ZeroFileIsAnEmptyLevelWithoutBallStart)
{
    Playfield field;
    field.level.startColour = 4;
    // A file of the full size, all zero bytes: it loads in full yet has no ball start.
    MemoryStream stream(std::string(kLevelFileSize, '\0'));
    EXPECT_EQ(field.LoadLevel(stream), kLevelFileSize);
    EXPECT_EQ(field.level.startColour, 0);
    EXPECT_EQ(field.level.Message(), "");
    EXPECT_FALSE(field.StartLevel());
}

TEST(LevelRecord, ShortFileReplacesOnlyTheStartOfTheRecord)
{
    Playfield field;
    field.level.reserved[35] = 9;
    field.level.startColour = 5;
    field.SetCell(3, 3, CELL_WALL);
    field.level.SetMessage("old");
    // 42 bytes: the reserved fields and half of the start colour.
    std::string bytes = LE32(0) + std::string(36, '\1') + std::string("\2\0", 2);
    MemoryStream stream(bytes);
    EXPECT_EQ(field.LoadLevel(stream), 42u);
    EXPECT_EQ(field.level.reserved[35], 1);
    EXPECT_EQ(field.level.startColour, 2); // low half read, high half kept (0)
    // The cells and the message are cleared even though the short file never reached them.
    EXPECT_EQ(field.CellAt(3, 3), CELL_EMPTY);
    EXPECT_EQ(field.level.Message(), "");
}

TEST(LevelRecord, UnknownCodesSurviveLoadAndSave)
{
    LevelRecord record;
    // Codes with no tile are kept as numbers, so saving writes back the same bytes.
    record.cells[17] = 78;
    record.cells[18] = 65535;
    record.SetMessage("hi");
    Playfield field;
    MemoryStream in(LevelRecordBytes(record));
    ASSERT_EQ(field.LoadLevel(in), kLevelFileSize);
    MemoryStream out;
    WriteLevelRecord(out, field.level);
    EXPECT_EQ(out.Bytes(), LevelRecordBytes(record));
}

TEST(LevelRecord, MessageWithoutTerminatorUsesAllThousandBytes)
{
    LevelRecord record;
    // Without a terminator the message is all 1000 bytes, and SetMessage cuts a longer text to
    // 1000.
    std::memset(record.message, 'a', sizeof record.message);
    EXPECT_EQ(record.Message().size(), 1000u);
    record.SetMessage(std::string(1500, 'b'));
    EXPECT_EQ(record.Message(), std::string(1000, 'b'));
}

TEST_F(LevelFileTest, SaveLevelWritesTheNumberedFileInTheSetFolder)
{
    LevelRecord record;
    record.startColour = 3;
    record.cells[0] = CELL_BALL_START;
    // The set folder must exist already; the level number is written with two digits.
    ASSERT_TRUE(std::filesystem::create_directory(dir / "easy"));
    EXPECT_TRUE(Playfield::SaveLevel("easy", 7, record));
    ASSERT_TRUE(dir.Exists("easy/level07.dat"));
    EXPECT_EQ(dir.Read("easy/level07.dat"), LevelRecordBytes(record));

    Playfield field;
    EXPECT_TRUE(field.LoadLevel("EASY", 7)); // names compare without case
    EXPECT_EQ(field.level, record);
}

TEST_F(LevelFileTest, MissingLevelLeavesEmptyGridAndKeepsTheColour)
{
    Playfield field;
    field.level.startColour = 4;
    field.SetCell(2, 2, CELL_WALL);
    field.level.SetMessage("x");
    // A missing file clears the grid and the message but keeps the start colour.
    EXPECT_FALSE(field.LoadLevel("easy", 3));
    EXPECT_EQ(field.CellAt(2, 2), 0);
    EXPECT_EQ(field.level.Message(), "");
    EXPECT_EQ(field.level.startColour, 4);
    EXPECT_FALSE(field.StartLevel());
}

TEST_F(LevelFileTest, CreateSetWritesInfoAndAnEmptyFirstLevel)
{
    ASSERT_TRUE(Playfield::CreateSet("mine", "My own levels"));
    SetInfo info;
    ASSERT_TRUE(ReadSetInfo("mine", info));
    EXPECT_EQ(info.text, "My own levels");
    EXPECT_GE(info.day, 1);
    EXPECT_LE(info.month, 12);
    EXPECT_GE(info.year, 2000);
    EXPECT_EQ(dir.Read("mine/level01.dat"), std::string(kLevelFileSize, '\0'));
    const std::string raw = dir.Read("mine/setinfo.dat");
    // The third number is the text's length: "My own levels" has 13 characters; the second is the
    // format number that ReadSetInfo checks.
    EXPECT_EQ(raw.substr(0, 12), LE32(1) + LE32(1) + LE32(13));

    // A second time the folder exists: nothing is written.
    std::filesystem::remove(dir / "mine/level01.dat");
    // The folder exists now, so CreateSet fails and writes no level file.
    EXPECT_FALSE(Playfield::CreateSet("mine", "again"));
    EXPECT_FALSE(dir.Exists("mine/level01.dat"));
    ASSERT_TRUE(ReadSetInfo("mine", info));
    EXPECT_EQ(info.text, "My own levels");
}

TEST(SetInfoFile, OtherFormatNumberIsNotUsedAndShortFileReadsZeros)
{
    SetInfo info;
    // Format number 2 is refused and the text stays empty.
    MemoryStream other(LE32(1) + LE32(2) + LenStr("x"));
    EXPECT_FALSE(ReadSetInfo(other, info));
    EXPECT_EQ(info.text, "");

    // The length claims 1000000 bytes but only "abc" follows: the text is what is there and the
    // missing date reads as zero.
    MemoryStream shortFile(LE32(1) + LE32(1) + LE32(1000000) + "abc");
    EXPECT_TRUE(ReadSetInfo(shortFile, info));
    EXPECT_EQ(info.text, "abc");
    EXPECT_EQ(info.year, 0);
}

struct NameCase {
    const char* name;
    NameCheck expected;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.name) << " -> " << NameCheckText(c.expected);
}

class RefusedNames : public LevelFileTest, public ::testing::WithParamInterface<NameCase> { };

// Each refused name makes every file operation fail and leaves the scratch folder empty.
TEST_P(RefusedNames, NeverReachOutsideTheProgramFolder)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(CheckPathName(c.name), c.expected);
    EXPECT_STRNE(NameCheckText(c.expected), "");
    EXPECT_FALSE(Playfield::CreateSet(c.name, "x"));
    EXPECT_FALSE(Playfield::SaveLevel(c.name, 1, LevelRecord()));
    Playfield field;
    EXPECT_FALSE(field.LoadLevel(c.name, 1));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
    ::testing::Values(NameCase { "", NameCheck::Empty }, NameCase { "a/b", NameCheck::Separator },
        NameCase { "a\\b", NameCheck::Separator }, NameCase { "../x", NameCheck::LeadingDot },
        NameCase { "a..b", NameCheck::DotDot }, NameCase { ".hidden", NameCheck::LeadingDot },
        NameCase { "tab\there", NameCheck::Control }, NameCase { "del\x7f", NameCheck::Control }),
    [](const testing::TestParamInfo<NameCase>& info) { return testname::Spelled(info.param.name); });

TEST(SafeNames, OrdinaryNamesPass)
{
    // Dots inside a name, spaces, dashes and non-ASCII letters are allowed.
    for (const char* name : { "easy", "My Set 2", "a.b", "x-y_z", "Grüße" })
        EXPECT_EQ(CheckPathName(name), NameCheck::Ok) << name;
}

} // namespace
