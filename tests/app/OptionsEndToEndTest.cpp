// End-to-end runs of the options, the key capture and the profiles, and of the game played from the keyboard alone.
#include "EndToEnd.h"

#include "base/VariableStore.h"
#include "game/ScoreTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

VariableStore Config(const GameFolder& folder)
{
    VariableStore config;
    EXPECT_TRUE(config.Load(folder.dir / "config.dat")) << "no config.dat";
    return config;
}

// The first byte of the only progress file of the set folder for the profile, or -1.
int FirstProgressByte(const GameFolder& folder, const std::string& set, const std::string& profile)
{
    std::ifstream in(folder.dir / (set + "/" + profile + ".profile"), std::ios::binary);
    return in ? in.get() : -1;
}

TEST(OptionsEndToEnd, KeyboardSetsEveryOptionAndTheNextGameSteersWithTheChosenKey)
{
    GameFolder folder;
    folder.SetDifficulty(0); // one step easier from the hardest gives 1 below
    folder.AddSet("tutorial", "Corridor", { kCorridor });
    // Options below Play; the focus starts on "volume down". Twice down, then one down to
    // each of the difficulty and background arrows, past the ghost's arrows into the key list: A for left,
    // and four rows further the right mouse button for speed; down from the last row to
    // the back button.
    const std::string options = "5 key press Down\n10 key press Enter\n"
                                "15 key press Enter\n20 key press Enter\n"
                                "25 key press Down\n30 key press Enter\n"
                                "35 key press Down\n40 key press Enter\n"
                                "45 key press Down\n47 key press Down\n50 key press Enter\n55 key press A\n"
                                "60 key press Down\n65 key press Down\n70 key press Down\n75 key press Down\n"
                                "80 key press Enter\n85 mouse click right\n"
                                "100 key press Down\n105 key press Enter\n";
    const std::vector<Shot> optionShots = {
        { 8, "keys-main-menu-options.png" },
        { 84, "options-choose-key.png" },
        { 95, "options-changed.png" },
        { 103, "options-back-focused.png" },
    };
    ASSERT_EQ(folder.Run(options, optionShots, 115), 0) << folder.Log();
    for (const Shot& shot : optionShots)
        ExpectReference(folder, shot.name);
    VariableStore config = Config(folder);
    EXPECT_EQ(config.GetInt("Volume"), 80);
    EXPECT_EQ(config.GetInt("Difficulty"), 1);
    EXPECT_EQ(config.GetInt("BackImage"), 13);
    EXPECT_EQ(config.GetInt("ControlLeft"), 30);
    EXPECT_EQ(config.GetInt("ControlSpeed"), 217);
    EXPECT_EQ(config.GetInt("ControlRight"), 205);

    // A new run reads them back: the keyboard alone (not one mouse event) plays the level
    // with A as the left key, to the mastered screen, the high score and the main menu.
    const std::string play = PlayFirstLevelByKeys(5)
        + "90 key down A\n200 key up A\n"
          "420 key press Enter\n430 text \"Keys\"\n440 key press Enter\n";
    const std::vector<Shot> playShots = {
        { 24, "keys-level-selected.png" },
        { 120, "keys-steering.png" },
        { 410, "keys-mastered.png" },
        { 450, "keys-back-to-menu.png" },
    };
    ASSERT_EQ(folder.Run(play, playShots, 455), 0) << folder.Log();
    for (const Shot& shot : playShots)
        ExpectReference(folder, shot.name, SelectionTimedFigures(shot.name, "keys-level-selected.png"));
    bool solved = false;
    for (const auto& entry : fs::directory_iterator(folder.dir / "tutorial"))
        if (entry.path().extension() == ".profile") {
            std::ifstream in(entry.path(), std::ios::binary);
            solved = in.get() == 1;
        }
    EXPECT_TRUE(solved) << "the level was not completed: the ball was not steered left";
    // The name typed on the game-over screen went into the table.
    ScoreTable scores(10, 0, 1);
    ASSERT_TRUE(scores.LoadTable(folder.dir / "scores.dat"));
    bool entered = false;
    for (uint32_t rank = 1; rank <= 10; ++rank)
        entered = entered || scores.NameAt(rank) == "Keys";
    EXPECT_TRUE(entered);
}

TEST(OptionsEndToEnd, ConfigFromThePauseMenuChangesTheVolumeAndTheGameResumesWhereItWas)
{
    GameFolder folder;
    folder.SetDifficulty(0); // the pictures show a player on the hardest difficulty
    folder.AddSet("tutorial", "Corridor", { kCorridor });
    // Escape pauses; Down twice to CONFIG; Enter on "volume down"; Shift+Tab to the back
    // button; Enter shows the pause menu again; Escape resumes.
    const std::string script = PlayFirstLevelByKeys(5)
        + "100 key press Escape\n105 key press Down\n110 key press Down\n115 key press Enter\n"
          "120 key press Enter\n125 key down LShift\n126 key press Tab\n128 key up LShift\n130 key press Enter\n"
          "170 key press Escape\n";
    const std::vector<Shot> shots = {
        { 99, "config-before-pause.png" },
        { 118, "config-over-the-game.png" },
        { 133, "config-back-in-pause.png" },
        { 163, "config-still-paused.png" },
        { 170, "config-resumed.png" },
    };
    ASSERT_EQ(folder.Run(script, shots, 175), 0) << folder.Log();
    ExpectReference(folder, "config-over-the-game.png");
    ExpectReference(folder, "config-back-in-pause.png");
    // Nothing moved while the menu and the options were shown, and the game went on from
    // where it stood: the first picture after resuming is the last one before the pause.
    EXPECT_EQ(folder.dir.Read("shot-config-back-in-pause.png"), folder.dir.Read("shot-config-still-paused.png"));
    EXPECT_EQ(folder.dir.Read("shot-config-before-pause.png"), folder.dir.Read("shot-config-resumed.png"));
    EXPECT_EQ(Config(folder).GetInt("Volume"), 90);
}

TEST(OptionsEndToEnd, KeyCaptureEscapeKeepsTheKeyALeftClickIsNotTakenARightClickIs)
{
    GameFolder folder;
    folder.SetDifficulty(0); // the pictures show a player on the hardest difficulty
    // Options by mouse; a double click on the row "Left", Escape; a double click on "Right",
    // a left click (still waiting), a right click; the back button.
    const std::string script = "5 mouse move 90 435\n10 mouse click left\n"
                               "20 mouse move 200 298\n21 mouse click left\n23 mouse click left\n"
                               "30 key press Escape\n"
                               "40 mouse move 200 314\n41 mouse click left\n43 mouse click left\n"
                               "50 mouse click left\n60 mouse click right\n"
                               "70 mouse move 490 435\n71 mouse click left\n";
    const std::vector<Shot> shots = {
        { 26, "capture-waiting.png" },
        { 33, "capture-escape-kept.png" },
        { 53, "capture-left-click-ignored.png" },
        { 63, "capture-right-click-taken.png" },
    };
    ASSERT_EQ(folder.Run(script, shots, 80), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
    const VariableStore config = Config(folder);
    EXPECT_EQ(config.GetInt("ControlLeft"), 203);
    EXPECT_EQ(config.GetInt("ControlRight"), 217);
}

TEST(OptionsEndToEnd, ProfilesAreMadeChosenPlayedAndDeletedWithAllTheirProgress)
{
    GameFolder folder;
    folder.AddSet("tutorial", "Corridor", { kCorridor });
    folder.AddSet("mine", "A set of the player's", { kCorridor });
    const std::string progress(100, '\1');
    folder.dir.Write("mine/Alice.profile", progress);
    folder.dir.Write("mine/Bob.profile", progress);
    folder.dir.Write("tutorial/Bob.profile", progress);
    // A first profile of a fixed name: otherwise it would be the login name of whoever runs this.
    VariableStore start;
    start.SetInt("ProfileCount", 1);
    start.SetString("ProfileName0", "Zed");
    start.SetString("LastProfile", "Zed");
    ASSERT_TRUE(start.Save(folder.dir / "config.dat"));
    // Profiles is right of Play twice. New: "Alice", Enter; New: "Bob", Enter; New: "a/b",
    // Enter is refused with a message; Tab twice to Cancel. Up into the list (its first row
    // selected), Down to Alice, Enter chooses her; Tab three times to Back.
    const std::string profiles = "5 key press Right\n10 key press Right\n15 key press Enter\n"
                                 "20 key press Enter\n25 text \"Alice\"\n30 key press Enter\n"
                                 "35 key press Enter\n40 text \"Bob\"\n45 key press Enter\n"
                                 "50 key press Enter\n55 text \"a/b\"\n60 key press Enter\n"
                                 "65 key press Tab\n70 key press Tab\n75 key press Enter\n"
                                 "80 key press Up\n85 key press Down\n90 key press Enter\n"
                                 "95 key press Tab\n100 key press Tab\n105 key press Tab\n110 key press Enter\n";
    const std::string play = PlayFirstLevelByKeys(115)
        + "200 key down Left\n300 key up Left\n"
          "530 key press Enter\n540 text \"Alice\"\n550 key press Enter\n";
    const std::vector<Shot> shots = {
        { 23, "profiles-dialog.png" },
        { 64, "profiles-name-refused.png" },
        { 93, "profiles-alice-chosen.png" },
        { 520, "profiles-alice-mastered.png" },
    };
    ASSERT_EQ(folder.Run(profiles + play, shots, 560), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
    VariableStore config = Config(folder);
    EXPECT_EQ(config.GetInt("ProfileCount"), 3);
    EXPECT_EQ(config.GetString("ProfileName1"), "Alice");
    EXPECT_EQ(config.GetString("ProfileName2"), "Bob");
    EXPECT_EQ(config.GetString("LastProfile"), "Alice");
    EXPECT_EQ(FirstProgressByte(folder, "tutorial", "Alice"), 1) << "Alice's play left no progress";
    // The refused name made nothing: no folder "a", no file "b.profile" anywhere.
    EXPECT_FALSE(fs::exists(folder.dir / "a"));
    for (const auto& entry : fs::recursive_directory_iterator(folder.dir.Path()))
        EXPECT_NE(entry.path().filename(), "b.profile") << entry.path();

    // A second run deletes Alice, the current player: Up into the list, Down to her row, Tab
    // to Delete, which asks; Enter on the question's Delete, then Escape back to the menu.
    const std::string remove = "5 key press Right\n10 key press Right\n15 key press Enter\n"
                               "20 key press Up\n25 key press Down\n30 key press Tab\n35 key press Tab\n"
                               "40 key press Enter\n"
                               "45 key press Enter\n55 key press Escape\n";
    const std::vector<Shot> removeShots
        = { { 43, "profiles-delete-question.png" }, { 50, "profiles-alice-deleted.png" } };
    ASSERT_EQ(folder.Run(remove, removeShots, 65), 0) << folder.Log();
    for (const Shot& shot : removeShots)
        ExpectReference(folder, shot.name);
    config = Config(folder);
    EXPECT_EQ(config.GetInt("ProfileCount"), 2);
    EXPECT_EQ(config.GetString("ProfileName1"), "Bob");
    EXPECT_FALSE(config.Has("ProfileName2"));
    EXPECT_EQ(config.GetString("LastProfile"), "Zed"); // the first one left takes over
    EXPECT_EQ(FirstProgressByte(folder, "tutorial", "Alice"), -1);
    EXPECT_EQ(FirstProgressByte(folder, "mine", "Alice"), -1);
    EXPECT_EQ(FirstProgressByte(folder, "tutorial", "Bob"), 1);
    EXPECT_EQ(FirstProgressByte(folder, "mine", "Bob"), 1);
}

} // namespace
