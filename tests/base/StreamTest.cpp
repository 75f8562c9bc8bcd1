// Tests of PlainFile, FileStream and MemoryStream: modes, line reading, shared handles, safe replacement.
#include "base/Stream.h"
#include "base/PlainFile.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(MemoryStream, ReadLineSplitsOnLineFeedAndDropsCarriageReturn)
{
    // The carriage return before the line feed is dropped; the last line is read although no line
    // feed ends it, and the next read fails with the line cleared.
    MemoryStream s(std::string("ab\r\ncd"));
    std::string line;
    EXPECT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line, "ab");
    EXPECT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line, "cd");
    EXPECT_FALSE(s.ReadLine(line));
    EXPECT_EQ(line, "");
}

TEST(MemoryStream, ItemsZStringsAndBoundedBuffers)
{
    // The string is built with an explicit length of 7, so the zero byte after "zz" stays in it.
    MemoryStream s(std::string("alpha;be\r\nta\nverylongitem;") + std::string("zz\0rest", 7));
    char buf[6];
    // Each return counts the characters put into buf plus its terminating zero: "alpha" gives 6,
    // "be" and "ta" give 3.
    EXPECT_EQ(s.ReadItem(buf, sizeof buf), 6u);
    EXPECT_STREQ(buf, "alpha");
    EXPECT_EQ(s.ReadItem(buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "be");
    EXPECT_EQ(s.ReadItem(buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "ta");
    EXPECT_EQ(s.ReadItem(buf, sizeof buf), 6u); // cut to size - 1, the rest of the item skipped
    EXPECT_STREQ(buf, "veryl");
    EXPECT_EQ(s.ReadZString(buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "zz");
    EXPECT_EQ(s.ReadZString(buf, sizeof buf), 5u); // ends at the end of the stream
    EXPECT_STREQ(buf, "rest");
}

TEST(MemoryStream, ReadStringWithAbsurdLengthStopsAtTheEnd)
{
    // The length prefix claims far more bytes than the stream holds; ReadString gives back the 3
    // that are there and leaves the stream at its end.
    MemoryStream s(LE32(0x7fffffff) + "abc");
    std::string text;
    EXPECT_EQ(s.ReadString(text), 3u);
    EXPECT_EQ(text, "abc");
    EXPECT_TRUE(s.AtEnd());
}

TEST(MemoryStream, TypedValuesRoundTripLittleEndian)
{
    MemoryStream s;
    s.WriteU8(0x12);
    s.WriteU16(0x3456);
    s.WriteU32(0x789abcde);
    s.WriteS32(-5);
    s.WriteFloat(1.5f);
    s.WriteString("hi");
    s.WriteLine("x");
    // Every value is written least significant byte first: 0x3456 comes out as 56 34.
    EXPECT_EQ(s.Bytes().substr(0, 7), std::string("\x12\x56\x34\xde\xbc\x9a\x78", 7));
    // The bytes WriteLine leaves at the end are its text, a zero byte, then carriage return and
    // line feed.
    EXPECT_EQ(s.Bytes().substr(s.Bytes().size() - 4), std::string("x\0\r\n", 4));
    s.Seek(0, 0);
    EXPECT_EQ(s.ReadU8(), 0x12);
    EXPECT_EQ(s.ReadU16(), 0x3456);
    EXPECT_EQ(s.ReadU32(), 0x789abcdeu);
    EXPECT_EQ(s.ReadS32(), -5);
    EXPECT_EQ(s.ReadFloat(), 1.5f);
    std::string text;
    s.ReadString(text);
    EXPECT_EQ(text, "hi");
    EXPECT_FALSE(s.AtEnd());
    s.ReadU32();
    s.ReadU32();
    EXPECT_TRUE(s.AtEnd());
}

TEST(PlainFile, ModesGateReadsAndWrites)
{
    ScratchDir dir;
    PlainFile f;
    ASSERT_TRUE(f.Open(dir / "a.dat", PF_WRITE));
    // A second Open on an open file fails rather than closing the first one.
    EXPECT_FALSE(f.Open(dir / "a.dat", PF_WRITE)); // already open
    // Reading from a file opened only for writing gives 0.
    EXPECT_EQ(f.ReadInt(), 0);
    EXPECT_EQ(f.WriteInt(7), 4u);
    // WriteString writes a 4-byte length before the text, so "abc" takes 7 bytes.
    EXPECT_EQ(f.WriteString("abc"), 7u);
    EXPECT_TRUE(f.Close());
    // The second Close fails because nothing is open any more.
    EXPECT_FALSE(f.Close());

    ASSERT_TRUE(f.Open(dir / "a.dat", PF_READ));
    EXPECT_EQ(f.WriteInt(1), 0u);
    EXPECT_EQ(f.ReadInt(), 7);
    std::string text;
    EXPECT_EQ(f.ReadString(text), 3u);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(f.ReadByte(), 0);
    f.Close();

    ASSERT_TRUE(f.Open(dir / "a.dat", PF_APPEND));
    f.WriteInt(9);
    f.Close();
    // 4 + 7 bytes from the first write plus the 4 appended make 15.
    EXPECT_EQ(dir.Read("a.dat").size(), 15u);
    EXPECT_FALSE(f.Open(dir / "missing.dat", PF_READ));
}

TEST(PlainFile, ReplacingWriteKeepsTheOldFileUntilClose)
{
    ScratchDir dir;
    dir.Write("config.dat", "old");
    {
        PlainFile f;
        ASSERT_TRUE(f.Open(dir / "config.dat", PF_WRITE));
        f.Write("new!", 4);
        // Until the file closes, here through its destructor at the end of the block, the old
        // contents stay under the name and the new bytes are kept elsewhere.
        EXPECT_EQ(dir.Read("config.dat"), "old");
    }
    EXPECT_EQ(dir.Read("config.dat"), "new!");
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(HostPath, NamesMatchFoldersAndFilesWithoutRegardToCase)
{
    ScratchDir dir;
    dir.Write("tutorial/level01.dat", "L1");
    // The name uses backslashes and another case than the file on disk, and still opens the
    // existing lowercase file.
    FileStream s(dir.Path() + "\\Tutorial\\LEVEL01.dat", SM_READ);
    ASSERT_TRUE(s.IsOpen());
    std::string line;
    s.ReadLine(line);
    EXPECT_EQ(line, "L1");

    // Writing through a differently cased name replaces the existing file.
    PlainFile f;
    ASSERT_TRUE(f.Open(dir.Path() + "\\TUTORIAL\\Level01.DAT", PF_WRITE));
    f.Write("L2", 2);
    f.Close();
    EXPECT_EQ(dir.Read("tutorial/level01.dat"), "L2");
}

TEST(FileStream, CopiesShareTheHandleAndOutliveTheOriginal)
{
    ScratchDir dir;
    dir.Write("data.bin", "xyz");
    FileStream copy;
    {
        FileStream original(dir / "data.bin", SM_READ);
        ASSERT_TRUE(original.IsOpen());
        copy = original;
        // Copies share one handle with a count; leaving the block drops the count to 1 and the
        // copy can still read.
        EXPECT_EQ(copy.RefCount(), 2);
    }
    EXPECT_EQ(copy.RefCount(), 1);
    EXPECT_EQ(copy.ReadU8(), 'x');
    // Open fails on a stream that already holds a handle rather than dropping it.
    EXPECT_FALSE(copy.Open(dir / "data.bin", SM_READ)); // already holds a handle
}

TEST(FileStream, AppendStartsAtTheFormerEndAndWriteOnlyModesDoNotRead)
{
    ScratchDir dir;
    dir.Write("log.txt", "12345");
    FileStream s(dir / "log.txt", SM_APPEND);
    ASSERT_TRUE(s.IsOpen());
    // Append mode starts at the former end, 5 bytes in, and reads give 0 instead of data.
    EXPECT_EQ(s.Tell(), 5);
    EXPECT_EQ(s.ReadU8(), 0);
    EXPECT_TRUE(s.AtEnd());
    s.WriteU8('6');
    s.Close();
    EXPECT_EQ(dir.Read("log.txt"), "123456");

    // Read-write mode creates the missing file, and a value written can be read back after seeking
    // to the start.
    FileStream rw(dir / "rw.bin", SM_READWRITE);
    rw.WriteU32(42);
    rw.Seek(0, 0);
    EXPECT_EQ(rw.ReadU32(), 42u);
    EXPECT_EQ(rw.Size(), 4);
}

TEST(FileStream, ReadOnlyStreamIgnoresWritesAndMissingFileStaysUnopened)
{
    ScratchDir dir;
    dir.Write("r.bin", "ab");
    FileStream s(dir / "r.bin", SM_READ);
    // Writes to a stream opened only for reading store nothing and report 0 bytes.
    EXPECT_EQ(s.Write("zz", 2), 0u);
    FileStream missing(dir / "nope.bin", SM_READ);
    EXPECT_FALSE(missing.IsOpen());
    // A stream that never opened reads as 0 and reports being at its end.
    EXPECT_EQ(missing.ReadU32(), 0u);
    EXPECT_TRUE(missing.AtEnd());
}

TEST(MemoryStream, TextWritersProduceTheirByteForms)
{
    MemoryStream s;
    s.WriteItem("key");
    s.WriteItem("");
    s.WriteZString("z");
    s.WriteZString("");
    s.WritePrintf("%d-%s", 12, "ab");
    s.WritePrintf("%s", std::string(1024, 'x').c_str()); // longer than the buffer: nothing
    // WriteItem adds ';' and WriteZString a zero byte: "key;" + ";" + "z\0" + "\0" + "12-ab" makes
    // 13 bytes, and the overlong printf adds none, not even a cut piece.
    EXPECT_EQ(s.Bytes(),
        std::string("key;;z\0\0"
                    "12-ab",
            13));
}

TEST(MemoryStream, ReadLineIntoABufferCutsAndAlwaysSucceeds)
{
    MemoryStream s(std::string("abcdef\r\nxy"));
    char buf[4];
    // With a 4-byte buffer "abcdef" is cut to 3 characters plus the zero.
    EXPECT_TRUE(s.ReadLine(buf, sizeof buf));
    EXPECT_STREQ(buf, "abc"); // the rest of the line is skipped
    EXPECT_TRUE(s.ReadLine(buf, sizeof buf));
    EXPECT_STREQ(buf, "xy");
    // Unlike the std::string overload, this one still returns true at the end of the stream,
    // giving an empty string.
    EXPECT_TRUE(s.ReadLine(buf, sizeof buf));
    EXPECT_STREQ(buf, "");
}

TEST(FileStream, SeekOriginsAndReadWriteMode)
{
    ScratchDir dir;
    FileStream s(dir / "rw.bin", SM_READWRITE);
    ASSERT_TRUE(s.IsOpen());
    s.Write("0123456789", 10);
    EXPECT_TRUE(s.Flush());
    // Origin 2 counts from the end, 1 from the current position and 0 from the start, and Seek
    // returns the new position: 10 − 3 = 7, and after reading '7' at 8, 8 − 5 = 3.
    EXPECT_EQ(s.Seek(-3, 2), 7);
    EXPECT_EQ(s.ReadU8(), '7');
    EXPECT_EQ(s.Seek(-5, 1), 3);
    EXPECT_EQ(s.ReadU8(), '3');
    EXPECT_EQ(s.Seek(2, 0), 2);
    // Writing at position 2 overwrites that byte in place instead of inserting.
    s.WriteU8('X');
    s.Seek(0, 0);
    char buf[10];
    EXPECT_EQ(s.Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), "01X3456789");
    EXPECT_FALSE(s.AtEnd());
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    // After Close the stream holds no mode any more.
    EXPECT_EQ(s.Mode(), 0);
    EXPECT_EQ(dir.Read("rw.bin"), "01X3456789");
}

TEST(PlainFile, ReadWriteModeReplacesAndReadsBack)
{
    ScratchDir dir;
    dir.Write("p.dat", "old contents");
    PlainFile f;
    ASSERT_TRUE(f.Open(dir / "p.dat", PF_READWRITE));
    // Opening an existing file for read-write empties it: the size is 0 although "old contents"
    // stood there.
    EXPECT_EQ(f.Size(), 0);
    f.WriteInt(-2);
    EXPECT_EQ(f.Tell(), 4);
    EXPECT_TRUE(f.Close());
    ASSERT_TRUE(f.Open(dir / "p.dat", PF_READ));
    EXPECT_EQ(f.ReadInt(), -2);
    // A read past the end returns 0, and LastRead reports that no bytes came.
    EXPECT_EQ(f.ReadInt(), 0); // past the end
    EXPECT_EQ(f.LastRead(), 0u);
    EXPECT_FALSE(f.Open(dir / "p.dat", 5));
}
