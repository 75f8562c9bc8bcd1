// Tests of DataFileSystem: lookup order, name matching, archive entries and their bounds.
#include "files/DataFileSystem.h"
#include "base/Debug.h"
#include "files/UN2Archive.h"
#include "tests/files/UN2TestData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

namespace {

// Reads at most max bytes and shrinks the string to the count Read returns, so a short entry gives
// a short string.
std::string ReadAll(FileStream& s, uint32_t max = 64)
{
    std::string text(max, '\0');
    text.resize(s.Read(text.data(), max));
    return text;
}

// An archive whose entries hold the given bytes, written with the writer under test.
void WriteArchive(const ScratchDir& dir, const std::string& name, const std::vector<UN2File>& files)
{
    MemoryStream bytes;
    ASSERT_TRUE(WriteUN2(bytes, files));
    dir.Write(name, bytes.Bytes());
}

// Converts the scratch path to the backslash spelling before it is given to AddFolder.
std::string BackslashPath(const ScratchDir& dir, const std::string& sub)
{
    std::string p = dir / sub;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

} // namespace

// With no source added, OpenFile logs the no-source message and returns an unopened stream whose
// reads yield 0.
TEST(DataFileSystem, NoSourceGivesTheMessageAndAnUnopenedStream)
{
    DataFileSystem dataFiles;
    DebugCapture capture;
    FileStream s = dataFiles.OpenFile("gfx\\a.igf");
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(capture.Text(), "CWADFileSystem::OpenFile  No Source given when trying to open gfx\\a.igf\n");
    EXPECT_EQ(s.ReadU32(), 0u);
}

TEST(DataFileSystem, FoldersComeBeforeArchivesInTheOrderAdded)
{
    ScratchDir dir;
    dir.Write("one/gfx/a.igf", "one");
    dir.Write("two/gfx/a.igf", "two");
    dir.Write("two/gfx/b.igf", "two-b");
    WriteArchive(dir, "first.un2", { { "gfx\\a.igf", "arc1-a" }, { "gfx\\c.igf", "arc1-c" } });
    WriteArchive(dir, "second.un2", { { "gfx\\c.igf", "arc2-c" }, { "gfx\\d.igf", "arc2-d" } });

    DataFileSystem dataFiles;
    ASSERT_TRUE(dataFiles.AddArchive(dir / "first.un2")); // added first, still searched after the folders
    // A folder that does not exist is accepted and simply finds nothing.
    dataFiles.AddFolder(BackslashPath(dir, "missing"));
    dataFiles.AddFolder(BackslashPath(dir, "one"));
    // A trailing backslash on the folder path is accepted too.
    dataFiles.AddFolder(BackslashPath(dir, "two") + "\\");
    ASSERT_TRUE(dataFiles.AddArchive(dir / "second.un2"));

    struct Lookup {
        const char* name;
        const char* content;
    };
    // a is in folder one and in first.un2, and the folder wins. B is matched in folder two
    // regardless of case. c is in both archives, and the one added first wins. D is only in
    // second.un2.
    for (const Lookup& l : { Lookup { "gfx\\a.igf", "one" }, Lookup { "GFX\\B.IGF", "two-b" },
             Lookup { "gfx\\c.igf", "arc1-c" }, Lookup { "Gfx\\D.igf", "arc2-d" } }) {
        FileStream s = dataFiles.OpenFile(l.name);
        ASSERT_TRUE(s.IsOpen()) << l.name;
        EXPECT_EQ(ReadAll(s, static_cast<uint32_t>(std::strlen(l.content))), l.content) << l.name;
    }

    DebugCapture capture;
    EXPECT_FALSE(dataFiles.OpenFile("gfx\\e.igf").IsOpen());
    EXPECT_FALSE(dataFiles.OpenFile("gfx/c.igf").IsOpen()); // archives need the backslash spelling
    EXPECT_EQ(capture.Text(),
        "CWADFileSystem::OpenFile  File not found gfx\\e.igf\n"
        "CWADFileSystem::OpenFile  File not found gfx/c.igf\n");
}

TEST(DataFileSystem, EmptyFolderStringOpensRelativeToTheWorkingFolder)
{
    ScratchDir dir;
    dir.Write("Data/zonderik.dat", "tables");
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    // The folder on disk is Data and the file is lower case, so the lookup from the working folder
    // also ignores case.
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    DataFileSystem dataFiles;
    dataFiles.AddFolder("");
    FileStream s = dataFiles.OpenFile("data\\ZONDERIK.dat");
    EXPECT_EQ(ReadAll(s), "tables");
    // Restores the working folder so later tests see the original one.
    ASSERT_EQ(::chdir(old), 0);
}

TEST(DataFileSystem, ArchiveStreamStartsAtTheEntryAndReadsOnIntoTheArchive)
{
    ScratchDir dir;
    WriteArchive(dir, "data.un2", { { "a", "AAA" }, { "b", "BB" } });
    FileStream copy;
    {
        DataFileSystem dataFiles;
        ASSERT_TRUE(dataFiles.AddArchive(dir / "data.un2"));
        FileStream s = dataFiles.OpenFile("A");
        ASSERT_TRUE(s.IsOpen());
        // The copy is made inside the block, before s and dataFiles are destroyed.
        copy = s;
    }
    // The copy outlives both the stream it came from and the file system.
    EXPECT_EQ(ReadAll(copy), "AAABB");
    EXPECT_TRUE(copy.AtEnd());
}

struct BoundsCase {
    const char* name;
    uint32_t offset;
    uint32_t size;
    bool opens;
};

void PrintTo(const BoundsCase& c, std::ostream* os)
{
    *os << c.name << ": offset " << c.offset << ", size " << c.size << " in 60 bytes -> "
        << (c.opens ? "opens" : "refused");
}

class EntryBounds : public ::testing::TestWithParam<BoundsCase> { };

// The archive file is exactly 60 bytes: a directory of one record and data after it.
TEST_P(EntryBounds, EntriesOutsideTheArchiveGiveAnUnopenedStream)
{
    const BoundsCase& c = GetParam();
    // Pads a hand-built one-record archive with 'd' to 60 bytes, so offset plus size must stay
    // within 60. For example, 50 + 10 = 60 opens, but 50 + 11 = 61 does not.
    std::string bytes = UN2Header(1) + UN2Record("x", c.offset, c.size);
    bytes.resize(60, 'd');
    ScratchDir dir;
    dir.Write("bad.un2", bytes);
    DataFileSystem dataFiles;
    ASSERT_TRUE(dataFiles.AddArchive(dir / "bad.un2"));
    DebugCapture capture;
    FileStream s = dataFiles.OpenFile("x");
    EXPECT_EQ(s.IsOpen(), c.opens);
    if (c.opens) {
        // Tell reports the position in the archive file, so an opened entry starts at its offset.
        EXPECT_EQ(s.Tell(), c.offset);
        EXPECT_EQ(capture.Text(), "");
    } else {
        EXPECT_TRUE(capture.Contains("CWADFileSystem::OpenFile  Damaged archive entry x")) << capture.Text();
        EXPECT_EQ(s.ReadU8(), 0);
    }
}

// In WrapsAround, 0xfffffff0 + 0x20 overflows 32 bits to 0x10, which lies within 60, yet the entry
// must still be refused.
INSTANTIATE_TEST_SUITE_P(Cases, EntryBounds,
    ::testing::Values(BoundsCase { "Inside", 50, 10, true }, BoundsCase { "EmptyAtTheEnd", 60, 0, true },
        BoundsCase { "SizePastTheEnd", 50, 11, false }, BoundsCase { "OffsetPastTheEnd", 61, 0, false },
        BoundsCase { "HugeOffset", 0xffffffffu, 0, false }, BoundsCase { "WrapsAround", 0xfffffff0u, 0x20, false },
        BoundsCase { "HugeSize", 0, 0xffffffffu, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileSystem, ArchivesAreClearedAndInvalidOnesNotAdded)
{
    ScratchDir dir;
    WriteArchive(dir, "data.un2", { { "a", "A" } });
    dir.Write("text.txt", "not an archive at all");
    DataFileSystem dataFiles;
    DebugCapture capture;
    // Neither a file that is not an archive nor a missing file is added, and each call returns
    // false.
    EXPECT_FALSE(dataFiles.AddArchive(dir / "text.txt"));
    EXPECT_FALSE(dataFiles.AddArchive(dir / "missing.un2"));
    EXPECT_EQ(dataFiles.ArchiveCount(), 0u);
    EXPECT_TRUE(dataFiles.AddArchive(dir / "data.un2"));
    EXPECT_TRUE(dataFiles.OpenFile("a").IsOpen());
    // After ClearArchives the file system has no source left, so OpenFile logs the no-source
    // message again.
    dataFiles.ClearArchives();
    EXPECT_EQ(dataFiles.ArchiveCount(), 0u);
    capture.Clear();
    EXPECT_FALSE(dataFiles.OpenFile("a").IsOpen());
    EXPECT_TRUE(capture.Contains("No Source given"));
}
