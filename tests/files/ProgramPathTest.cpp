// Tests of ProgramFolderOf (Release/Debug trimming), ProgramPath and FormatText.
#include "files/ProgramPath.h"
#include "base/HostPath.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// One executable path and the folder ProgramFolderOf must give for it, in the program's form:
// backslashes and one separator at the end, or empty when the path has no folder.
struct FolderCase {
    const char* executable;
    const char* folder;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.executable) << " -> " << testname::Quoted(c.folder);
}

class ProgramFolderTrim : public ::testing::TestWithParam<FolderCase> { };

// The cases show the rule. A last folder whose name ends in "release", compared without case, is
// cut, and then a folder ending in "debug" beneath it. "Debug/Release" loses both, but
// "Release/Debug" loses only "Debug". "MyRelease" and "NoDebug" are cut, while "Releases" and
// "Releasee" stay. Windows paths with a drive letter are trimmed the same way.
TEST_P(ProgramFolderTrim, CutsBuildOutputFolders)
{
    EXPECT_EQ(ProgramFolderOf(GetParam().executable), GetParam().folder) << GetParam().executable;
}

// The name generator turns each executable path into words, so every case has a readable test
// name.
INSTANTIATE_TEST_SUITE_P(Paths, ProgramFolderTrim,
    ::testing::Values(FolderCase { "/opt/game/zonderik", "\\opt\\game\\" },
        FolderCase { "/opt/game/Release/zonderik", "\\opt\\game\\" },
        FolderCase { "/opt/game/RELEASE/zonderik", "\\opt\\game\\" },
        FolderCase { "/opt/game/debug/zonderik", "\\opt\\game\\" },
        FolderCase { "/opt/game/Debug/Release/zonderik", "\\opt\\game\\" },
        FolderCase { "/opt/game/Release/Debug/zonderik", "\\opt\\game\\Release\\" },
        FolderCase { "/opt/game/MyRelease/zonderik", "\\opt\\game\\" },
        FolderCase { "/opt/game/NoDebug/zonderik", "\\opt\\game\\" },
        FolderCase { "/opt/game/Releases/zonderik", "\\opt\\game\\Releases\\" },
        FolderCase { "/opt/game/Releasee/zonderik", "\\opt\\game\\Releasee\\" },
        FolderCase { "C:\\Games\\Zonderik\\Release\\zonderik.exe", "C:\\Games\\Zonderik\\" },
        FolderCase { "Release/zonderik", "" }, FolderCase { "zonderik", "" }),
    [](const testing::TestParamInfo<FolderCase>& info) { return testname::Words(info.param.executable); });

TEST(ProgramPath, PrefixesTheFormattedNameWithTheProgramFolder)
{
    // ProgramFolder is shared state. It is set here and reset to empty at the end so that later
    // tests do not inherit "/srv/zonderik".
    SetProgramFolder("/srv/zonderik");
    // ProgramPath formats like printf and then puts the program folder in front:
    // "%s\\level%02d.dat" with "easy" and 3 gives "easy\\level03.dat" after "\\srv\\zonderik\\".
    EXPECT_STREQ(ProgramPath("%s\\level%02d.dat", "easy", 3), "\\srv\\zonderik\\easy\\level03.dat");
    EXPECT_EQ(ProgramFolder(), "\\srv\\zonderik\\");
    SetProgramFolder("");
}

TEST(ProgramPath, RealFolderHoldsTheRunningExecutable)
{
    char exe[4096];
    // readlink writes no terminating zero. One byte is kept free so that the zero can be added by
    // hand on the next lines.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    const std::string name = std::string(exe).substr(std::string(exe).rfind('/') + 1);
    struct stat st;
    // With the folder reset to empty, the real program folder must still hold the test binary.
    // HostPath turns the backslashed result back into a path that stat can open.
    EXPECT_EQ(::stat(HostPath(ProgramPath("%s", name.c_str())).c_str(), &st), 0) << ProgramFolder();
}

TEST(FormatText, FormatsIntoASharedBuffer)
{
    const char* first = FormatText("Level %d", 7);
    EXPECT_STREQ(first, "Level 7");
    const char* second = FormatText("%s\\%s.profile", "easy", "Anna");
    EXPECT_STREQ(second, "easy\\Anna.profile");
    // Both calls return the same pointer, so a caller must copy the first result before it formats
    // again.
    EXPECT_EQ(first, second); // one buffer: valid until the next call
    const std::string longText(10000, 'y');
    // A 10000-character result comes back shorter than its input, because the shared buffer has a
    // fixed size and the text is cut rather than overflowing it.
    EXPECT_LT(std::string(FormatText("%s", longText.c_str())).size(), longText.size());
}
