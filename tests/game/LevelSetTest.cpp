// Level-set operations on the user folder (swap, delete with renumbering).
#include "game/LevelSet.h"
#include "game/Playfield.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each level file holds its own tag as the message, so a test can see which level went where.
class LevelSetTest : public ::testing::Test {
protected:
    void MakeSet(const std::string& set, const std::vector<std::string>& tags)
    {
        user.Write(set + "/setinfo.dat", "");
        for (size_t i = 0; i < tags.size(); ++i) {
            if (!tags[i].empty()) {
                ASSERT_TRUE(Playfield::SaveLevel(set, static_cast<int>(i + 1), Tagged(tags[i])));
            }
        }
    }
    static LevelRecord Tagged(const std::string& tag)
    {
        LevelRecord record;
        record.SetMessage(tag);
        return record;
    }
    // The tags of levels 1..n in order; "-" for a missing file.
    std::vector<std::string> Tags(const std::string& set, int n)
    {
        std::vector<std::string> tags;
        for (int i = 1; i <= n; ++i) {
            Playfield field;
            tags.push_back(field.LoadLevel(set, i) ? field.level.Message() : "-");
        }
        return tags;
    }
    using Tags_ = std::vector<std::string>;

    GameFolders folders { GameFolders::Layout::Apart };
    const ScratchDir& user = folders.User();
    const ScratchDir& installed = folders.Program();
};

TEST_F(LevelSetTest, SwapTradesTwoFilesAndLeavesNoScratchFile)
{
    MakeSet("mine", { "a", "b", "c" });
    EXPECT_TRUE(SwapLevelFiles("mine", 3, 2));
    EXPECT_EQ(Tags("mine", 3), (Tags_ { "a", "c", "b" }));
    EXPECT_FALSE(user.Exists("mine/level.tmp"));
    // A scratch file left by an earlier crash is simply replaced.
    user.Write("mine/level.tmp", "stale");
    EXPECT_TRUE(SwapLevelFiles("mine", 1, 2));
    EXPECT_EQ(Tags("mine", 3), (Tags_ { "c", "a", "b" }));
    EXPECT_FALSE(user.Exists("mine/level.tmp"));
}

TEST_F(LevelSetTest, SwapWithAMissingLevelChangesNothing)
{
    MakeSet("mine", { "a", "b" });
    EXPECT_FALSE(SwapLevelFiles("mine", 2, 3));
    EXPECT_FALSE(SwapLevelFiles("mine", 2, 2));
    EXPECT_FALSE(SwapLevelFiles("../mine", 1, 2));
    EXPECT_EQ(Tags("mine", 3), (Tags_ { "a", "b", "-" }));
}

TEST_F(LevelSetTest, SwapThatCannotUseTheScratchNameLeavesBothLevels)
{
    MakeSet("mine", { "a", "b" });
    // A folder in the way of the scratch name makes the first rename fail.
    user.Write("mine/level.tmp/keep", "x");
    EXPECT_FALSE(SwapLevelFiles("mine", 1, 2));
    EXPECT_EQ(Tags("mine", 2), (Tags_ { "a", "b" }));
}

struct DeleteCase {
    const char* what;
    std::vector<std::string> before;
    int victim;
    std::vector<std::string> after; // levels 1..before.size() afterwards
    bool done;
};

class DeleteLevelTest : public LevelSetTest, public ::testing::WithParamInterface<DeleteCase> { };

TEST_P(DeleteLevelTest, RenumbersTheFollowingLevelsWithoutAGap)
{
    const DeleteCase& c = GetParam();
    MakeSet("mine", c.before);
    EXPECT_EQ(DeleteLevelFile("mine", c.victim), c.done);
    EXPECT_EQ(Tags("mine", static_cast<int>(c.before.size())), c.after);
    EXPECT_TRUE(user.Exists("mine/setinfo.dat")); // the set stays, even without levels
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteLevelTest,
    ::testing::Values(DeleteCase { "first", { "a", "b", "c" }, 1, { "b", "c", "-" }, true },
        DeleteCase { "middle", { "a", "b", "c" }, 2, { "a", "c", "-" }, true },
        DeleteCase { "last renames nothing", { "a", "b", "c" }, 3, { "a", "b", "-" }, true },
        DeleteCase { "only level", { "a" }, 1, { "-" }, true },
        DeleteCase { "missing level", { "a", "b" }, 3, { "a", "b" }, false },
        // A level after a gap is not part of the set and keeps its number.
        DeleteCase { "stops at a gap", { "a", "b", "", "d" }, 1, { "b", "-", "-", "d" }, true }),
    [](const ::testing::TestParamInfo<DeleteCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(LevelSetTest, CountAndOwnershipFollowTheFolders)
{
    MakeSet("mine", { "a", "b", "", "d" });
    EXPECT_EQ(CountLevels("mine"), 2);
    EXPECT_TRUE(IsUserSet("mine"));
    EXPECT_TRUE(SetFolderExists("MINE"));
    installed.Write("shipped/setinfo.dat", "");
    installed.Write("shipped/level01.dat", std::string(kLevelFileSize, '\0'));
    EXPECT_EQ(CountLevels("shipped"), 1);
    EXPECT_FALSE(IsUserSet("shipped"));
    EXPECT_TRUE(SetFolderExists("Shipped"));
    EXPECT_FALSE(SetFolderExists("other"));
    // The installed data is never changed.
    EXPECT_FALSE(DeleteLevelFile("shipped", 1));
    EXPECT_TRUE(installed.Exists("shipped/level01.dat"));
}

} // namespace
