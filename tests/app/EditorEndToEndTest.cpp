// End-to-end runs of the level editor: sets built, changed and played through scripted mouse and keys, files checked.
#include "EndToEnd.h"

#include "ScratchDir.h"
#include "game/LevelRecord.h"
#include "game/LevelText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The message field has the keyboard focus in the editor; its caret blinks, so shots taken at
// different steps may differ there alone.
const PixelRect kMessageCaret = { 320, 450, 520, 470 };

// Screen positions the scripts click (page pixels).
// Main menu.
const char* const kMenuPlay = "90 375";
const char* const kMenuEditor = "290 375";
// Level selection: the tree's rows are 16 pixels from y 90, the fold box at x 70.
const char* const kNewSet = "290 425";
const char* const kEdit = "90 425";
const char* const kPlay = "90 425";
const char* const kUp = "380 352";
const char* const kDelete = "560 352";
const char* const kDialogOk = "272 334";
const char* const kDescriptionField = "400 292";
// Editor: the palette slides out from the left edge, the level panel from the right.
const char* const kPaletteHandle = "10 140";
const char* const kLevelHandle = "630 80";
const char* const kSave = "592 62";
const char* const kTestPlay = "592 86";
const char* const kNextColour = "70 460";
const char* const kNextLevel = "290 460";
const char* const kMessageField = "420 460";
const char* const kBack = "610 460";

// The palette item of cell code j while the palette is out.
std::string PaletteItem(int code)
{
    return std::to_string(24 + 40 * (code % 3)) + " " + std::to_string(24 + 40 * (code / 3));
}

// The centre of board cell (x, y).
std::string Cell(int x, int y)
{
    return std::to_string(40 * x + 20) + " " + std::to_string(40 * y + 20);
}

// The decompiled text of a level file, through the level compiler.
std::string Decompile(const GameFolder& folder, const std::string& level)
{
    const std::string out = folder.dir / "decompiled.txt";
    const std::string command = std::string(LEVELC_PATH) + " decompile '" + (folder.dir / level) + "' '" + out + "'";
    if (std::system(command.c_str()) != 0)
        return "levelc failed";
    return folder.dir.Read("decompiled.txt");
}

LevelRecord Record(const GameFolder& folder, const std::string& level)
{
    return LevelRecordFromBytes(folder.dir.Read(level));
}

// From the main menu to the editor on level 1 of the player's only set (by step 53): the
// Editor button, the set unfolded, its first level, Edit.
Script EditFirstLevel()
{
    Script s;
    s.Click(5, kMenuEditor).Click(20, "70 90").Click(35, "120 106").Click(50, kEdit);
    return s;
}

const char* const kPaintedLevel = R"(; Zonderik level
colour green
message "Break the green column"
grid
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
)";

TEST(EditorEndToEnd, BuildsANewSetAndALevelWithTheMouseThenPlaysIt)
{
    GameFolder folder;
    folder.SetDifficulty(0); // the pictures show the 3 lives of the hardest difficulty
    Script s;
    // A new set from the main menu.
    s.Click(5, kMenuEditor).Click(20, kNewSet);
    s.At(30, "text \"mine\"").Click(35, kDescriptionField);
    s.At(45, "key press End").At(47, "key down LShift").At(48, "key press Home").At(50, "key up LShift");
    s.At(52, "text \"My levels\"").Click(60, kDialogOk);
    // The new set shows unfolded: its level 1, then the editor.
    s.Click(85, "120 106").Click(100, kEdit);
    // Green block from the palette; one stroke from row 6 to row 8 in a single move.
    s.At(120, "mouse move " + std::string(kPaletteHandle)).Click(135, PaletteItem(4));
    s.At(150, "mouse move " + Cell(8, 6)).At(200, "mouse down left").At(205, "mouse move " + Cell(8, 8));
    s.At(210, "mouse up left");
    // The ball start from the palette, then green picked up again from the grid with the right button.
    s.At(220, "mouse move " + std::string(kPaletteHandle)).Click(235, PaletteItem(2));
    s.At(250, "mouse move " + Cell(8, 2)).At(300, "mouse click left");
    s.Click(310, Cell(8, 7), "right").Click(320, Cell(8, 9));
    // Start colour green, the message, save from the level panel.
    s.Click(330, kNextColour).Click(340, kMessageField).At(350, "text \"Break the green column\"");
    s.At(360, "mouse move " + std::string(kLevelHandle)).Click(390, kSave);
    // Saved: Escape leaves without a question. Then the set in play mode, its level played.
    s.At(410, "key press Escape");
    const int setRow = 5; // after the five built-in sets
    s.Click(430, kMenuPlay).Click(445, "70 " + std::to_string(90 + 16 * setRow));
    s.Click(460, "120 " + std::to_string(106 + 16 * setRow)).Click(475, kPlay);
    const std::vector<Shot> shots = {
        { 134, "editor-palette.png" },
        { 388, "editor-painted.png" },
        { 405, "editor-saved.png" },
        { 700, "editor-level-played.png" },
    };
    ASSERT_EQ(folder.Run(s.text, shots, 1800), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);

    // The player's set is in the user folder (here the same folder as the program).
    ASSERT_TRUE(folder.dir.Exists("mine/setinfo.dat"));
    const std::string info = folder.dir.Read("mine/setinfo.dat");
    EXPECT_EQ(info.substr(8, 4 + 9), LE32(9) + "My levels");
    EXPECT_EQ(Decompile(folder, "mine/level01.dat"), kPaintedLevel);
    // Played to the end: the level is solved in the profile's progress.
    bool solved = false;
    for (const auto& entry : fs::directory_iterator(folder.dir / "mine"))
        if (entry.path().extension() == ".profile")
            solved = folder.dir.Read("mine/" + entry.path().filename().string()).substr(0, 1) == "\x01";
    EXPECT_TRUE(solved) << "no progress recorded";
}

// A small level of the player's own set: the green column of the first test.
const char* const kColumn = R"(colour green
message "First level"
grid
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
)";

TEST(EditorEndToEnd, AddsTwoLevelsMovesTheThirdUpAndDeletesTheFirst)
{
    GameFolder folder;
    folder.AddSet("mine", "My levels", { kColumn });
    Script s = EditFirstLevel();
    // Level 2: a wall at (6, 2), saved with Ctrl+S (right of the palette, which takes a while to slide back).
    s.Click(70, kNextLevel).At(80, "mouse move " + std::string(kPaletteHandle)).Click(95, PaletteItem(CELL_WALL));
    s.Click(110, Cell(6, 2));
    s.CtrlKey(125, "S");
    // Level 3: a wall at (7, 3).
    s.Click(140, kNextLevel).Click(150, Cell(7, 3));
    s.CtrlKey(160, "S");
    // Back to the menu and into the level selection again: level 3 up, then level 1 deleted.
    s.Click(175, kBack).Click(190, kMenuEditor).Click(205, "70 90").Click(220, "120 138").Click(235, kUp);
    s.Click(255, "120 106").Click(270, kDelete).Click(290, kDialogOk);
    const std::vector<Shot> shots = {
        { 250, "edit-mode-moved.png" },
        { 285, "edit-mode-delete-question.png" },
        { 305, "edit-mode-deleted.png" },
    };
    ASSERT_EQ(folder.Run(s.text, shots, 310), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);

    // Levels 1, 2, 3 were the column, wall (6, 2), wall (7, 3); after the move and the delete
    // the set holds wall (7, 3) then wall (6, 2), numbered without a gap.
    ASSERT_TRUE(folder.dir.Exists("mine/level01.dat"));
    ASSERT_TRUE(folder.dir.Exists("mine/level02.dat"));
    EXPECT_FALSE(folder.dir.Exists("mine/level03.dat"));
    EXPECT_FALSE(folder.dir.Exists("mine/level.tmp"));
    const LevelRecord first = Record(folder, "mine/level01.dat");
    const LevelRecord second = Record(folder, "mine/level02.dat");
    EXPECT_EQ(first.cells[CellIndex(7, 3)], CELL_WALL);
    EXPECT_EQ(first.cells[CellIndex(6, 2)], 0);
    EXPECT_EQ(second.cells[CellIndex(6, 2)], CELL_WALL);
    EXPECT_EQ(second.cells[CellIndex(7, 3)], 0);
    EXPECT_EQ(first.Message(), "");
}

TEST(EditorEndToEnd, TestPlayCompletesTheLevelAndReturnsToTheUnchangedEditor)
{
    GameFolder folder;
    folder.SetDifficulty(0); // the pictures show the 3 lives of the hardest difficulty
    folder.AddSet("mine", "My levels", { kColumn });
    const std::string file = folder.dir.Read("mine/level01.dat");
    Script s = EditFirstLevel();
    // An unsaved change: green picked from the column, which gets a third block; then F5 plays
    // the level as it stands.
    s.Click(54, Cell(8, 7), "right").Click(60, Cell(8, 8));
    s.At(75, "key press F5");
    const std::vector<Shot> shots = {
        { 70, "test-play-editor.png" },
        { 300, "test-play-running.png" },
        { 700, "test-play-completed.png" },
        { 1000, "test-play-back.png" },
    };
    ASSERT_EQ(folder.Run(s.text, shots, 1010), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
    EXPECT_TRUE(SameShots(folder, "test-play-editor.png", "test-play-back.png", { kMessageCaret }));
    EXPECT_EQ(folder.dir.Read("mine/level01.dat"), file);
}

TEST(EditorEndToEnd, UndoRedoRestoreTheGridAndLeavingAsksFirst)
{
    GameFolder folder;
    folder.AddSet("mine", "My levels", { kColumn });
    const std::string file = folder.dir.Read("mine/level01.dat");
    const std::string rest = "mouse move " + Cell(12, 2); // an empty cell away from the strokes
    Script s = EditFirstLevel();
    s.At(60, rest);
    // Two strokes with the red block the editor starts with.
    s.At(70, "mouse move " + Cell(5, 4)).At(72, "mouse down left").At(74, "mouse move " + Cell(10, 4));
    s.At(76, "mouse up left").Click(80, Cell(12, 9)).At(90, rest);
    s.CtrlKey(100, "Z").CtrlKey(110, "Z").CtrlKey(130, "Y").CtrlKey(140, "Y");
    // Escape asks; Cancel keeps the edit. Back asks again; Save writes the level and leaves.
    s.At(160, "key press Escape").Click(175, "411 274").At(185, rest);
    s.Click(200, kBack).Click(215, "225 274");
    const std::vector<Shot> shots = {
        { 65, "undo-original.png" },
        { 95, "undo-painted.png" },
        { 120, "undo-undone.png" },
        { 150, "undo-redone.png" },
        { 170, "unsaved-question.png" },
        { 195, "unsaved-kept.png" },
        { 230, "unsaved-saved-menu.png" },
    };
    ASSERT_EQ(folder.Run(s.text, shots, 235), 0) << folder.Log();
    for (const Shot& shot : shots)
        ExpectReference(folder, shot.name);
    EXPECT_TRUE(SameShots(folder, "undo-original.png", "undo-undone.png", { kMessageCaret }));
    EXPECT_TRUE(SameShots(folder, "undo-painted.png", "undo-redone.png", { kMessageCaret }));
    EXPECT_TRUE(SameShots(folder, "undo-painted.png", "unsaved-kept.png", { kMessageCaret }));
    const LevelRecord saved = Record(folder, "mine/level01.dat");
    for (int x = 5; x <= 10; ++x)
        EXPECT_EQ(saved.cells[CellIndex(x, 4)], CELL_BLOCK_RED) << x;
    EXPECT_EQ(saved.cells[CellIndex(12, 9)], CELL_BLOCK_RED);
    LevelRecord original = LevelRecordFromBytes(file);
    for (int x = 5; x <= 10; ++x)
        original.cells[CellIndex(x, 4)] = CELL_BLOCK_RED;
    original.cells[CellIndex(12, 9)] = CELL_BLOCK_RED;
    EXPECT_EQ(saved, original);
}

// The buttons of the question before unsaved changes are lost.
const char* const kAskSave = "225 274";
const char* const kAskCancel = "411 274";

// The editor on level 1 of "mine", then one red stroke over row 4: the level is unsaved.
Script EditedLevel(const std::string& rest)
{
    Script s = EditFirstLevel();
    s.At(60, rest);
    s.At(70, "mouse move " + Cell(5, 4)).At(72, "mouse down left").At(74, "mouse move " + Cell(10, 4));
    s.At(76, "mouse up left").At(80, rest);
    return s;
}

TEST(EditorEndToEnd, ClosingTheWindowWithUnsavedChangesAsksAndSaveThenQuits)
{
    GameFolder folder;
    folder.AddSet("mine", "My levels", { kColumn });
    const std::string rest = "mouse move " + Cell(12, 2);
    Script s = EditedLevel(rest);
    // The close button asks; Cancel keeps the game and the edit.
    s.At(90, "quit").Click(105, kAskCancel).At(115, rest);
    // Asked again, Save writes the level and the game ends by itself, long before step 900.
    s.At(130, "quit").Click(145, kAskSave);
    const std::vector<Shot> shots = {
        { 85, "close-edited.png" },
        { 100, "close-question.png" },
        { 125, "close-kept.png" },
        { 800, "close-never.png" },
    };
    ASSERT_EQ(folder.Run(s.text, shots, 900), 0) << folder.Log();
    ExpectReference(folder, "close-question.png");
    EXPECT_TRUE(SameShots(folder, "close-edited.png", "close-kept.png", { kMessageCaret }));
    EXPECT_FALSE(fs::exists(folder.ShotPath("close-never.png"))) << "the game did not quit after Save";
    const LevelRecord saved = Record(folder, "mine/level01.dat");
    for (int x = 5; x <= 10; ++x)
        EXPECT_EQ(saved.cells[CellIndex(x, 4)], CELL_BLOCK_RED) << x;
    EXPECT_TRUE(folder.dir.Exists("config.dat"));
}

TEST(EditorEndToEnd, ClosingTheWindowWithNothingUnsavedQuitsAtOnce)
{
    GameFolder folder;
    folder.AddSet("mine", "My levels", { kColumn });
    const std::string file = folder.dir.Read("mine/level01.dat");
    Script s = EditFirstLevel();
    s.At(70, "quit");
    ASSERT_EQ(folder.Run(s.text, { { 400, "close-never.png" } }, 500), 0) << folder.Log();
    EXPECT_FALSE(fs::exists(folder.ShotPath("close-never.png")));
    EXPECT_EQ(folder.dir.Read("mine/level01.dat"), file);
}

// SIGTERM is the system ending the game: no question, the settings are written as at any
// end, and the edited level stays exactly what was last saved.
TEST(EditorEndToEnd, SigtermEndsTheGameCleanlyAndLeavesTheLevelFileWhole)
{
    GameFolder folder;
    folder.AddSet("mine", "My levels", { kColumn });
    const std::string file = folder.dir.Read("mine/level01.dat");
    const std::string rest = "mouse move " + Cell(12, 2);
    folder.dir.Write("run.script", EditedLevel(rest).text);
    const std::string shot = folder.ShotPath("sigterm-edited.png");
    const pid_t pid = Spawn({ folder.dir / "zonderik", "--script", folder.dir / "run.script", "--shot", "90:" + shot },
        { "ZONDERIK_HOME=" + folder.dir.Path(), "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
            "ZONDERIK_PLATFORM=sdl", kNoSystemLeaks });
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(shot) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(shot)) << "the edit was not reached";
    // Whatever the start wrote goes: the file found afterwards is the end's.
    fs::remove(folder.dir / "config.dat");
    ::kill(pid, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    const auto exitDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < exitDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0)
        Stop(pid, SIGKILL);
    ASSERT_EQ(ended, pid) << "SIGTERM did not end the game";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(folder.dir.Read("mine/level01.dat"), file);
    EXPECT_TRUE(folder.dir.Exists("config.dat"));
    for (const auto& entry : fs::directory_iterator(folder.dir / "mine"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A red block walled in: nothing can reach it.
const char* const kWalledIn = R"(colour red
grid
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. ## ## ## .. .. .. .. .. ..
.. .. .. .. .. .. .. ## Br ## .. .. .. .. .. ..
.. .. .. .. .. .. .. ## ## ## .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
)";

TEST(EditorEndToEnd, CheckFindsTheColumnSolvableAndPlaysItsSolutionButNotTheWalledInBlock)
{
    GameFolder folder;
    folder.SetDifficulty(0); // the pictures show the 3 lives of the hardest difficulty
    folder.AddSet("mine", "My levels", { kColumn, kWalledIn });
    const std::string rest = "mouse move " + Cell(13, 9);
    Script s = EditFirstLevel();
    s.At(55, rest);
    // The search runs on its own thread while the game goes on (in a scripted run each
    // update lends it a millisecond): the results are looked at a thousand updates later.
    s.At(60, "key press F6");
    s.Click(1100, "210 274"); // Solution: plays it on the board
    s.At(1110, rest);
    // Level 2: no solution.
    s.Click(1900, kNextLevel).At(1905, rest).At(1910, "key press F6").Click(2900, "430 274");
    // The count of states depends on the solver's tuning: it is left out of the pictures.
    const std::vector<PixelRect> count = { { 160, 214, 480, 238 } };
    const std::vector<Shot> shots = {
        { 1090, "check-solvable.png" },
        { 1200, "check-solution-playing.png" },
        { 1890, "check-solution-done.png" },
        { 2890, "check-unsolvable.png" },
        { 2910, "check-closed.png" },
    };
    ASSERT_EQ(folder.Run(s.text, shots, 2915), 0) << folder.Log();
    ExpectReference(folder, "check-solvable.png", count);
    ExpectReference(folder, "check-solution-playing.png");
    ExpectReference(folder, "check-solution-done.png");
    ExpectReference(folder, "check-unsolvable.png", count);
    ExpectReference(folder, "check-closed.png");
}

} // namespace
