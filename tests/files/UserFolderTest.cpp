// Tests of the user's data folder: the environment's rule, created folders, reads that prefer the user's copy.
#include "files/UserFolder.h"

#include "base/HostPath.h"
#include "files/ProgramPath.h"

#include "ParamName.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One value for each of the three variables: nullptr means unset, and "" means set but empty.
struct EnvCase {
    const char* zonderikHome;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

void PrintTo(const EnvCase& c, std::ostream* os)
{
    *os << "ZONDERIK_HOME " << testname::Quoted(c.zonderikHome) << ", XDG_DATA_HOME " << testname::Quoted(c.xdgDataHome)
        << ", HOME " << testname::Quoted(c.home) << " -> " << testname::Quoted(c.expected);
}

// One variable's part of a case name: "Unset", "Empty" or the path's words.
std::string EnvName(const char* value)
{
    // Keeps "Unset" apart from an empty value in the case name.
    return value == nullptr ? "Unset" : testname::Words(value);
}

class UserFolderRule : public ::testing::TestWithParam<EnvCase> { };

TEST_P(UserFolderRule, FollowsTheEnvironment)
{
    const EnvCase& c = GetParam();
    EXPECT_EQ(UserFolderOf(c.zonderikHome, c.xdgDataHome, c.home), c.expected);
}

// A non-empty ZONDERIK_HOME is used as it stands. If it is empty, an absolute XDG_DATA_HOME gets
// "zonderik" added. A relative one is ignored in favour of HOME/.local/share/zonderik, and a
// trailing slash on HOME is not doubled. With nothing set, the result is the relative
// ".zonderik\\".
INSTANTIATE_TEST_SUITE_P(Table, UserFolderRule,
    ::testing::Values(EnvCase { "/tmp/zh", "/x", "/home/a", "\\tmp\\zh\\" },
        EnvCase { "", "/x/data", "/home/a", "\\x\\data\\zonderik\\" },
        EnvCase { nullptr, "relative/data", "/home/a", "\\home\\a\\.local\\share\\zonderik\\" },
        EnvCase { nullptr, nullptr, "/home/a/", "\\home\\a\\.local\\share\\zonderik\\" },
        EnvCase { nullptr, nullptr, nullptr, ".zonderik\\" }),
    [](const testing::TestParamInfo<EnvCase>& info) {
        const EnvCase& c = info.param;
        return "ZH_" + EnvName(c.zonderikHome) + "_XDG_" + EnvName(c.xdgDataHome) + "_HOME_" + EnvName(c.home);
    });

class UserFolderFiles : public ::testing::Test {
protected:
    // Both folders are shared state. The user folder lies two levels down inside its scratch
    // folder, so creating it has to make "deep" as well.
    void SetUp() override
    {
        SetProgramFolder(program.Path());
        SetUserFolder(user.Path() + "/deep/zonderik");
    }
    // The globals are reset so that the scratch paths do not reach later tests.
    void TearDown() override
    {
        SetProgramFolder("");
        SetUserFolder("");
    }
    ScratchDir program;
    ScratchDir user;
};

TEST_F(UserFolderFiles, WritePathsCreateTheirFoldersAndReadsPreferTheUsersCopy)
{
    ASSERT_TRUE(EnsureUserFolder());
    EXPECT_TRUE(std::filesystem::is_directory(user / "deep/zonderik"));

    // UserWritePath creates the missing "mine" folder before it returns the path.
    const std::string written = UserWritePath("mine\\level01.dat");
    EXPECT_TRUE(std::filesystem::is_directory(user / "deep/zonderik/mine"));
    EXPECT_EQ(written, UserFolder() + "mine\\level01.dat");

    program.Write("easy/level01.dat", "installed");
    EXPECT_EQ(DataReadPath("easy\\level01.dat"), ProgramFolder() + "easy\\level01.dat");
    user.Write("deep/zonderik/easy/level01.dat", "edited");
    // The choice is made file by file. Once the user has a copy of level01, reads of it go to that
    // copy.
    EXPECT_EQ(DataReadPath("easy\\level01.dat"), UserFolder() + "easy\\level01.dat");
    // Another file of the same set still comes from the installed data.
    EXPECT_EQ(DataReadPath("easy\\level02.dat"), ProgramFolder() + "easy\\level02.dat");
}

TEST_F(UserFolderFiles, AFolderThatCannotBeMadeIsReportedWithItsName)
{
    // A file sits where "deep" must become a folder, so the user folder cannot be made.
    user.Write("deep", "a file where a folder belongs");
    std::string error;
    bool exists = true;
    EXPECT_FALSE(EnsureUserFolder(&error, &exists));
    EXPECT_NE(error.find("deep"), std::string::npos) << error;
    EXPECT_FALSE(exists);
}

TEST_F(UserFolderFiles, AFolderThatCannotBeWrittenIsToldApartFromOneThatCannotBeMade)
{
    // For root, write permissions are not enforced, so a read-only folder would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes to read-only folders";
    ASSERT_TRUE(EnsureUserFolder());
    const std::string host = HostPath(UserFolder());
    // The folder is made read-only. Permissions are restored before any expectation is checked, so
    // the scratch folder can still be removed.
    ASSERT_EQ(::chmod(host.c_str(), 0555), 0);
    std::string error;
    bool exists = false;
    const bool ok = EnsureUserFolder(&error, &exists);
    ::chmod(host.c_str(), 0755);
    EXPECT_FALSE(ok);
    // exists is true here: the folder is there but cannot be written, unlike the case above where
    // it could not be made. The error carries the system's own text.
    EXPECT_TRUE(exists);
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
}

} // namespace

// What an interrupted save leaves behind goes at the next start; nothing else does.
TEST_F(UserFolderFiles, LeftoverTemporariesOfInterruptedSavesAreRemoved)
{
    namespace fs = std::filesystem;
    const std::string root = user.Path() + "/deep/zonderik/";
    // The cases show what counts as a leftover: a name ending in ".tmp-" and exactly six letters
    // or digits, in the user folder or a folder directly inside it. Seven characters, one
    // character or a dash do not count, and a match two levels down is kept.
    const std::vector<std::string> leftovers
        = { "config.dat.tmp-a1B2c3", "easy/kim.profile.tmp-XYZ789", "screenshots/zonderik-2026.png.tmp-000000" };
    const std::vector<std::string> kept = { "config.dat", "notes.tmp-1", "easy/level01.dat", "easy/x.tmp-abcdefg",
        "easy/y.tmp-abc-ef", "easy/deeper/z.dat.tmp-abcdef" };
    for (const std::string& name : leftovers)
        user.Write("deep/zonderik/" + name, "part");
    for (const std::string& name : kept)
        user.Write("deep/zonderik/" + name, "keep");
    // A folder and a link with a leftover's name are not files of an interrupted save.
    fs::create_directories(root + "dir.tmp-abcdef");
    fs::create_symlink(root + "config.dat", root + "link.tmp-abcdef");
    // Only the three leftover files are removed. The folder and the link with leftover names stay.
    EXPECT_EQ(RemoveLeftoverTemporaries(), 3);
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(root + name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(user.Read("deep/zonderik/" + name), "keep") << name;
    EXPECT_TRUE(fs::is_directory(root + "dir.tmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(root + "link.tmp-abcdef"));
    // A second run finds nothing, which shows that only the leftovers were removed.
    EXPECT_EQ(RemoveLeftoverTemporaries(), 0);
}
