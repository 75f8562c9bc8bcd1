// Tests of HostPath: backslash names onto host paths with case-insensitive component lookup.
#include "base/HostPath.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

struct HostCase {
    const char* name; // program file name below the scratch folder
    const char* expected; // host path below the scratch folder
};

void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.name) << " -> " << testname::Quoted(c.expected);
}

class HostPathLookup : public ::testing::TestWithParam<HostCase> {
protected:
    void SetUp() override
    {
        dir.Write("tutorial/level01.dat", "1");
        dir.Write("Gfx/Font1.fnh", "f");
        dir.Write("both/ABC", "upper");
        dir.Write("both/abc", "lower");
        dir.Write("both/Mixed", "m");
    }
    ScratchDir dir;
};

TEST_P(HostPathLookup, MapsNames)
{
    const std::string root = dir.Path();
    std::string windowsRoot = root;
    for (char& c : windowsRoot)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(HostPath(windowsRoot + "\\" + GetParam().name), root + "/" + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, HostPathLookup,
    ::testing::Values(HostCase { "tutorial\\level01.dat", "tutorial/level01.dat" },
        HostCase { "Tutorial\\LEVEL01.DAT", "tutorial/level01.dat" }, HostCase { "GFX\\font1.FNH", "Gfx/Font1.fnh" },
        HostCase { "TUTORIAL\\New.dat", "tutorial/New.dat" }, // new file, found folder
        HostCase { "Missing\\Sub\\x.dat", "Missing/Sub/x.dat" }, // nothing below a missing folder
        HostCase { "gfx\\", "Gfx/" }, // trailing separator kept
        HostCase { "gfx\\\\font1.fnh", "Gfx/Font1.fnh" }, // doubled separators folded
        HostCase { "gfx/FONT1.fnh", "Gfx/Font1.fnh" }, // forward slashes work too
        HostCase { "both\\abc", "both/abc" }, // exact spelling wins
        HostCase { "both\\Abc", "both/ABC" }, // else the first in byte order
        HostCase { "both\\mixed", "both/Mixed" }),
    [](const testing::TestParamInfo<HostCase>& info) { return testname::Spelled(info.param.name); });

TEST(HostPath, RelativeNamesStayRelative)
{
    EXPECT_EQ(HostPath("no-such-folder-zk\\File.DAT"), "no-such-folder-zk/File.DAT");
    EXPECT_EQ(HostPath(""), "");
}

TEST(HostDirName, SplitsOffTheLastComponent)
{
    EXPECT_EQ(HostDirName("a/b/c.dat"), "a/b");
    EXPECT_EQ(HostDirName("c.dat"), ".");
    EXPECT_EQ(HostDirName("/c.dat"), "/");
}
