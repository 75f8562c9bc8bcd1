// Tests of TextTableStore and TextTable: lookups, the file layout, and damaged files.
#include "files/TextTable.h"
#include "base/Debug.h"
#include "base/Stream.h"
#include "files/DataFileSystem.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

// The file header is three little-endian 32-bit words: magic 0x1234, version 1 and the table
// count. The count is signed so that cases can write -1, which is stored as 0xffffffff.
std::string Header(int32_t tables)
{
    return LE32(0x1234) + LE32(1) + LE32(static_cast<uint32_t>(tables));
}

// A table is its length-prefixed name and an entry count. Each entry follows as a length-prefixed
// text and a length-prefixed alternative, which is empty when the entry has none.
std::string TableBytes(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out = LenStr(name) + LE32(static_cast<uint32_t>(entries.size()));
    for (const auto& [text, alternative] : entries)
        out += LenStr(text) + LenStr(alternative);
    return out;
}

} // namespace

TEST(TextTable, LooksUpEntriesAndPlaceholders)
{
    // There are three tables. "mainmenu" differs from "MainMenu" only in case, and "Empty" has no
    // entries at all.
    MemoryStream s(Header(3) + TableBytes("MainMenu", { { "Play", "alt-play" }, { "Quit", "" } })
        + TableBytes("mainmenu", { { "lower", "" } }) + TableBytes("Empty", {}));
    TextTableStore store;
    ASSERT_TRUE(store.Load(s, false));
    const TextTable& menu = store.Find("MainMenu");
    EXPECT_EQ(menu.Get(0), "Play");
    EXPECT_EQ(menu.Get(1), "Quit");
    // Out-of-range indices, whether too high or negative, give a readable placeholder that names
    // the index, never a failure.
    EXPECT_EQ(menu.Get(2), "Invalid Index (2)");
    EXPECT_EQ(menu.Get(-1), "Invalid Index (-1)");
    // Loading with false drops the alternatives, so "alt-play" from the file is not kept.
    EXPECT_TRUE(menu.Alternatives().empty());
    EXPECT_EQ(store.Find("mainmenu").Get(0), "lower"); // names are case-sensitive
    EXPECT_EQ(store.Find("Empty").Get(0), "Invalid Index (0)");
    // An unknown name yields an empty table, not an error. Every Get on it then returns the
    // placeholder.
    EXPECT_EQ(store.Find("Nowhere").Get(0), "Invalid Index (0)");
    EXPECT_EQ(store.Find("Nowhere").Count(), 0u);
}

TEST(TextTable, KeepsAlternativesOnRequestAndLaterTablesReplaceEarlierOnes)
{
    // Both tables are named "Game". The second replaces the first whole, so "old" and its "x" are
    // gone rather than merged.
    MemoryStream s(Header(2) + TableBytes("Game", { { "old", "x" } })
        + TableBytes("Game", { { "Score", "Punkte" }, { "Lives", "Leben" } }));
    TextTableStore store;
    ASSERT_TRUE(store.Load(s, true));
    const TextTable& game = store.Find("Game");
    EXPECT_EQ(game.Texts(), (std::vector<std::string> { "Score", "Lives" }));
    EXPECT_EQ(game.Alternatives(), (std::vector<std::string> { "Punkte", "Leben" }));
}

TEST(TextTable, SaveWritesTheLayoutLoadReads)
{
    TextTableStore store;
    // Table creates a table on first use. Add with one argument stores an empty alternative, which
    // Save writes out as an empty string.
    store.Table("Options").Add("Volume", "Lautst\xe4rke");
    store.Table("Options").Add("");
    store.Table("Game").Add("Score");
    MemoryStream out;
    ASSERT_TRUE(store.Save(out));
    // Save writes the tables in name order, so "Game" comes first though it was added second. The
    // count in the header is 2.
    EXPECT_EQ(out.Bytes(),
        Header(2) + TableBytes("Game", { { "Score", "" } })
            + TableBytes("Options", { { "Volume", "Lautst\xe4rke" }, { "", "" } }));
    // The stream has to be rewound to the start before Load can read back what Save wrote.
    out.Seek(0, 0);
    TextTableStore loaded;
    ASSERT_TRUE(loaded.Load(out, true));
    EXPECT_EQ(loaded.Find("Options").Texts(), store.Find("Options").Texts());
    EXPECT_EQ(loaded.Find("Options").Alternatives(), store.Find("Options").Alternatives());
}

TEST(TextTable, MissingFileThroughTheFileSystemLoadsNothing)
{
    ScratchDir dir;
    DataFileSystem dataFiles;
    dataFiles.AddFolder(dir.Path());
    // The capture is held while the missing file is opened and loaded, so any debug report made
    // then goes into it.
    DebugCapture capture;
    FileStream s = dataFiles.OpenFile("data\\zonderik.dat");
    TextTableStore store;
    // OpenFile gives a stream that is not open for the missing file, and Load returns false with
    // no tables.
    EXPECT_FALSE(store.Load(s, false));
    EXPECT_EQ(store.Find("MainMenu").Get(3), "Invalid Index (3)");
}

TEST(TextTable, LoadsFromAFileAndClosesTheStream)
{
    ScratchDir dir;
    dir.Write("data/zonderik.dat", Header(1) + TableBytes("Info", { { "Page", "" } }));
    DataFileSystem dataFiles;
    dataFiles.AddFolder(dir.Path());
    // The lookup ignores case and maps backslashes to host folders, so "Data\\Zonderik.dat" finds
    // "data/zonderik.dat".
    FileStream s = dataFiles.OpenFile("Data\\Zonderik.dat");
    ASSERT_TRUE(s.IsOpen());
    TextTableStore store;
    ASSERT_TRUE(store.Load(s, false));
    // Load closes the file stream when it is done with it.
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(store.Find("Info").Get(0), "Page");
}

// The bytes to load, what Load must return, and each table name mapped to the texts it must end up
// with.
struct DamagedCase {
    const char* name;
    std::string bytes;
    bool result;
    std::map<std::string, std::vector<std::string>> tables;
};

void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.bytes.size() << " bytes " << testing::PrintToString(c.bytes) << " -> "
        << (c.result ? "loads " : "fails ") << testing::PrintToString(c.tables);
}

class DamagedTables : public ::testing::TestWithParam<DamagedCase> { };

TEST_P(DamagedTables, ReadNoFurtherThanTheData)
{
    MemoryStream s(GetParam().bytes);
    TextTableStore store;
    EXPECT_EQ(store.Load(s, true), GetParam().result);
    std::map<std::string, std::vector<std::string>> tables;
    for (const auto& [name, table] : store.Tables()) {
        tables[name] = table.Texts();
        // An alternative is stored for every text read, even when the file is cut inside that
        // alternative.
        EXPECT_EQ(table.Alternatives().size(), table.Texts().size()) << name;
        // The counts in the file can be huge. A small capacity shows that they are not used to
        // reserve room before the entries are read.
        EXPECT_LT(table.Texts().capacity(), 64u) << name;
    }
    EXPECT_EQ(tables, GetParam().tables);
}

// Load is lenient. Only an empty file or a wrong magic makes it fail. An unknown version or a
// count of zero or less loads nothing and still succeeds. Huge counts and lengths read only what
// is there: a text length of 0xfffffff0 before "abc" gives "abc". In "CutInTheAlternative" the
// first entry is kept and reading stops, so the second entry never appears.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedTables,
    ::testing::Values(DamagedCase { "Empty", "", false, {} },
        DamagedCase { "WrongMagic", LE32(0x4321) + LE32(1) + LE32(0), false, {} },
        DamagedCase { "OtherVersion", LE32(0x1234) + LE32(2) + LE32(1) + TableBytes("A", { { "a", "" } }), true, {} },
        DamagedCase { "MissingCount", LE32(0x1234) + LE32(1), true, {} },
        DamagedCase { "NegativeCount", Header(-1) + TableBytes("A", { { "a", "" } }), true, {} },
        DamagedCase {
            "HugeTableCount", Header(0x7fffffff) + TableBytes("A", { { "a", "" } }), true, { { "A", { "a" } } } },
        DamagedCase { "HugeEntryCount", Header(1) + LenStr("A") + LE32(0xffffffffu) + LenStr("a") + LenStr(""), true,
            { { "A", { "a" } } } },
        DamagedCase { "MissingEntryCount", Header(1) + LenStr("A"), true, { { "A", {} } } },
        DamagedCase { "HugeTextLength", Header(1) + LenStr("A") + LE32(1) + LE32(0xfffffff0u) + "abc", true,
            { { "A", { "abc" } } } },
        DamagedCase { "HugeNameLength", Header(1) + LE32(0xfffffff0u) + "Na", true, { { "Na", {} } } },
        DamagedCase { "CutInTheAlternative", Header(1) + LenStr("A") + LE32(2) + LenStr("a") + LE32(5) + "al", true,
            { { "A", { "a" } } } }),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The start-up check's strict reading: only a file that parses whole passes, and the reason
// names what is wrong.
struct WholeCase {
    // The bytes to check. For a bad file, why holds a piece of text that must appear in the
    // reason.
    const char* name;
    std::string bytes;
    const char* why; // null: the file is whole
};

void PrintTo(const WholeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextTableCheck : public ::testing::TestWithParam<WholeCase> { };

TEST_P(TextTableCheck, PassesOnlyWholeFiles)
{
    std::string why;
    uint32_t tables = 0;
    // CheckWhole takes raw bytes, not a stream, and reports through the two out-parameters.
    const bool whole = TextTableStore::CheckWhole(GetParam().bytes, &why, &tables);
    if (!GetParam().why) {
        EXPECT_TRUE(whole) << why;
        // kWhole holds two tables, the second of them empty, so a whole file reports a count of 2.
        EXPECT_EQ(tables, 2u);
        return;
    }
    EXPECT_FALSE(whole);
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

// The file ends with table "E": a 5-byte name and a 4-byte count, 9 bytes in all. Before that
// comes Menu's second entry, "Quit" and "Ende", at 8 bytes each.
const std::string kWhole = Header(2) + TableBytes("Menu", { { "Play", "" }, { "Quit", "Ende" } }) + TableBytes("E", {});

// The strict check rejects things that Load accepts: another version, a count of zero or less, an
// unnamed table and trailing bytes. In "CutInAnEntry", cutting 20 bytes removes the 9 bytes of "E"
// and 11 of the 16 bytes of Menu's second entry. Tables and entries count from 1, which gives
// "table 1 at entry 2".
INSTANTIATE_TEST_SUITE_P(Cases, TextTableCheck,
    ::testing::Values(WholeCase { "Whole", kWhole, nullptr }, WholeCase { "Empty", "", "empty" },
        WholeCase { "WrongMagic", LE32(0x4321) + kWhole.substr(4), "not a text table file" },
        WholeCase { "OtherVersion", LE32(0x1234) + LE32(2) + kWhole.substr(8), "unknown version" },
        WholeCase { "NoTables", Header(0), "table count of 0" },
        WholeCase { "NegativeCount", Header(-1), "table count of -1" },
        WholeCase { "CutInTheHeader", kWhole.substr(0, 10), "before the table count" },
        WholeCase { "CutInAnEntry", kWhole.substr(0, kWhole.size() - 20), "ends in table 1 at entry 2" },
        WholeCase { "AbsurdLength", Header(1) + LE32(0xfffffff0u) + "Na", "ends in table 1" },
        WholeCase { "UnnamedTable", Header(1) + LenStr("") + LE32(0), "without a name" },
        WholeCase { "TrailingBytes", kWhole + "xyz", "3 bytes after" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
