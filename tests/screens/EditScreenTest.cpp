// The level editor and the level selection's edit mode in one process: the game object on the headless backend.
#include "EditorFixture.h"
#include "files/TextTable.h"
#include "game/LevelSet.h"
#include "game/SetInfo.h"
#include "game/SetProofs.h"
#include "game/Simulation.h"
#include "gui/Edit.h"
#include "gui/TreeCtrl.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "platform/PlatformEvent.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/CommunityText.h"
#include "screens/MainMenuScreen.h"
#include "screens/PublishDialog.h"
#include "screens/TestPlayScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A red block walled in at the bottom right: nothing can reach it.
const char* const kWalledIn = R"(colour red
grid
@@ .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. ## ## ##
.. .. .. .. .. .. .. .. .. .. .. .. .. ## Br ##
)";

// Thirty blocks in three colours, pushable blocks and four enemies: a search of some
// tens of thousands of states.
const char* const kBusy = R"(colour red
grid
@@ .. Bg .. Bb .. Br .. Bg .. Bb .. Br .. Bg ..
.. Pr .. Pg .. Pb .. Pr .. Pg .. Pb .. Pr .. Cg
Bb .. E> .. .. Bg .. .. Br .. .. E< .. Bb .. ..
.. Pg .. Pb .. Pr .. Pg .. Pb .. Pr .. Pg .. Cb
Br .. Bg .. Bb .. Br .. Bg .. Bb .. Br .. Bg ..
.. Pb .. Pr .. Pg .. Pb .. Pr .. Pg .. Pb .. Cr
Bg .. E> .. .. Bb .. .. Bg .. .. E< .. Br .. ..
.. Pr .. Pg .. Pb .. Pr .. Pg .. Pb .. Pr .. ..
Bb .. Br .. Bg .. Bb .. Br .. Bg .. Bb .. Br ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
Cr .. Cg .. Cb .. .. .. .. .. .. .. .. .. .. ..
)";

// Clicking the main menu's Editor button should open the level selection in edit mode. In that
// mode, selecting a row updates the progress record straight away, and Edit then opens that level
// in the editor.
TEST_F(EditorTest, MainMenuEditorButtonOpensTheLevelSelectionInEditMode)
{
    Click(MainMenuScreen::kEditor);
    auto* screen = Top<ChooseLevelScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetMode(), ChooseLevelScreen::Mode::Edit);
    // The cast gives null if the component with this id is not a tree, and the ASSERT stops the
    // test before the pointer is used.
    auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    ASSERT_NE(tree, nullptr);
    // Only the player's own sets, none of the built-in ones.
    ASSERT_EQ(tree->GetNodeCount(), 4);
    TreeNode* mine = tree->FindByText("mine");
    ASSERT_NE(mine, nullptr);
    tree->Expand(mine);
    // Children are indexed from zero, so index 1 is level 2. Selecting the row alone sets the
    // progress set and level, which is checked before Edit is clicked.
    tree->SelectNode(mine->children[1].get());
    EXPECT_EQ(app().Progress().set, "mine");
    EXPECT_EQ(app().Progress().level, 2);
    Click(ChooseLevelScreen::kEdit);
    ASSERT_NE(Top<EditScreen>(), nullptr);
    // The message "two" shows that the editor loaded the selected level and not some other one.
    EXPECT_EQ(Level().Message(), "two");
}

// A drag paints every cell the pointer crosses, even between widely spaced move events, and the
// right button picks up the block under the pointer.
TEST_F(EditorTest, StrokesPaintEveryCellAlongTheWayAndRightPicks)
{
    EditScreen* editor = OpenEditor(1);
    ASSERT_NE(editor, nullptr);
    PickBlock(CELL_WALL);
    // From column 1 to column 6 of row 1 in one move: the cells between are painted too.
    Stroke({ { 50, 50 }, { 250, 50 } });
    // The points map to cells at 40 pixels each, as these checks bear out. (50, 50) falls in
    // column 1 and (250, 50) in column 6, so columns 1 to 6 of row 1 are painted.
    for (int x = 1; x <= 6; ++x)
        EXPECT_EQ(ThePlayfield().CellAt(x, 1), CELL_WALL) << x;
    // Column 7 stays empty: the line stops at the stroke's last point.
    EXPECT_EQ(ThePlayfield().CellAt(7, 1), 0);
    // The whole stroke is one undo step, although it painted six cells.
    EXPECT_EQ(editor->History().UndoCount(), 1u);
    Send(MsgRightDown, EditScreen::kPanel, 330, 250); // the green block at (8, 6)
    // A right press changes the brush to the picked block, and it paints nothing.
    EXPECT_EQ(editor->Block(), ColouredBlock(COL_GREEN));
    auto* list = dynamic_cast<ListBox*>(GuiManager::Instance().FindById(EditScreen::kPaletteList));
    // The palette list's selection uses the same block value as the brush, so the list follows the
    // pick.
    EXPECT_EQ(list->GetSelection(), ColouredBlock(COL_GREEN));
}

// Pointer input in the bar below the playfield must not paint, pick or mark the level as changed.
TEST_F(EditorTest, PaintingInTheBottomBarChangesNothing)
{
    EditScreen* editor = OpenEditor(1);
    // A full copy of the level, compared whole afterwards, so a change to any cell or field would
    // show.
    const LevelRecord before = Level();
    PickBlock(CELL_WALL);
    // With 40-pixel rows, y 440 to 479 lies below row 10, which ends at y 439. The stroke is
    // therefore entirely in the bar.
    Stroke({ { 100, 440 }, { 300, 479 } });
    // A right press in the bar picks nothing, so the brush is still the wall.
    Send(MsgRightDown, EditScreen::kPanel, 100, 460);
    EXPECT_EQ(editor->Block(), CELL_WALL);
    EXPECT_EQ(Level(), before);
    // Nothing was painted, so no undo step was recorded and the dirty mark stays off.
    EXPECT_EQ(editor->History().UndoCount(), 0u);
    EXPECT_FALSE(editor->Dirty());
    // Out into the bar and back in elsewhere: the two ends are not joined.
    Stroke({ { 20, 420 }, { 20, 450 }, { 620, 420 } });
    // The first and last points lie in row 10 (y 420), in columns 0 and 15 (x 20 and x 620), and
    // each paints its own cell.
    EXPECT_EQ(ThePlayfield().CellAt(0, 10), CELL_WALL);
    EXPECT_EQ(ThePlayfield().CellAt(15, 10), CELL_WALL);
    // The cells between stay empty, because the part of the stroke that passed through the bar
    // broke the line.
    for (int x = 1; x < 15; ++x)
        EXPECT_EQ(ThePlayfield().CellAt(x, 10), 0) << x;
}

// One row of the parameterised table: an action tried on an unsaved edit, the button that answers
// the question, and what should follow.
struct AskCase {
    const char* what;
    int action; // the button (or 1: Escape)
    int32_t answer; // the dialog's button
    bool leaves; // the action went ahead
    int levelAfter; // 0: the main menu
};

// Combines the editor fixture with a gtest parameter, so each AskCase runs on a fresh editor.
class AskBeforeLosingTest : public EditorTest, public ::testing::WithParamInterface<AskCase> { };

TEST_P(AskBeforeLosingTest, UnsavedChangesAskAndCancelKeepsTheEdit)
{
    const AskCase& c = GetParam();
    // Level 2 is used so that both a previous level (1) and a next level (3) exist.
    EditScreen* editor = OpenEditor(2);
    // The file bytes before the edit, used to prove that Cancel and Discard write nothing.
    const std::string before = LevelBytes("mine", 2);
    PickBlock(CELL_WALL);
    // A single click paints one cell, which is enough to make the editor dirty.
    Stroke({ { 5, 5 } });
    const LevelRecord edited = Level();
    ASSERT_TRUE(editor->Dirty());
    if (c.action == 1)
        PressKey(KEY_ESCAPE);
    else
        Click(c.action);
    // The question must come before the action takes effect: the same editor is still on top and
    // the level number is still 2.
    ASSERT_TRUE(Exists(EditScreen::kAskDialog)) << "no question";
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(app().Progress().level, 2);
    Click(c.answer);
    // Cancel keeps everything: the same editor, the edited cells, the dirty mark and the untouched
    // file.
    if (!c.leaves) {
        ASSERT_EQ(Top<EditScreen>(), editor);
        EXPECT_EQ(Level(), edited);
        EXPECT_TRUE(editor->Dirty());
        EXPECT_EQ(LevelBytes("mine", 2), before);
        // A paint pass runs before checking that the dialog is gone, as the other tests in this
        // file do after a dialog closes.
        Paint();
        EXPECT_FALSE(Exists(EditScreen::kAskDialog));
        return;
    }
    // Only Save writes the file, and it writes exactly the edited record's bytes. Discard leaves
    // the earlier bytes. For example, previous_save writes the edit and then moves to level 1.
    const bool saved = c.answer == EditScreen::kAskSave;
    EXPECT_EQ(LevelBytes("mine", 2), saved ? LevelRecordBytes(edited) : before);
    // levelAfter 0 stands for Back and Escape, which leave for the main menu.
    if (c.levelAfter == 0) {
        EXPECT_NE(Top<MainMenuScreen>(), nullptr);
        return;
    }
    // Previous, next and reload keep the same editor object and load the target level from its
    // file. The level is therefore clean, with an empty undo history, even in reload_discard,
    // which returns to level 2.
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(app().Progress().level, c.levelAfter);
    EXPECT_FALSE(editor->Dirty());
    EXPECT_EQ(editor->History().UndoCount(), 0u);
}

// Five Cancel cases, one for each action, and five that go ahead. The name generator uses each
// case's what field as the test name, so every name must be unique and must be a valid test name.
INSTANTIATE_TEST_SUITE_P(Cases, AskBeforeLosingTest,
    ::testing::Values(AskCase { "back_cancel", EditScreen::kBack, EditScreen::kAskCancel, false, 0 },
        AskCase { "escape_cancel", 1, EditScreen::kAskCancel, false, 0 },
        AskCase { "previous_cancel", EditScreen::kPrevLevel, EditScreen::kAskCancel, false, 0 },
        AskCase { "next_cancel", EditScreen::kNextLevel, EditScreen::kAskCancel, false, 0 },
        AskCase { "reload_cancel", EditScreen::kReload, EditScreen::kAskCancel, false, 0 },
        AskCase { "back_discard", EditScreen::kBack, EditScreen::kAskDiscard, true, 0 },
        AskCase { "escape_save", 1, EditScreen::kAskSave, true, 0 },
        AskCase { "previous_save", EditScreen::kPrevLevel, EditScreen::kAskSave, true, 1 },
        AskCase { "next_discard", EditScreen::kNextLevel, EditScreen::kAskDiscard, true, 3 },
        AskCase { "reload_discard", EditScreen::kReload, EditScreen::kAskDiscard, true, 2 }),
    [](const ::testing::TestParamInfo<AskCase>& info) { return std::string(info.param.what); });

// The dirty mark compares the level with the file, not with a count of changes. Stepping the
// colour forward and back again clears it without saving.
TEST_F(EditorTest, AnUnchangedLevelIsLeftWithoutAQuestionAndTheMarkFollowsTheFile)
{
    EditScreen* editor = OpenEditor(2);
    EXPECT_FALSE(editor->Dirty());
    Click(EditScreen::kNextColour);
    EXPECT_TRUE(editor->Dirty());
    Click(EditScreen::kPrevColour); // back to what the file holds
    EXPECT_FALSE(editor->Dirty());
    // Typing changes the level's message, and the saved file later holds "changed".
    Type("changed");
    EXPECT_TRUE(editor->Dirty());
    // After a save, the saved content is the new reference, so the mark goes off.
    Click(EditScreen::kSave);
    EXPECT_FALSE(editor->Dirty());
    EXPECT_EQ(LevelRecordFromBytes(LevelBytes("mine", 2)).Message(), "changed");
    // A clean level is left at once. No question appears for Next or for Back.
    Click(EditScreen::kNextLevel);
    EXPECT_FALSE(Exists(EditScreen::kAskDialog));
    EXPECT_EQ(app().Progress().level, 3);
    Click(EditScreen::kBack);
    EXPECT_NE(Top<MainMenuScreen>(), nullptr);
}

// A failed save reports the error and keeps the level marked. Save inside the leave question fails
// the same way and keeps the editor open.
TEST_F(EditorTest, ASaveThatFailsSaysSoAndTheLevelStaysMarked)
{
    EditScreen* editor = OpenEditor(4);
    // A folder where the level file should go: the file cannot be written.
    s_user->Write("mine/level04.dat/blocker", "x");
    // A change is made first, so the level is dirty and Save has something to write.
    Click(EditScreen::kNextColour);
    Click(EditScreen::kSave);
    EXPECT_TRUE(Exists(EditScreen::kNoticeDialog));
    EXPECT_TRUE(editor->Dirty());
    Click(EditScreen::kNoticeOk);
    // Leaving asks, and Save there fails the same way: the editor stays.
    Click(EditScreen::kBack);
    ASSERT_TRUE(Exists(EditScreen::kAskDialog));
    // The save from the question fails too. The editor stays on top and shows the notice instead
    // of leaving.
    Click(EditScreen::kAskSave);
    EXPECT_EQ(Top<EditScreen>(), editor);
    EXPECT_TRUE(Exists(EditScreen::kNoticeDialog));
    fs::remove_all(*s_user / "mine/level04.dat");
}

// A level saved past the end of a set is written under its own number. The missing numbers in
// between are not filled in, and the set's level count does not grow.
TEST_F(EditorTest, SavingLevelTwelveOfAFiveLevelSetLeavesItAfterTheGap)
{
    // The set is rebuilt with five levels, whose messages are "1" to "5".
    MakeSet("mine", { "1", "2", "3", "4", "5" });
    OpenEditor(5);
    // Seven steps forward from level 5 reach level 12.
    for (int i = 0; i < 7; ++i)
        Click(EditScreen::kNextLevel);
    ASSERT_EQ(app().Progress().level, 12);
    // No file yet: an empty level.
    EXPECT_TRUE(std::all_of(std::begin(Level().cells), std::end(Level().cells), [](uint16_t c) { return c == 0; }));
    PickBlock(CELL_BALL_START);
    // One ball start is painted so the level has something to save.
    Stroke({ { 100, 100 } });
    Click(EditScreen::kSave);
    EXPECT_TRUE(s_user->Exists("mine/level12.dat"));
    // Only level12.dat is written. The file names for levels 6 to 11 stay absent.
    for (int n = 6; n <= 11; ++n)
        EXPECT_FALSE(s_user->Exists("mine/level" + std::to_string(n) + ".dat")) << n;
    // The count stays 5: level 12 lies beyond the gap and is not counted.
    EXPECT_EQ(CountLevels("mine"), 5);
    // The arrows stop at 1 and 99.
    for (int i = 0; i < 100; ++i)
        Click(EditScreen::kNextLevel);
    EXPECT_EQ(app().Progress().level, kMaxEditorLevel);
    // From 99, a hundred clicks back are more than the 98 steps to level 1, and the level stops at
    // 1.
    for (int i = 0; i < 100; ++i)
        Click(EditScreen::kPrevLevel);
    EXPECT_EQ(app().Progress().level, 1);
}

// A test play runs the unsaved edit. When it ends, the editor is back with the edit, the file and
// the dirty mark all unchanged.
TEST_F(EditorTest, TestPlayRunsTheEditAsItStandsAndReturnsWithTheEditIntact)
{
    // Earlier runs are cleared so the proof check below sees only this test's run.
    fs::remove_all(*s_user / "runs");
    EditScreen* editor = OpenEditor(1);
    // Unsaved: a third green block under the column.
    PickBlock(ColouredBlock(COL_GREEN));
    Stroke({ { 330, 330 } });
    const LevelRecord edited = Level();
    // The file bytes before the test play, to show that the play saves nothing.
    const std::string file = LevelBytes("mine", 1);
    Click(EditScreen::kTestPlay);
    auto* play = Top<TestPlayScreen>();
    ASSERT_NE(play, nullptr);
    // While the test play is on top, the editor's panel is hidden.
    EXPECT_FALSE(GuiManager::Instance().FindById(EditScreen::kPanel)->IsVisible());
    // Three blocks remain, counting the unsaved third green block, so the run was built from the
    // edit and not from the file.
    EXPECT_EQ(play->Run().Field().remaining, 3);
    // Updates run until the test play leaves the top, up to 5000. The cap ends the loop if the run
    // never finishes.
    for (int i = 0; i < 5000 && Top<TestPlayScreen>(); ++i)
        Step();
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(Level(), edited);
    EXPECT_EQ(LevelBytes("mine", 1), file);
    EXPECT_TRUE(editor->Dirty());
    EXPECT_TRUE(GuiManager::Instance().FindById(EditScreen::kPanel)->IsVisible());
    // The run completed the edit, not the saved file: it proves nothing for publishing.
    EXPECT_FALSE(FindSetProofs("mine", "tester").levels.at(0).Proven());
}

// A test play of an unchanged level that reaches the end is stored as a played run. That run
// proves the level for its set and profile.
TEST_F(EditorTest, ACompletedTestPlayIsKeptAsARunThatProvesTheSavedLevel)
{
    fs::remove_all(*s_user / "runs");
    // Level 2 is opened and left unchanged, so the run matches the saved file.
    OpenEditor(2);
    Click(EditScreen::kTestPlay);
    ASSERT_NE(Top<TestPlayScreen>(), nullptr);
    for (int i = 0; i < 5000 && Top<TestPlayScreen>(); ++i)
        Step();
    const SetProofs proofs = FindSetProofs("mine", "tester");
    // One entry per level of the set, three in all. Missing gives level numbers starting at 1,
    // while levels[1] is the entry for level 2.
    ASSERT_EQ(proofs.levels.size(), 3u);
    EXPECT_EQ(proofs.Missing(), (std::vector<int> { 1, 3 }));
    // The proof for level 2 comes from a played run, recorded with the set, the level number and
    // the profile "tester".
    EXPECT_EQ(proofs.levels[1].source, LevelProof::Source::Played);
    EXPECT_EQ(proofs.levels[1].run.set, "mine");
    EXPECT_EQ(proofs.levels[1].run.level, 2);
    EXPECT_EQ(proofs.levels[1].run.profile, "tester");
}

// The window's close button: with unsaved changes the editor holds the request and asks,
// even from under a test play, which ends; without changes it lets the window close.
TEST_F(EditorTest, ACloseRequestAsksOnlyWithUnsavedChangesAndEndsATestPlay)
{
    // With no changes, HoldClose returns false, so the window may close, and no question appears.
    EditScreen* editor = OpenEditor(1);
    EXPECT_FALSE(editor->HoldClose());
    EXPECT_FALSE(Exists(EditScreen::kAskDialog));
    PickBlock(CELL_WALL);
    Stroke({ { 5, 5 } });
    const LevelRecord edited = Level();
    const std::string file = LevelBytes("mine", 1);
    Click(EditScreen::kTestPlay);
    ASSERT_NE(Top<TestPlayScreen>(), nullptr);
    // The close request reaches the application while the test play is on top. The handler returns
    // 0, and the test play is ended.
    EXPECT_EQ(app().OnPlatformEvent(event::CloseRequested {}), 0);
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_TRUE(GuiManager::Instance().FindById(EditScreen::kPanel)->IsVisible());
    ASSERT_TRUE(Exists(EditScreen::kAskDialog));
    // The pending action records what the editor does if the question is answered with Save or
    // Discard: it quits.
    EXPECT_EQ(editor->Pending(), EditScreen::Action::Quit);
    Click(EditScreen::kAskCancel);
    Paint();
    EXPECT_FALSE(Exists(EditScreen::kAskDialog));
    // Cancel means no quit is requested, and both the edit and the file are kept.
    EXPECT_FALSE(app().QuitRequested());
    EXPECT_EQ(Level(), edited);
    EXPECT_EQ(LevelBytes("mine", 1), file);
    // Asked again while the question is open: still one question.
    EXPECT_TRUE(editor->HoldClose());
    EXPECT_TRUE(editor->HoldClose());
    EXPECT_EQ(GuiManager::Instance().GetModal(), GuiManager::Instance().FindById(EditScreen::kAskDialog));
    Click(EditScreen::kAskCancel);
    Paint();
    EXPECT_FALSE(Exists(EditScreen::kAskDialog));
}

// A test play's callback reports how the play ended: Completed, Left or Died.
TEST_F(EditorTest, TestPlayCompletesDiesOrLeavesWithEscape)
{
    OpenEditor(1);
    // end and ended are filled in by the callback passed to each TestPlayScreen.
    TestPlayScreen::End end {};
    bool ended = false;
    // Pushes a test play straight onto the screen stack for the given level, then updates until
    // the callback fires, up to 8000 times. ended is reset on each call, so one run's result
    // cannot carry into the next.
    auto run = [&](const LevelRecord& level, bool escape) {
        ended = false;
        app().Screens().Push(std::make_unique<TestPlayScreen>(app(), level, 1, [&](TestPlayScreen::End e) {
            end = e;
            ended = true;
        }));
        if (escape) {
            PressKey(KEY_ESCAPE); // the level message goes first
            PressKey(KEY_ESCAPE);
        }
        for (int i = 0; i < 8000 && !ended; ++i)
            Step();
    };
    // The column level completes with no input, so the play ends as Completed.
    run(Parse(kColumn), false);
    EXPECT_TRUE(ended);
    EXPECT_EQ(end, TestPlayScreen::End::Completed);
    // Two presses of Escape: the first dismisses the level message and the second leaves, which
    // ends the play as Left.
    run(Parse(kColumn), true);
    EXPECT_TRUE(ended);
    EXPECT_EQ(end, TestPlayScreen::End::Left);
    LevelRecord deadly = Parse(kColumn);
    // Putting a deadly cell at (8, 6) in the column level makes the run end as Died.
    deadly.cells[CellIndex(8, 6)] = CELL_DEADLY;
    run(deadly, false);
    EXPECT_TRUE(ended);
    EXPECT_EQ(end, TestPlayScreen::End::Died);
    // After the three plays end, the editor is again on top.
    EXPECT_NE(Top<EditScreen>(), nullptr);
}

// After Clear, the level has no ball start. Test play is refused with a notice and the editor
// stays, and Escape closes the notice.
TEST_F(EditorTest, TestPlayWithoutABallStartTellsSoAndStays)
{
    EditScreen* editor = OpenEditor(1);
    Click(EditScreen::kClear);
    Click(EditScreen::kTestPlay);
    EXPECT_EQ(Top<EditScreen>(), editor);
    EXPECT_TRUE(Exists(EditScreen::kNoticeDialog));
    PressKey(KEY_ESCAPE);
    Paint();
    EXPECT_FALSE(Exists(EditScreen::kNoticeDialog));
    EXPECT_EQ(Top<EditScreen>(), editor);
}

TEST_F(EditorTest, CheckShowsProgressAndCancelStopsTheSearchAtOnce)
{
    // Set by the search thread when it sees the cancel. It is atomic because the test thread reads
    // it.
    std::atomic<bool> sawCancel { false };
    // A search that never ends by itself.
    CheckSearch endless = [&sawCancel](const LevelRecord&, CheckControl& control) {
        while (!control.cancel.load()) {
            control.statesSearched.fetch_add(1000);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        sawCancel = true;
        return CheckResult();
    };
    // OpenEditor is given this search, so Check runs it instead of the solver.
    EditScreen* editor = OpenEditor(1, endless);
    Click(EditScreen::kCheck);
    ASSERT_TRUE(Exists(EditScreen::kCheckDialog));
    // The loop waits until at least 5000 states are reported, for up to 200 rounds of 2 ms. It
    // steps each round so the dialog can take in the count.
    for (int i = 0; i < 200 && editor->Checker().StatesSearched() < 5000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Step();
    }
    // One more update, so the caption shows the latest count.
    Step();
    Component* count = GuiManager::Instance().FindById(EditScreen::kCheckCount);
    EXPECT_EQ(count->GetCaption().rfind("States searched: ", 0), 0u) << count->GetCaption();
    // The count grows by 1000 at a time and is printed with thousands separators, for example
    // "States searched: 5,000", so it ends in ",000".
    EXPECT_NE(count->GetCaption().find(",000"), std::string::npos) << count->GetCaption();
    const auto start = std::chrono::steady_clock::now();
    // Close cancels the search and returns only after the search has seen the cancel, so sawCancel
    // is already true. The 500 ms bound checks that the wait is short.
    Click(EditScreen::kCheckClose);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(editor->Checker().Active());
    EXPECT_LT(took, std::chrono::milliseconds(500));
    // The verdict is Cancelled even though the search returned a default result.
    EXPECT_EQ(editor->LastCheck().verdict, CheckVerdict::Cancelled);
    Paint();
    EXPECT_FALSE(Exists(EditScreen::kCheckDialog));
}

TEST_F(EditorTest, TheSolverFindsTheColumnSolvableAndItsSolutionCompletesOnTheBoard)
{
    EditScreen* editor = OpenEditor(1);
    // CheckLevel runs the real solver on the column level. The dialog then reports a positive
    // state count and "can be completed".
    ASSERT_EQ(CheckLevel(Parse(kColumn)), CheckVerdict::Solvable);
    EXPECT_GT(editor->LastCheck().statesSearched, 0u);
    const std::string text = GuiManager::Instance().FindById(EditScreen::kCheckText)->GetCaption();
    EXPECT_NE(text.find("can be completed"), std::string::npos) << text;
    // Show plays the found solution in a test play.
    Click(EditScreen::kCheckShow);
    auto* play = Top<TestPlayScreen>();
    ASSERT_NE(play, nullptr);
    // The screen is popped at the end of the level and deleted one update later.
    for (int i = 0; i < 5000 && Top<TestPlayScreen>() == play; ++i)
        Step();
    // The loop stops as soon as the top changes, one update before the screen is deleted, so play
    // is still valid to read here. The run completed without losing a life.
    EXPECT_EQ(play->Run().Outcome(), SimOutcome::Completed);
    EXPECT_EQ(play->Run().LivesLost(), 0);
    EXPECT_EQ(Top<EditScreen>(), editor);
    // Playing the solution leaves the level in the editor unchanged.
    EXPECT_EQ(Level(), Parse(kColumn));
}

TEST_F(EditorTest, TheSolverFindsAWalledInBlockUnsolvableAndNoBallStartSaysSo)
{
    EditScreen* editor = OpenEditor(1);
    EXPECT_EQ(CheckLevel(Parse(kWalledIn)), CheckVerdict::Unsolvable);
    const std::string text = GuiManager::Instance().FindById(EditScreen::kCheckText)->GetCaption();
    EXPECT_NE(text.find("cannot be completed"), std::string::npos) << text;
    // With no solution found, the Show button is hidden.
    EXPECT_FALSE(GuiManager::Instance().FindById(EditScreen::kCheckShow)->IsVisible());
    Click(EditScreen::kCheckClose);
    Paint();
    // A default LevelRecord has no ball start, and the check reports exactly that as its verdict.
    LevelRecord empty;
    EXPECT_EQ(CheckLevel(empty), CheckVerdict::NoBallStart);
    Click(EditScreen::kCheckClose);
    Paint();
    EXPECT_FALSE(Exists(EditScreen::kCheckDialog));
    EXPECT_EQ(Top<EditScreen>(), editor);
}

TEST_F(EditorTest, CancelStopsTheSolversSearchAtOnce)
{
    EditScreen* editor = OpenEditor(1);
    // The level in the editor is replaced by the busy one, whose search is large enough to be
    // stopped while it runs.
    Level() = Parse(kBusy);
    GuiManager::Instance().FindById(EditScreen::kMessageField)->SetCaption("");
    Click(EditScreen::kCheck);
    // Wait until the search is under way (its first progress figure).
    for (int i = 0; i < 5000 && editor->Checker().StatesSearched() == 0 && !editor->Checker().Finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // If the search finished before it could be cancelled, the test cannot show the cancel working
    // and stops here.
    ASSERT_FALSE(editor->Checker().Finished()) << "the search ended before it could be cancelled";
    const auto start = std::chrono::steady_clock::now();
    Click(EditScreen::kCheckClose);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(editor->Checker().Active());
    EXPECT_EQ(editor->LastCheck().verdict, CheckVerdict::Cancelled);
    // The real solver must also stop within 100 ms of Close.
    EXPECT_LT(took, std::chrono::milliseconds(100));
    // The check can run again afterwards, to its end.
    Paint();
    // After a cancel, a new check runs to its end and finds the level solvable.
    EXPECT_EQ(CheckLevel(Parse(kBusy)), CheckVerdict::Solvable);
}

TEST_F(EditorTest, ASolvableCheckPlaysItsSolutionBack)
{
    // The search here just hands back "no keys": the column breaks by itself.
    CheckSearch found = [](const LevelRecord&, CheckControl& control) {
        // The progress figure and the result both hold 1234, which the dialog shows as "1,234".
        control.statesSearched = 1234;
        CheckResult result;
        result.verdict = CheckVerdict::Solvable;
        result.statesSearched = 1234;
        result.solution.Append(SIM_SPACE, 1);
        return result;
    };
    EditScreen* editor = OpenEditor(1, found);
    Click(EditScreen::kCheck);
    // Waits while the check is active, for up to 500 rounds of 1 ms, stepping so the result
    // reaches the editor.
    for (int i = 0; i < 500 && editor->Checker().Active(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Step();
    }
    ASSERT_EQ(editor->LastCheck().verdict, CheckVerdict::Solvable);
    Component* show = GuiManager::Instance().FindById(EditScreen::kCheckShow);
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->IsVisible());
    EXPECT_EQ(GuiManager::Instance().FindById(EditScreen::kCheckCount)->GetCaption(), "States searched: 1,234");
    const LevelRecord before = Level();
    Click(EditScreen::kCheckShow);
    auto* play = Top<TestPlayScreen>();
    ASSERT_NE(play, nullptr);
    // The test play is driven by the found solution, not by player input.
    EXPECT_TRUE(play->PlayingBack());
    for (int i = 0; i < 5000 && Top<TestPlayScreen>(); ++i)
        Step();
    EXPECT_EQ(Top<EditScreen>(), editor);
    // Playing the solution back leaves the level unchanged.
    EXPECT_EQ(Level(), before);
}

// ---- the level selection's edit mode ----

class SetCommandsTest : public EditorTest {
protected:
    // A second set "other" with one level "x" is rebuilt before each test, so move tests can show
    // that other sets are left alone. The level selection is then opened in edit mode.
    void SetUp() override
    {
        EditorTest::SetUp();
        fs::remove_all(*s_user / "other");
        MakeSet("other", { "x" });
        Click(MainMenuScreen::kEditor);
        ASSERT_NE(Top<ChooseLevelScreen>(), nullptr);
    }
    static GfxTreeCtrl& Tree()
    {
        return *dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    }
    // Finds a set's row by its shown name, giving null if the set is not listed.
    static TreeNode* Set(const std::string& name) { return Tree().FindByText(name); }
    // Unfolds the set and selects its level n.
    static void SelectLevel(const std::string& set, int n)
    {
        TreeNode* node = Set(set);
        ASSERT_NE(node, nullptr);
        Tree().Expand(node);
        ASSERT_GE(node->children.size(), static_cast<size_t>(n));
        Tree().SelectNode(node->children[static_cast<size_t>(n) - 1].get());
    }
    // Loads each level of the set from its file and collects the level messages in file order. The
    // tests use these messages to tell levels apart.
    static std::vector<std::string> Tags(const std::string& set)
    {
        std::vector<std::string> tags;
        for (int n = 1; n <= CountLevels(set); ++n) {
            Playfield field;
            EXPECT_TRUE(field.LoadLevel(set, n)) << set << " level " << n;
            tags.push_back(field.level.Message());
        }
        return tags;
    }
    // Each row's text with the low byte of its value, so "Level 2=2" means that row 2 carries
    // level number 2. The list is empty when the set is not listed.
    static std::vector<std::string> Labels(const std::string& set)
    {
        std::vector<std::string> labels;
        if (TreeNode* node = Set(set))
            for (const auto& child : node->children)
                labels.push_back(child->text + "=" + std::to_string(child->value & 0xFF));
        return labels;
    }
    using Strings = std::vector<std::string>;
};

// One name typed into the new-set dialog, with whether the set is created and whether the dialog
// stays open.
struct NewSetCase {
    const char* what;
    const char* name;
    bool created;
    bool staysOpen; // with a message saying why
};

// Runs each NewSetCase on a fresh level selection in edit mode.
class NewSetTest : public SetCommandsTest, public ::testing::WithParamInterface<NewSetCase> { };

TEST_P(NewSetTest, CreatesOrExplainsWhyNot)
{
    const NewSetCase& c = GetParam();
    Click(ChooseLevelScreen::kNewSet);
    ASSERT_TRUE(Exists(ChooseLevelScreen::kNewSetDialog));
    GuiManager& gui = GuiManager::Instance();
    gui.FindById(ChooseLevelScreen::kNameField)->SetCaption(c.name);
    gui.FindById(ChooseLevelScreen::kTextField)->SetCaption("Made by the test");
    // The row count before confirming, to show that a refused name adds no row.
    const int32_t setsBefore = Tree().GetNodeCount();
    Click(ChooseLevelScreen::kOkButton);
    Paint();
    // The dialog stays open only on a refusal. A fresh name and an empty name both close it.
    EXPECT_EQ(Exists(ChooseLevelScreen::kNewSetDialog), c.staysOpen);
    if (c.staysOpen) {
        EXPECT_NE(gui.FindById(ChooseLevelScreen::kNameMessage)->GetCaption(), "");
    }
    // An empty name gives '\0' here, so only names that begin with '@' are checked against the
    // community refusal text.
    if (c.name[0] == '@') { // said as such, not as a name that cannot be made
        EXPECT_EQ(gui.FindById(ChooseLevelScreen::kNameMessage)->GetCaption(),
            TextTableStore::Instance().Find("Community").Get(kCommunityMarkRefusal));
    }
    // When a case creates nothing, both sides are false whatever exists, so this check binds only
    // the created cases.
    EXPECT_EQ(s_user->Exists(std::string(c.name) + "/setinfo.dat") && c.created, c.created);
    if (c.created) {
        // In the user folder, not in the (installed) program folder.
        EXPECT_FALSE(s_dir->Exists(c.name));
        SetInfo info;
        ASSERT_TRUE(ReadSetInfo(c.name, info));
        EXPECT_EQ(info.text, "Made by the test");
        // Listed at once, unfolded, with its empty level 1.
        EXPECT_EQ(Labels(c.name), Strings { "Level 1=1" });
        EXPECT_FALSE(Tree().IsCollapsed(Set(c.name)));
        fs::remove_all(*s_user / c.name);
    } else {
        EXPECT_EQ(Tree().GetNodeCount(), setsBefore);
    }
    // In every case, the existing set keeps its three levels in order.
    EXPECT_EQ(Tags("mine"), (Strings { "one", "two", "three" }));
}

// The refused names include an existing folder, the same name in other letter case, a built-in
// set's name, a path separator, a parent reference and a leading dot.
INSTANTIATE_TEST_SUITE_P(Names, NewSetTest,
    ::testing::Values(NewSetCase { "fresh_name", "fresh", true, false },
        // An empty name is taken as a change of mind.
        NewSetCase { "empty_name", "", false, false }, NewSetCase { "existing_folder", "mine", false, true },
        NewSetCase { "existing_folder_other_case", "MINE", false, true },
        NewSetCase { "built_in_name", "Easy", false, true }, NewSetCase { "separator", "a/b", false, true },
        NewSetCase { "parent", "..", false, true }, NewSetCase { "hidden", ".x", false, true },
        // "@..." names the community's downloaded sets.
        NewSetCase { "community_mark", "@12", false, true }),
    [](const ::testing::TestParamInfo<NewSetCase>& info) { return std::string(info.param.what); });

TEST_F(SetCommandsTest, NewSetStartsWithAnEmptyDescriptionAndEnterConfirms)
{
    GuiManager& gui = GuiManager::Instance();
    // Runs twice, pressing Enter with the focus first in the name field and then in the
    // description field. Both presses confirm. The description also starts empty each time.
    for (const int32_t field : { ChooseLevelScreen::kNameField, ChooseLevelScreen::kTextField }) {
        Click(ChooseLevelScreen::kNewSet);
        Paint();
        ASSERT_TRUE(Exists(ChooseLevelScreen::kNewSetDialog));
        EXPECT_EQ(gui.FindById(ChooseLevelScreen::kTextField)->GetCaption(), "");
        // The field under test uses the application's field font.
        EXPECT_EQ(gui.FindById(field)->GetFont(), app().FieldFont());
        gui.FindById(ChooseLevelScreen::kNameField)->SetCaption("typed");
        gui.FocusOn(gui.FindById(field), false);
        PressKey(KEY_ENTER);
        Paint();
        EXPECT_FALSE(Exists(ChooseLevelScreen::kNewSetDialog)) << field;
        EXPECT_TRUE(s_user->Exists("typed/setinfo.dat")) << field;
        fs::remove_all(*s_user / "typed");
    }
}

// A refused name's message is shown inside the dialog frame, at least 2 pixels from its edges, and
// no lower than the top of the OK button.
TEST_F(SetCommandsTest, ARefusalIsToldInsideTheNewSetDialog)
{
    Click(ChooseLevelScreen::kNewSet);
    GuiManager& gui = GuiManager::Instance();
    gui.FindById(ChooseLevelScreen::kNameField)->SetCaption("a/b");
    PressKey(KEY_ENTER);
    Paint();
    ASSERT_TRUE(Exists(ChooseLevelScreen::kNewSetDialog));
    Component* message = gui.FindById(ChooseLevelScreen::kNameMessage);
    ASSERT_NE(message->GetCaption(), "");
    const GuiRect dialog = gui.FindById(ChooseLevelScreen::kNewSetDialog)->GetAbsoluteRect();
    const GuiRect line = message->GetAbsoluteRect();
    // Within the frame, and clear of the buttons below it.
    EXPECT_GE(line.left, dialog.left + 2);
    EXPECT_LE(line.right, dialog.right - 2);
    EXPECT_LE(line.bottom, dialog.bottom - 2);
    EXPECT_LE(line.bottom, gui.FindById(ChooseLevelScreen::kOkButton)->GetAbsoluteRect().top);
    Click(ChooseLevelScreen::kCancelButton);
}

// Cancel closes the new-set dialog, and Escape closes the delete question without deleting
// anything.
TEST_F(SetCommandsTest, CancelAndEscapeCloseTheDialogs)
{
    Click(ChooseLevelScreen::kNewSet);
    Click(ChooseLevelScreen::kCancelButton);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kNewSetDialog));
    SelectLevel("mine", 1);
    Click(ChooseLevelScreen::kDelete);
    ASSERT_TRUE(Exists(ChooseLevelScreen::kDeleteDialog));
    PressKey(KEY_ESCAPE);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kDeleteDialog));
    EXPECT_NE(Top<ChooseLevelScreen>(), nullptr);
    EXPECT_EQ(Tags("mine"), (Strings { "one", "two", "three" }));
}

// Publish is hidden until a level of a set with levels is selected. Its dialog starts with the
// set's name, with the focus in the name field.
TEST_F(SetCommandsTest, PublishIsOfferedForASetWithLevelsAndEscapeClosesItsDialog)
{
    Paint();
    EXPECT_FALSE(GuiManager::Instance().FindById(ChooseLevelScreen::kPublish)->IsVisible());
    SelectLevel("mine", 2);
    ASSERT_TRUE(GuiManager::Instance().FindById(ChooseLevelScreen::kPublish)->IsVisible());
    Click(ChooseLevelScreen::kPublish);
    Paint();
    ASSERT_TRUE(Exists(PublishDialog::kDialog));
    EXPECT_EQ(GuiManager::Instance().FindById(PublishDialog::kNameField)->GetCaption(), "mine");
    // Typing goes into the name; Tab reaches the next field.
    EXPECT_TRUE(GuiManager::Instance().FindById(PublishDialog::kNameField)->HasFocus());
    PressKey(KEY_TAB);
    EXPECT_TRUE(GuiManager::Instance().FindById(PublishDialog::kTextField)->HasFocus());
    PressKey(KEY_ESCAPE);
    Paint();
    EXPECT_FALSE(Exists(PublishDialog::kDialog));
    EXPECT_NE(Top<ChooseLevelScreen>(), nullptr);
}

// One move: the selected level, the button pressed, the level order afterwards, and the row that
// is selected afterwards.
struct MoveCase {
    const char* what;
    int selected;
    int32_t button; // ChooseLevelScreen::kMoveUp or kMoveDown
    std::vector<std::string> after;
    int selectedAfter;
};

class MoveLevelTest : public SetCommandsTest, public ::testing::WithParamInterface<MoveCase> { };

// Moving a level swaps the two level files. The rows keep their numbers, and the selection and the
// progress record move with the level.
TEST_P(MoveLevelTest, TradesFilesAndTheSelectionFollows)
{
    const MoveCase& c = GetParam();
    SelectLevel("mine", c.selected);
    Click(c.button);
    EXPECT_EQ(Tags("mine"), c.after);
    EXPECT_EQ(Tags("other"), Strings { "x" });
    EXPECT_EQ(Tree().GetSelected(), Set("mine")->children[static_cast<size_t>(c.selectedAfter) - 1].get());
    // The rows keep their numbers.
    EXPECT_EQ(Labels("mine"), (Strings { "Level 1=1", "Level 2=2", "Level 3=3" }));
    EXPECT_EQ(app().Progress().level, c.selectedAfter);
}

// The first level moved up and the last level moved down change nothing and keep their rows.
INSTANTIATE_TEST_SUITE_P(Cases, MoveLevelTest,
    ::testing::Values(MoveCase { "first_up", 1, ChooseLevelScreen::kMoveUp, { "one", "two", "three" }, 1 },
        MoveCase { "last_down", 3, ChooseLevelScreen::kMoveDown, { "one", "two", "three" }, 3 },
        MoveCase { "last_up", 3, ChooseLevelScreen::kMoveUp, { "one", "three", "two" }, 2 },
        MoveCase { "first_down", 1, ChooseLevelScreen::kMoveDown, { "two", "one", "three" }, 2 }),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.what); });

// The move works through a scratch file in the set. A folder in the way makes the move fail with a
// notice and leaves the order unchanged.
TEST_F(SetCommandsTest, AMoveThatFailsSaysSoAndChangesNothing)
{
    // A folder in the way of the scratch name.
    s_user->Write("mine/level.tmp/blocker", "x");
    SelectLevel("mine", 2);
    Click(ChooseLevelScreen::kMoveUp);
    EXPECT_TRUE(Exists(ChooseLevelScreen::kNoticeDialog));
    EXPECT_EQ(Tags("mine"), (Strings { "one", "two", "three" }));
    PressKey(KEY_ESCAPE);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kNoticeDialog));
    EXPECT_NE(Top<ChooseLevelScreen>(), nullptr);
    fs::remove_all(*s_user / "mine/level.tmp");
}

// One deletion: the set's starting levels, the level number to delete, and the remaining levels in
// order.
struct DeleteCase {
    const char* what;
    std::vector<std::string> levels;
    int victim;
    std::vector<std::string> after;
};

class DeleteLevelTest : public SetCommandsTest, public ::testing::WithParamInterface<DeleteCase> { };

TEST_P(DeleteLevelTest, AsksThenRenumbersWithoutAGap)
{
    const DeleteCase& c = GetParam();
    // The set is rebuilt from the case's levels. Leaving and reopening the selection makes the
    // list show the new set.
    fs::remove_all(*s_user / "mine");
    MakeSet("mine", c.levels);
    Click(ChooseLevelScreen::kBack);
    Click(MainMenuScreen::kEditor);
    SelectLevel("mine", c.victim);
    Click(ChooseLevelScreen::kDelete);
    ASSERT_TRUE(Exists(ChooseLevelScreen::kDeleteDialog));
    Click(ChooseLevelScreen::kOkButton);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kDeleteDialog));
    EXPECT_EQ(Tags("mine"), c.after);
    // The highest-numbered file is gone, and file numbers have two digits. For example, three
    // levels means that "mine/level03.dat" no longer exists.
    EXPECT_FALSE(s_user->Exists(
        "mine/level" + std::string(c.levels.size() < 10 ? "0" : "") + std::to_string(c.levels.size()) + ".dat"));
    Strings labels;
    for (size_t i = 1; i <= c.after.size(); ++i)
        labels.push_back("Level " + std::to_string(i) + "=" + std::to_string(i));
    EXPECT_EQ(Labels("mine"), labels);
    // The set stays listed even without a level.
    EXPECT_NE(Set("mine"), nullptr);
    // The selection is on the level that took the deleted one's place, if any.
    TreeNode* selected = Tree().GetSelected();
    // If the deleted row number still exists, it is selected and holds the next level. For
    // example, deleting level 2 of a, b, c leaves c in row 2.
    if (static_cast<size_t>(c.victim) <= c.after.size()) {
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->text, "Level " + std::to_string(c.victim));
        EXPECT_EQ(Level().Message(), c.after[static_cast<size_t>(c.victim) - 1]);
    } else {
        // Otherwise no level row is selected: either nothing is, or only a set row, which has no
        // parent. Edit is then hidden.
        EXPECT_TRUE(selected == nullptr || Tree().GetParent(selected) == nullptr);
        EXPECT_FALSE(GuiManager::Instance().FindById(ChooseLevelScreen::kEdit)->IsVisible());
    }
}

// Deletes the first, the middle, the last, and the only level of a set.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteLevelTest,
    ::testing::Values(DeleteCase { "first", { "a", "b", "c" }, 1, { "b", "c" } },
        DeleteCase { "middle", { "a", "b", "c" }, 2, { "a", "c" } },
        DeleteCase { "last", { "a", "b", "c" }, 3, { "a", "b" } }, DeleteCase { "only", { "a" }, 1, {} }),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.what); });

} // namespace
