// Tests of CUN2Archive: directory reading, lookups, damaged directories, and the writer.
#include "files/UN2Archive.h"
#include "base/Debug.h"
#include "base/Stream.h"
#include "tests/files/UN2TestData.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

TEST(UN2Archive, ReadsTheDirectoryAndFindsNamesWithoutCase)
{
    // Four records. Two names differ only in case, and the last has an empty name.
    MemoryStream s(UN2Header(4) + UN2Record("gfx\\blocks.igf", 100, 20) + UN2Record("sfx\\Block.wav", 120, 5)
        + UN2Record("SFX\\BLOCK.WAV", 200, 7) + UN2Record("", 0, 0));
    CUN2Archive archive;
    ASSERT_TRUE(archive.Open(s));
    ASSERT_EQ(archive.Entries().size(), 4u);
    EXPECT_EQ(archive.FindEntry("gfx\\blocks.igf"), 0);
    EXPECT_EQ(archive.FindEntry("GFX\\Blocks.IGF"), 0);
    // When names are equal without case, the lookup returns the first such entry.
    EXPECT_EQ(archive.FindEntry("sfx\\block.wav"), 1); // the first of two equal names
    // Names are compared without case, but otherwise exactly: the separator, the extension and
    // trailing blanks must all match.
    EXPECT_EQ(archive.FindEntry("gfx/blocks.igf"), -1); // no separator translation
    EXPECT_EQ(archive.FindEntry("gfx\\blocks"), -1); // whole names only
    EXPECT_EQ(archive.FindEntry("gfx\\blocks.igf "), -1);
    EXPECT_EQ(archive.EntryOffset(1), 120u);
    EXPECT_EQ(archive.EntrySize(1), 5u);
    // An index outside the table, whether too high or negative, gives an offset of 0.
    EXPECT_EQ(archive.EntryOffset(4), 0u);
    EXPECT_EQ(archive.EntryOffset(-1), 0u);
}

TEST(UN2Archive, OpenByPathKeepsThePathAndReopeningStartsOver)
{
    ScratchDir dir;
    dir.Write("data.un2", UN2Header(1) + UN2Record("a", 0, 1));
    dir.Write("other.un2", UN2Header(1) + UN2Record("b", 0, 1));
    CUN2Archive archive;
    ASSERT_TRUE(archive.Open(dir / "data.un2"));
    EXPECT_EQ(archive.Path(), dir / "data.un2");
    // Opening a second archive replaces the first one's table. The path "OTHER.UN2" opens
    // "other.un2".
    ASSERT_TRUE(archive.Open(dir / "OTHER.UN2"));
    EXPECT_EQ(archive.FindEntry("a"), -1);
    EXPECT_EQ(archive.FindEntry("b"), 0);
    EXPECT_FALSE(archive.Open(dir / "missing.un2"));
    // After a failed open the table is empty, not the one from before.
    EXPECT_TRUE(archive.Entries().empty());
}

// The bytes of the directory, whether it opens, the exact debug text it produces, and the table it
// must leave.
struct DirectoryCase {
    const char* name;
    std::string bytes;
    bool opens;
    const char* message; // expected debug output
    std::vector<UN2Entry> entries; // expected table
};

void PrintTo(const DirectoryCase& c, std::ostream* os)
{
    *os << c.name << ": " << c.bytes.size() << " bytes " << testing::PrintToString(c.bytes) << " -> "
        << (c.opens ? "opens" : "fails") << ", message " << testname::Quoted(c.message) << ", entries {";
    for (const UN2Entry& e : c.entries)
        *os << " " << testing::PrintToString(e.name) << " at " << e.offset << " size " << e.size << ";";
    *os << " }";
}

class DamagedDirectory : public ::testing::TestWithParam<DirectoryCase> { };

TEST_P(DamagedDirectory, GivesTheDocumentedTableAndNothingWorse)
{
    const DirectoryCase& c = GetParam();
    // The stream route and the file route must give the same result, the same message and the same
    // table.
    for (bool fromFile : { false, true }) {
        DebugCapture capture;
        CUN2Archive archive;
        bool opened;
        ScratchDir dir;
        if (fromFile) {
            dir.Write("a.un2", c.bytes);
            opened = archive.Open(dir / "a.un2");
        } else {
            MemoryStream s(c.bytes);
            opened = archive.Open(s);
        }
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(capture.Text(), c.message);
        ASSERT_EQ(archive.Entries().size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(archive.Entries()[i].name, c.entries[i].name);
            EXPECT_EQ(archive.Entries()[i].offset, c.entries[i].offset);
            EXPECT_EQ(archive.Entries()[i].size, c.entries[i].size);
        }
        // An absurd count must not size the table by the count.
        EXPECT_LT(archive.Entries().capacity(), 64u);
        if (!opened) {
            // A failed open leaves no path behind.
            EXPECT_EQ(archive.Path(), "");
        }
    }
}

// The header is "UniData", 16 more bytes and a 32-bit count, 27 bytes in all. A header of 22 bytes
// fails without a message. Only a wrong magic, compared with case, prints "Invalid UN2". At 23
// bytes the archive opens with no entries. Huge counts read only the records that are there. Cut
// numbers are read little-endian: "\x01\x02" gives 0x201. A length cut to 2 bytes gives an entry
// with an empty name.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedDirectory,
    ::testing::Values(DirectoryCase { "Empty", "", false, "", {} },
        DirectoryCase { "ShortHeader", std::string("UniData") + std::string(15, '\0'), false, "", {} },
        DirectoryCase { "WrongMagic", std::string("UniDatb") + std::string(20, '\0'), false, "Invalid UN2\n", {} },
        DirectoryCase { "LowerCaseMagic", std::string("unidata") + std::string(20, '\0'), false, "Invalid UN2\n", {} },
        DirectoryCase { "MissingCount", std::string("UniData") + std::string(16, '\0'), true, "", {} },
        DirectoryCase { "ZeroCount", UN2Header(0) + UN2Record("junk", 1, 1), true, "", {} },
        DirectoryCase { "HugeCount", UN2Header(0xffffffffu) + UN2Record("a", 1, 2), true, "", { { "a", 1, 2 } } },
        DirectoryCase { "CountPastTheData", UN2Header(3) + UN2Record("a", 1, 2), true, "", { { "a", 1, 2 } } },
        DirectoryCase { "HugeNameLength", UN2Header(1) + LE32(0xfffffff0u) + "abc", true, "", { { "abc", 0, 0 } } },
        // A number cut short keeps the bytes that are there; the missing ones are zero.
        DirectoryCase { "CutInTheOffset", UN2Header(2) + UN2Record("a", 1, 2) + LenStr("b") + "\x07", true, "",
            { { "a", 1, 2 }, { "b", 7, 0 } } },
        DirectoryCase {
            "CutInTheSize", UN2Header(1) + LenStr("b") + LE32(9) + "\x01\x02", true, "", { { "b", 9, 0x201 } } },
        DirectoryCase { "CutInTheLength", UN2Header(2) + UN2Record("a", 1, 2) + "\x01\x00", true, "",
            { { "a", 1, 2 }, { "", 0, 0 } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UN2Writer, WritesAnArchiveTheReaderUnderstands)
{
    MemoryStream out;
    // The three files are written in this order, with the empty one in the middle.
    ASSERT_TRUE(WriteUN2(out, { { "gfx\\a.igf", "AAAA" }, { "b.txt", "" }, { "sfx\\c.wav", "CC" } }));
    const std::string& bytes = out.Bytes();
    EXPECT_EQ(bytes.substr(0, 7), "UniData");
    MemoryStream in(bytes);
    CUN2Archive archive;
    ASSERT_TRUE(archive.Open(in));
    ASSERT_EQ(archive.Entries().size(), 3u);
    const int32_t a = archive.FindEntry("GFX\\A.IGF");
    const int32_t c = archive.FindEntry("sfx\\c.wav");
    EXPECT_EQ(bytes.substr(archive.EntryOffset(a), archive.EntrySize(a)), "AAAA");
    EXPECT_EQ(bytes.substr(archive.EntryOffset(c), archive.EntrySize(c)), "CC");
    EXPECT_EQ(archive.EntrySize(archive.FindEntry("b.txt")), 0u);
    // The data follows the directory in the order given, so the archive ends with the 2 bytes of
    // the last file.
    EXPECT_EQ(bytes.size(), archive.EntryOffset(c) + 2u);
}
