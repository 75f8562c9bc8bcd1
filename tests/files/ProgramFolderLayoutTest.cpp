// Tests of ResolveProgramFolder: the installed data folder beside bin/ when it is there, else the executable's own.
#include "files/ProgramPath.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The program's form of a host folder: backslashes, one at the end.
std::string Backslashed(std::string folder)
{
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    return folder + "\\";
}

TEST(ProgramFolderLayout, AnInstalledExecutableReadsTheSharedDataFolder)
{
    ScratchDir prefix;
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / "share/zonderik");
    EXPECT_EQ(
        ResolveProgramFolder(prefix / "bin/zonderik", "../share/zonderik"), Backslashed(prefix / "share/zonderik"));
    // Another layout, such as games/ and share/games/zonderik/.
    std::filesystem::create_directories(prefix / "games");
    std::filesystem::create_directories(prefix / "share/games/zonderik");
    EXPECT_EQ(ResolveProgramFolder(prefix / "games/zonderik", "../share/games/zonderik"),
        Backslashed(prefix / "share/games/zonderik"));
}

TEST(ProgramFolderLayout, WithoutTheDataFolderTheExecutablesFolderServesAsInTheBuildTree)
{
    ScratchDir build;
    std::filesystem::create_directories(build / "zonderik");
    EXPECT_EQ(ResolveProgramFolder(build / "zonderik/zonderik", "../share/zonderik"), Backslashed(build / "zonderik"));
    // The build output folders are still cut.
    EXPECT_EQ(ResolveProgramFolder(build / "zonderik/Release/zonderik", "../share/zonderik"),
        Backslashed(build / "zonderik"));
    EXPECT_EQ(ResolveProgramFolder(build / "zonderik/zonderik", ""), Backslashed(build / "zonderik"));
}

TEST(ProgramFolderLayout, AFileNamedLikeTheDataFolderDoesNotCount)
{
    ScratchDir prefix;
    prefix.Write("share/zonderik", "not a folder");
    std::filesystem::create_directories(prefix / "bin");
    EXPECT_EQ(ResolveProgramFolder(prefix / "bin/zonderik", "../share/zonderik"), Backslashed(prefix / "bin"));
}

TEST(ProgramFolderLayout, AnAbsoluteDataFolderStandsAsItIs)
{
    ScratchDir data;
    EXPECT_EQ(ResolveProgramFolder("/opt/elsewhere/bin/zonderik", data.Path()), Backslashed(data.Path()));
    EXPECT_EQ(ResolveProgramFolder("/opt/elsewhere/bin/zonderik", data / "missing"), "\\opt\\elsewhere\\bin\\");
}

} // namespace
