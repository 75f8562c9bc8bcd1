// End-to-end runs of the zonderik executable: scripted play through every screen, screenshots against references.
#include "EndToEnd.h"

#include "ScratchDir.h"
#include "base/VariableStore.h"
#include "game/LevelRecord.h"
#include "game/LevelText.h"
#include "game/ScoreTable.h"

#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Level 1: the red ball breaks the one red block below it without any key held; a grey
// block, a crate, a gate, a key and an enemy only decorate it. Level 2: a deadly cell
// under the ball takes every life.
const char* const kLevelOne = R"(colour red
message "Test level one"
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Br .. .. .. .. .. [] .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. Pb .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. E> .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. Gb .. .. .. .. .. .. .. .. .. .. Kr ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

const char* const kLevelTwo = R"(colour blue
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. XX .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. Bb ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

TEST(GameEndToEnd, PlaysASetPausesLosesEveryLifeAndEntersAHighScore)
{
    GameFolder folder;
    folder.SetDifficulty(0); // the figures below count on 3 lives
    // Written in lower case: the built-in set "Tutorial" is found all the same.
    folder.AddSet("tutorial", "Levels for the end-to-end test", { kLevelOne, kLevelTwo });
    const std::string script = ChooseFirstLevel(0)
        + "120 key press Space\n"
          "500 key press Escape\n"
          "520 key press Escape\n"
          "1400 text \"Tester\"\n"
          "1420 key press Enter\n";
    const std::vector<Shot> shots = {
        { 4, "main-menu.png" },
        { 40, "level-selection.png" },
        { 70, "level-message.png" },
        { 170, "playing.png" },
        { 300, "level-complete.png" },
        { 480, "next-level.png" },
        { 510, "pause-menu.png" },
        { 530, "resumed.png" },
        { 1410, "game-over-name.png" },
        { 1430, "main-menu-new-score.png" },
    };
    ASSERT_EQ(folder.Run(script, shots, 1440), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name, SelectionTimedFigures(shot.name, "level-selection.png"));

    ScoreTable scores(10, 0, 1);
    ASSERT_TRUE(scores.LoadTable(folder.dir / "scores.dat"));
    uint32_t rank = 0;
    for (uint32_t r = 1; r <= 10; ++r)
        if (scores.NameAt(r) == "Tester")
            rank = r;
    ASSERT_NE(rank, 0u) << "the name is not in scores.dat";
    EXPECT_GT(scores.ScoreAt(rank), 1000); // 10 for the block and the paid bonus
    // Level 1 is recorded as solved in the profile's progress file.
    bool solved = false;
    for (const auto& entry : fs::directory_iterator(folder.dir / "tutorial"))
        if (entry.path().extension() == ".profile") {
            std::ifstream in(entry.path(), std::ios::binary);
            solved = in.get() == 1;
        }
    EXPECT_TRUE(solved);
}

TEST(GameEndToEnd, RetryCostsALifeAndTheLastLevelLeadsToMasteredThenGameOver)
{
    GameFolder folder;
    folder.SetDifficulty(0); // the figures below count on 3 lives
    folder.AddSet("mine", "One level only", { kLevelOne });
    // The player's set comes after the five built-in ones.
    const std::string script = ChooseFirstLevel(5)
        + "120 key press Space\n"
          "200 key press Escape\n"
          "205 mouse move 320 185\n"
          "210 mouse click left\n"
          "800 mouse move 290 375\n"
          "810 mouse click left\n";
    const std::vector<Shot> shots = {
        { 40, "player-set-selected.png" },
        { 208, "pause-retry.png" },
        { 260, "retried.png" },
        { 790, "mastered.png" },
        { 820, "game-over-after-mastered.png" },
    };
    ASSERT_EQ(folder.Run(script, shots, 830), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name, SelectionTimedFigures(shot.name, "player-set-selected.png"));
}

// A ball and nothing to clear: such a level could only ever be won for nothing.
const char* const kNothingToClear = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. [] .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

TEST(GameEndToEnd, ALevelWithNothingToClearIsMarkedAndCannotBeStarted)
{
    GameFolder folder;
    folder.AddSet("mine", "Nothing to clear", { kNothingToClear, kLevelOne });
    // Level 1 of the player's set (row 6) is selected and Play clicked where it would be;
    // then a double click on the row, where the pointer rests for the row's hot tip; last
    // level 2, locked behind it.
    const std::string script = ChooseFirstLevel(5)
        + "58 mouse move 120 186\n60 mouse click left\n63 mouse click left\n"
          "130 mouse move 120 202\n135 mouse click left\n";
    const std::vector<Shot> shots = {
        { 100, "unplayable-level.png" },
        { 145, "locked-level.png" },
    };
    ASSERT_EQ(folder.Run(script, shots, 150), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
    // A first start: the settings written at the end hold the easiest difficulty.
    VariableStore config;
    ASSERT_TRUE(config.Load(folder.dir / "config.dat"));
    EXPECT_EQ(config.GetInt("Difficulty"), 2);
    // Nothing was played, so nothing was recorded.
    for (const auto& entry : fs::directory_iterator(folder.dir / "mine"))
        EXPECT_NE(entry.path().extension(), ".profile") << entry.path();
}

TEST(GameEndToEnd, ShowsTheSixInfoPagesAndReturns)
{
    GameFolder folder;
    std::string script = "5 mouse move 290 435\n10 mouse click left\n";
    std::vector<Shot> shots = { { 20, "info-page-0.png" } };
    for (int page = 1; page < 6; ++page) {
        const uint32_t click = 10 + 20 * page;
        script += std::to_string(click) + " mouse click left\n";
        shots.push_back({ click + 10, "info-page-" + std::to_string(page) + ".png" });
    }
    script += "125 mouse move 490 435\n130 mouse click left\n";
    shots.push_back({ 140, "info-back-to-menu.png" });
    ASSERT_EQ(folder.Run(script, shots, 145), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
}

TEST(GameEndToEnd, UnderXvfbAWindowAppearsAndShowsTheMainMenu)
{
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xwininfo"))
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    GameFolder folder;
    const std::string display = ":" + std::to_string(90 + ::getpid() % 400);
    const pid_t server = Spawn({ "/usr/bin/Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp" }, {});
    ASSERT_GT(server, 0);
    const std::vector<std::string> env = { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
        "ZONDERIK_PLATFORM=sdl", "ZONDERIK_HOME=" + folder.dir.Path() };
    auto waitFor = [](const std::string& command) {
        for (int i = 0; i < 100; ++i) {
            if (std::system(command.c_str()) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    const bool serverUp = waitFor("DISPLAY=" + display + " /usr/bin/xwininfo -root > /dev/null 2>&1");
    if (!serverUp) {
        Stop(server);
        FAIL() << "Xvfb did not start on " << display;
    }
    // A real run on the real clock: the window appears with the title.
    const pid_t game = Spawn({ folder.dir / "zonderik" }, env);
    const bool window
        = waitFor("DISPLAY=" + display + " /usr/bin/xwininfo -root -tree 2>/dev/null | grep -q '\"Zonderik\"'");
    Stop(game, SIGKILL);
    // A scripted run through the same X server: the page shows the main menu.
    const int status = folder.Run("", { { 5, "main-menu.png" } }, 10,
        "DISPLAY=" + display + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl " + kNoSystemLeaks);
    Stop(server);
    EXPECT_TRUE(window) << "no window titled Zonderik appeared";
    ASSERT_EQ(status, 0) << folder.Log();
    ExpectReference(folder, "main-menu.png");
}

// The display going away under a running game: Xlib ends the program through exit(). The game's
// static objects, torn down then in the middle of a run, used to abort or crash it; now it ends
// with Xlib's status and no signal.
TEST(GameEndToEnd, UnderXvfbTheDisplayGoingAwayEndsTheGameWithoutACrash)
{
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xwininfo"))
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    GameFolder folder;
    const std::string display = ":" + std::to_string(500 + ::getpid() % 400);
    const pid_t server = Spawn({ "/usr/bin/Xvfb", display, "-screen", "0", "800x600x24", "-nolisten", "tcp" }, {});
    ASSERT_GT(server, 0);
    auto waitFor = [](const std::string& command) {
        for (int i = 0; i < 100; ++i) {
            if (std::system(command.c_str()) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    if (!waitFor("DISPLAY=" + display + " /usr/bin/xwininfo -root > /dev/null 2>&1")) {
        Stop(server);
        FAIL() << "Xvfb did not start on " << display;
    }
    const pid_t game = Spawn({ folder.dir / "zonderik" },
        { "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ZONDERIK_PLATFORM=sdl",
            "ZONDERIK_HOME=" + folder.dir.Path() });
    ASSERT_GT(game, 0);
    const bool window
        = waitFor("DISPLAY=" + display + " /usr/bin/xwininfo -root -tree 2>/dev/null | grep -q '\"Zonderik\"'");
    Stop(server);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 100 && ended == 0; ++i) {
        ended = ::waitpid(game, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (ended == 0)
        Stop(game, SIGKILL);
    ASSERT_TRUE(window) << "no window titled Zonderik appeared";
    ASSERT_EQ(ended, game) << "the game went on for 10 s without its display";
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
}

} // namespace
