// Tests of the un2pack tool: a packed folder serves every file through the data file system.
#include "files/DataFileSystem.h"
#include "files/UN2Archive.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

int RunTool(const std::string& arguments)
{
    // UN2PACK_PATH is given by the build. The tool's output is discarded so that only its exit
    // code matters.
    const std::string command = std::string(UN2PACK_PATH) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The result is the tool's exit code, or -1 when it did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Un2Pack, PacksAFolderWithBackslashNames)
{
    ScratchDir dir;
    // The explicit length keeps the NUL bytes in the content.
    dir.Write("game/gfx/Blocks.igf", std::string("\0\1\2igf", 6));
    dir.Write("game/data/zonderik.dat", "tables");
    dir.Write("game/sfx/empty.wav", "");
    dir.Write("game/readme.txt", "r");
    // Paths are put in single quotes so that the shell passes each one as a single argument.
    ASSERT_EQ(RunTool("pack '" + (dir / "game") + "' '" + (dir / "game/all.un2") + "'"), 0);

    CUN2Archive archive;
    ASSERT_TRUE(archive.Open(dir / "game/all.un2"));
    std::vector<std::string> names;
    for (const UN2Entry& e : archive.Entries())
        names.push_back(e.name);
    // Sorted, relative to the folder, and the archive itself is not packed into itself.
    EXPECT_EQ(
        names, (std::vector<std::string> { "data\\zonderik.dat", "gfx\\Blocks.igf", "readme.txt", "sfx\\empty.wav" }));

    DataFileSystem dataFiles;
    // Each entry, opened by its backslashed name through the data file system, must give the same
    // bytes as its source file.
    ASSERT_TRUE(dataFiles.AddArchive(dir / "game/all.un2"));
    for (const UN2Entry& e : archive.Entries()) {
        FileStream s = dataFiles.OpenFile(e.name);
        ASSERT_TRUE(s.IsOpen()) << e.name;
        std::string data(e.size, '\0');
        EXPECT_EQ(s.Read(data.data(), e.size), e.size);
        std::string hostName = e.name;
        // Backslashes become slashes so that ScratchDir can read the source file on the host.
        std::replace(hostName.begin(), hostName.end(), '\\', '/');
        EXPECT_EQ(data, dir.Read("game/" + hostName)) << e.name;
    }
    EXPECT_EQ(RunTool("list '" + (dir / "game/all.un2") + "'"), 0);
}

TEST(Un2Pack, ReportsBadInput)
{
    ScratchDir dir;
    dir.Write("plain.txt", "not an archive");
    // The record places 5 bytes at offset 100, which is past the end of this short file.
    dir.Write("bad.un2",
        std::string("UniData") + std::string(16, '\0') + LE32(1) + LenStr("x") + LE32(100) + LE32(5) + LE32(0));
    EXPECT_NE(RunTool("list '" + (dir / "plain.txt") + "'"), 0);
    EXPECT_NE(RunTool("list '" + (dir / "bad.un2") + "'"), 0); // an entry outside the file
    EXPECT_NE(RunTool("pack '" + (dir / "missing") + "' '" + (dir / "x.un2") + "'"), 0);
    // A failed pack must leave no output file behind.
    EXPECT_FALSE(dir.Exists("x.un2"));
    EXPECT_NE(RunTool("bogus"), 0);
}
