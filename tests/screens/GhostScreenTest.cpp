// The ghost in the running game, its option, and the records and par under the level selection's preview.
#include "GameAppFixture.h"
#include "app/GameApp.h"
#include "files/UserFolder.h"
#include "game/GameFiles.h"
#include "game/GhostChoice.h"
#include "game/PlayRecords.h"
#include "game/RunCheck.h"
#include "game/RunStore.h"
#include "gui/GuiManager.h"
#include "gui/TreeCtrl.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/GameScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/ScreenWidgets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Reads easy level 1's file, capped at 1 MiB (1u << 20). A failed read marks the test failed but
// still returns the bytes, so callers carry on.
std::string LevelBytes()
{
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(Playfield::LevelPath("easy", 1), 1u << 20, bytes));
    return bytes;
}

TEST_F(GameAppTest, AGhostRacesInStepAndLeavesTheGameAsItWouldBe)
{
    // The ghost steers right at once; the player does nothing.
    RunFile ghostRun = NewRun("easy", 1, 0, "tester");
    // The ghost presses right for 40 updates and then idles for 80, 120 in all. That outlasts the
    // 80 steps this test plays.
    ghostRun.AppendKeys(SIM_RIGHT, 40);
    ghostRun.AppendKeys(0, 80);
    ghostRun.updates = 120;
    const std::string ghostPath = UserFolder() + "ghost.run";
    ASSERT_TRUE(WriteFileBytes(ghostPath, WriteRunFile(ghostRun)));
    // Set before the GameScreen below is created, and cleared again once the screen is left.
    app().Variables.SetString(kGhostVariable, ghostPath);

    app().Progress().set = "easy";
    app().Progress().level = 1;
    app().Screens().ChangeScreen(std::make_unique<GameScreen>(app()));
    ASSERT_TRUE(Top<GameScreen>());
    Step(60);
    const GhostRun& ghost = Top<GameScreen>()->Ghost();
    // One ghost update per game step: 60 steps give 60 updates.
    EXPECT_EQ(ghost.Updates(), 60u);
    EXPECT_TRUE(ghost.Visible());
    // By update 60 the ghost has held right for 40 updates while the player pressed nothing, so
    // their balls stand apart.
    EXPECT_NE(ghost.Field().ballX, ThePlayfield().ballX); // it went its own way
    Paint(); // drawing the ghost touches nothing of the game either
    Step(20);
    EXPECT_EQ(ghost.Updates(), 80u);
    // Copied before the screen changes, so the replay below can be compared with the game's last
    // state.
    const Playfield game = ThePlayfield();
    app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
    app().Variables.SetString(kGhostVariable, kGhostOff);

    // The game's own run replays, without any ghost, to the state the game had.
    const RunStore::Listing runs = RunStore::Load("easy", 1, "tester");
    ASSERT_FALSE(runs.recent.empty());
    const RunFile& played = runs.recent.back().run;
    // 60 + 20 steps were played, and the saved run counts each of them.
    EXPECT_EQ(played.updates, 80u);
    const std::string bytes = LevelBytes();
    EXPECT_TRUE(VerifyRun(played, &bytes).Verified());
    LevelRecord level;
    std::string error;
    ASSERT_TRUE(LevelFromFileBytes(bytes, level, error));
    Playfield expected = ReplayRun(played, level).Field();
    // The replay's score is overwritten with the game's, so only the rules state is compared.
    expected.score = game.score;
    EXPECT_TRUE(expected.SameRulesState(game));

    // The run was counted in the profile's records.
    const PlayRecords records = LoadPlayRecords("tester");
    const PlayRecord* record = records.Find("easy", 1, Sha256Of(bytes));
    ASSERT_NE(record, nullptr);
    EXPECT_GE(record->attempts, 1u);
}

TEST_F(GameAppTest, AGhostOfAnotherLevelIsNotShown)
{
    // Recorded on level 2 while the game plays level 1, so a ghost of the wrong level must stay
    // hidden.
    RunFile ghostRun = NewRun("easy", 2, 0, "tester");
    ghostRun.AppendKeys(SIM_DOWN, 40);
    ghostRun.updates = 40;
    const std::string ghostPath = UserFolder() + "other.run";
    ASSERT_TRUE(WriteFileBytes(ghostPath, WriteRunFile(ghostRun)));
    app().Variables.SetString(kGhostVariable, ghostPath);
    app().Progress().set = "easy";
    app().Progress().level = 1;
    app().Screens().ChangeScreen(std::make_unique<GameScreen>(app()));
    Step(10);
    ASSERT_TRUE(Top<GameScreen>());
    EXPECT_FALSE(Top<GameScreen>()->Ghost().Visible());
    app().Variables.SetString(kGhostVariable, kGhostOff);
    app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
}

TEST_F(GameAppTest, TheGhostOptionCyclesThroughAChosenRunWhileTheScreenIsOpen)
{
    // Any value other than off and best stands for a chosen run. It joins the cycle after best, as
    // its last entry.
    const std::string path = UserFolder() + "runs\\easy\\level01\\tester.000001.run";
    app().Variables.SetString(kGhostVariable, path);
    app().Screens().ChangeScreen(std::make_unique<OptionsScreen>(app(), false));
    // Starting on the chosen run, Next wraps to off, then goes to best and back to the run.
    // Previous walks the same order backwards.
    const std::pair<int32_t, std::string> steps[] = {
        { OptionsScreen::kGhostNext, "off" },
        { OptionsScreen::kGhostNext, "best" },
        { OptionsScreen::kGhostNext, path },
        { OptionsScreen::kGhostPrevious, "best" },
        { OptionsScreen::kGhostPrevious, "off" },
    };
    EXPECT_EQ(ScreenWidgets::CaptionOf(OptionsScreen::kGhostLabel), "Chosen run");
    for (const auto& [button, value] : steps) {
        Click(button);
        EXPECT_EQ(app().Variables.GetString(kGhostVariable), value);
    }
    EXPECT_EQ(ScreenWidgets::CaptionOf(OptionsScreen::kGhostLabel), "Off");
    Click(OptionsScreen::kGhostNext);
    EXPECT_EQ(ScreenWidgets::CaptionOf(OptionsScreen::kGhostLabel), "My best");
    // Reopened on "best", the chosen run is gone from the cycle.
    app().Screens().ChangeScreen(std::make_unique<OptionsScreen>(app(), false));
    Click(OptionsScreen::kGhostNext);
    EXPECT_EQ(app().Variables.GetString(kGhostVariable), "off");
}

TEST_F(GameAppTest, ThePreviewShowsTheLevelsRecordsAndThePlayersLevelGetsItsParFromTheSolver)
{
    const std::string bytes = LevelBytes();
    RunFile run = NewRun("easy", 1, 0, "tester");
    run.result = RunResult::Completed;
    run.score = 1234;
    run.updates = 3001;
    run.livesLost = 2;
    PlayRecords records;
    // Counted twice, once completed and once died: 2 attempts, 1 completion, and 2 + 2 = 4 lives
    // lost.
    records.Count(run);
    run.result = RunResult::Died;
    records.Count(run);
    ASSERT_TRUE(SavePlayRecords("tester", records));

    Click(MainMenuScreen::kPlay);
    auto* screen = Top<ChooseLevelScreen>();
    ASSERT_NE(screen, nullptr);
    auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    TreeNode* easy = tree->FindByText("Easy");
    ASSERT_NE(easy, nullptr);
    tree->Expand(easy);
    tree->SelectNode(easy->children[0].get());
    ASSERT_TRUE(screen->RecordsPanel().Shown());
    std::vector<std::string> figures = screen->RecordsPanel().Figures();
    EXPECT_EQ(figures[0], "2");
    EXPECT_EQ(figures[1], "1");
    EXPECT_EQ(figures[2], "4");
    EXPECT_EQ(figures[3], "1234");
    // 3001 updates at 50 per second are 60.02 seconds, shown as 01:00.02.
    EXPECT_EQ(figures[4], "01:00.02");
    // The solver's par comes from the worker; until then "-".
    for (int i = 0; i < 3000 && screen->RecordsPanel().Figures()[5] == "-"; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    figures = screen->RecordsPanel().Figures();
    EXPECT_NE(figures[5], "-");
    // A par has the same mm:ss.hh form as the other times, which is 8 characters.
    EXPECT_EQ(figures[5].size(), 8u);
    Paint();
    // A locked level shows its reason, not records.
    tree->SelectNode(easy->children[2].get());
    EXPECT_FALSE(screen->RecordsPanel().Shown());
}

TEST(LevelRecordsPanel, TimesAreMinutesSecondsAndHundredths)
{
    // One update is 0.02 s. 360000 updates are 7200 s, so the minutes run past 99 and are never
    // wrapped into hours.
    EXPECT_EQ(LevelRecordsPanel::Time(0), "00:00.00");
    EXPECT_EQ(LevelRecordsPanel::Time(1), "00:00.02");
    EXPECT_EQ(LevelRecordsPanel::Time(3000), "01:00.00");
    EXPECT_EQ(LevelRecordsPanel::Time(360000), "120:00.00");
}

} // namespace
