// End-to-end: the level selection shows the world record and the player's rank from the board last fetched.
#include "EndToEnd.h"
#include "ShippedPlay.h"

#include "base/Sha256.h"
#include "base/VariableStore.h"
#include "game/GameFiles.h"
#include "game/SetBoard.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(WorldRecordEndToEnd, TheSelectionShowsTheRecordAndRankAsLastFetched)
{
    GameFolder folder;
    CopyShippedSets(folder);
    VariableStore config;
    config.SetString("LastProfile", "tester");
    config.SetInt("ProfileCount", 1);
    config.SetString("ProfileName0", "tester");
    ASSERT_TRUE(config.Save(folder.dir / "config.dat"));
    std::string level;
    ASSERT_TRUE(ReadFileBytes(folder.dir / "tutorial/level01.dat", 1u << 20, level));
    // Noon UTC: the same day in every time zone the tests run in. No server is set, so the
    // board shown is the one kept.
    const std::string body = "level 1 " + Sha256Hex(Sha256Of(level)) + " 687\nrecord 1 " + std::string(64, 'c')
        + " 1010 650 Ann%20Lee\nfastest 1 " + std::string(64, 'd') + " 990 600 Bo\nrank 1 3 41 880\n";
    std::filesystem::create_directories(folder.dir / "boards/Tutorial");
    folder.dir.Write("boards/Tutorial/tester.board", WriteBoardCache(body, 1765972800));
    ASSERT_EQ(folder.Run(ChooseFirstLevel(0), { { 40, "world-record.png" } }, 42), 0) << folder.Log();
    ExpectReference(folder, "world-record.png");
}

} // namespace
