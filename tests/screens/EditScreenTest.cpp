// The level editor and the level selection's edit mode in one process: the game object on the headless backend.
#include "screens/EditScreen.h"
#include "ScratchDir.h"
#include "app/GameApp.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/LevelSet.h"
#include "game/LevelText.h"
#include "game/Playfield.h"
#include "game/SetInfo.h"
#include "game/Simulation.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "gui/ListBox.h"
#include "gui/TreeCtrl.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "platform/PlatformEvent.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/TestPlayScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The green ball falls on a column of green blocks and breaks them one by one: complete
// without a key.
const char* const kColumn = R"(colour green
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
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
)";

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

LevelRecord Parse(const char* text)
{
    LevelRecord record;
    std::string error;
    EXPECT_TRUE(ParseLevelText(text, record, error)) << error;
    return record;
}

LevelRecord Tagged(const std::string& tag)
{
    LevelRecord record = Parse(kColumn);
    record.SetMessage(tag);
    return record;
}

// The program folder holds the generated data; the user folder, apart from it, the sets.
class EditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PlatformSelect("null");
        PlatformResetInjection();
        PlatformUseVirtualClock(true, 0);
        s_program = new ScratchDir;
        s_user = new ScratchDir;
        for (const char* sub : { "gfx", "sfx", "data" })
            fs::create_directory_symlink(fs::path(ZK_GAME_DIR) / sub, *s_program / sub);
        VariableStore config;
        config.SetString("LastProfile", "tester");
        config.SetInt("ProfileCount", 1);
        config.Save(*s_user / "config.dat");
        SetProgramFolder(s_program->Path());
        SetUserFolder(s_user->Path());
        s_app = new CGameApp;
        ASSERT_TRUE(s_app->Init());
    }
    static void TearDownTestSuite()
    {
        s_app->Exit();
        s_app->Shutdown();
        delete s_app;
        s_app = nullptr;
        PlatformSetEventHandler(nullptr);
        PlatformQuit();
        PlatformUseVirtualClock(false);
        SetProgramFolder("");
        SetUserFolder("");
        delete s_program;
        delete s_user;
    }
    void SetUp() override
    {
        fs::remove_all(*s_user / "mine");
        MakeSet("mine", { "one", "two", "three" });
        app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
        Paint();
    }

    static void MakeSet(const std::string& set, const std::vector<std::string>& tags)
    {
        s_user->Write(set + "/setinfo.dat", "");
        for (size_t i = 0; i < tags.size(); ++i)
            ASSERT_TRUE(Playfield::SaveLevel(set, static_cast<int>(i + 1), Tagged(tags[i])));
    }
    static std::string LevelBytes(const std::string& set, int n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.dat", n);
        return s_user->Read(set + name);
    }
    // Opens the editor on level n of the set, with a search of the test's choice.
    static EditScreen* OpenEditor(int n, CheckSearch search = LevelChecker::DefaultSearch())
    {
        app().Progress().set = "mine";
        app().Progress().level = static_cast<uint16_t>(n);
        app().Screens().ChangeScreen(std::make_unique<EditScreen>(app(), std::move(search)));
        Paint();
        return Top<EditScreen>();
    }

    static CGameApp& app() { return *s_app; }
    static void Paint() { app().Render(app().GetPage()); }
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            GetInputSystem().Poll();
            app().Step();
        }
    }
    static void PressKey(int code)
    {
        PlatformInjectKey(code, true);
        Step();
        PlatformInjectKey(code, false);
        Step();
    }
    static void Send(int32_t msg, int32_t id, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0)
    {
        GuiMessage message;
        message.msg = msg;
        message.id = id;
        message.p1 = p1;
        message.p2 = p2;
        message.p3 = p3;
        GuiManager::Instance().Notify(&message);
    }
    static void Click(int32_t id) { Send(MsgButtonClicked, id); }
    // A stroke with the left button through the given page points.
    static void Stroke(std::initializer_list<std::pair<int, int>> points)
    {
        bool first = true;
        for (const auto& [x, y] : points) {
            Send(first ? MsgLeftDown : MsgMouseMove, EditScreen::kPanel, x, y, GuiButtonLeft);
            first = false;
        }
        Send(MsgLeftUp, EditScreen::kPanel, 0, 0, 0);
    }
    static void PickBlock(uint16_t code)
    {
        auto* list = dynamic_cast<ListBox*>(GuiManager::Instance().FindById(EditScreen::kPaletteList));
        ASSERT_NE(list, nullptr);
        list->SetSelection(code);
        ASSERT_EQ(Top<EditScreen>()->Block(), code);
    }
    static void Type(const std::string& text)
    {
        Component* field = GuiManager::Instance().FindById(EditScreen::kMessageField);
        ASSERT_NE(field, nullptr);
        field->SetCaption(text);
        Send(MsgEditChanged, EditScreen::kMessageField);
    }
    static bool Exists(int32_t id) { return GuiManager::Instance().FindById(id) != nullptr; }
    static LevelRecord& Level() { return ThePlayfield().level; }
    template <class T> static T* Top() { return dynamic_cast<T*>(app().Screens().Top()); }
    // Runs the check on the level in the editor and waits (at most a minute) for its end.
    static CheckVerdict CheckLevel(const LevelRecord& level)
    {
        Level() = level;
        GuiManager::Instance().FindById(EditScreen::kMessageField)->SetCaption(level.Message());
        EditScreen* editor = Top<EditScreen>();
        Click(EditScreen::kCheck);
        for (int i = 0; i < 60000 && editor->Checker().Active(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return editor->LastCheck().verdict;
    }

    static ScratchDir* s_program;
    static ScratchDir* s_user;
    static CGameApp* s_app;
};

ScratchDir* EditorTest::s_program = nullptr;
ScratchDir* EditorTest::s_user = nullptr;
CGameApp* EditorTest::s_app = nullptr;

TEST_F(EditorTest, MainMenuEditorButtonOpensTheLevelSelectionInEditMode)
{
    Click(5);
    auto* screen = Top<ChooseLevelScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetMode(), ChooseLevelScreen::Mode::Edit);
    auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(2));
    ASSERT_NE(tree, nullptr);
    // Only the player's own sets, none of the built-in ones.
    ASSERT_EQ(tree->GetNodeCount(), 4);
    TreeNode* mine = tree->FindByText("mine");
    ASSERT_NE(mine, nullptr);
    tree->Expand(mine);
    tree->SelectNode(mine->children[1].get());
    EXPECT_EQ(app().Progress().set, "mine");
    EXPECT_EQ(app().Progress().level, 2);
    Click(5);
    ASSERT_NE(Top<EditScreen>(), nullptr);
    EXPECT_EQ(Level().Message(), "two");
}

TEST_F(EditorTest, StrokesPaintEveryCellAlongTheWayAndRightPicks)
{
    EditScreen* editor = OpenEditor(1);
    ASSERT_NE(editor, nullptr);
    PickBlock(CELL_WALL);
    // From column 1 to column 6 of row 1 in one move: the cells between are painted too.
    Stroke({ { 50, 50 }, { 250, 50 } });
    for (int x = 1; x <= 6; ++x)
        EXPECT_EQ(ThePlayfield().CellAt(x, 1), CELL_WALL) << x;
    EXPECT_EQ(ThePlayfield().CellAt(7, 1), 0);
    EXPECT_EQ(editor->History().UndoCount(), 1u);
    Send(MsgRightDown, EditScreen::kPanel, 330, 250); // the green block at (8, 6)
    EXPECT_EQ(editor->Block(), ColouredBlock(COL_GREEN));
    auto* list = dynamic_cast<ListBox*>(GuiManager::Instance().FindById(EditScreen::kPaletteList));
    EXPECT_EQ(list->GetSelection(), ColouredBlock(COL_GREEN));
}

TEST_F(EditorTest, PaintingInTheBottomBarChangesNothing)
{
    EditScreen* editor = OpenEditor(1);
    const LevelRecord before = Level();
    PickBlock(CELL_WALL);
    Stroke({ { 100, 440 }, { 300, 479 } });
    Send(MsgRightDown, EditScreen::kPanel, 100, 460);
    EXPECT_EQ(editor->Block(), CELL_WALL);
    EXPECT_EQ(Level(), before);
    EXPECT_EQ(editor->History().UndoCount(), 0u);
    EXPECT_FALSE(editor->Dirty());
    // Out into the bar and back in elsewhere: the two ends are not joined.
    Stroke({ { 20, 420 }, { 20, 450 }, { 620, 420 } });
    EXPECT_EQ(ThePlayfield().CellAt(0, 10), CELL_WALL);
    EXPECT_EQ(ThePlayfield().CellAt(15, 10), CELL_WALL);
    for (int x = 1; x < 15; ++x)
        EXPECT_EQ(ThePlayfield().CellAt(x, 10), 0) << x;
}

TEST_F(EditorTest, UndoAndRedoRestoreEveryStepExactly)
{
    EditScreen* editor = OpenEditor(1);
    std::vector<LevelRecord> states { Level() };
    PickBlock(CELL_WALL);
    Stroke({ { 10, 10 }, { 10, 400 } });
    states.push_back(Level());
    Click(EditScreen::kNextColour);
    states.push_back(Level());
    Type("first words");
    Type("first words and more"); // one run of typing is one step
    states.push_back(Level());
    Click(EditScreen::kClear);
    states.push_back(Level());
    PickBlock(CELL_KEY + 2);
    Stroke({ { 610, 10 } });
    states.push_back(Level());
    Click(EditScreen::kPrevColour);
    states.push_back(Level());
    Click(EditScreen::kPrevColour);
    states.push_back(Level());
    ASSERT_EQ(editor->History().UndoCount(), states.size() - 1);

    Component* field = GuiManager::Instance().FindById(EditScreen::kMessageField);
    for (size_t i = states.size() - 1; i-- > 0;) {
        if (i % 2)
            Click(EditScreen::kUndo);
        else {
            PlatformInjectKey(KEY_LCONTROL, true);
            PressKey(EditScreen::kKeyZ);
            PlatformInjectKey(KEY_LCONTROL, false);
        }
        ASSERT_EQ(Level(), states[i]) << "after undo to step " << i;
        EXPECT_EQ(field->GetCaption(), states[i].Message());
    }
    Click(EditScreen::kUndo); // nothing left: no change
    EXPECT_EQ(Level(), states[0]);
    EXPECT_FALSE(editor->Dirty());
    for (size_t i = 1; i < states.size(); ++i) {
        if (i % 2)
            Click(EditScreen::kRedo);
        else {
            PlatformInjectKey(KEY_LCONTROL, true);
            PressKey(EditScreen::kKeyY);
            PlatformInjectKey(KEY_LCONTROL, false);
        }
        ASSERT_EQ(Level(), states[i]) << "after redo to step " << i;
        EXPECT_EQ(field->GetCaption(), states[i].Message());
    }
    // A new change after an undo drops what could have been redone.
    Click(EditScreen::kUndo);
    Click(EditScreen::kNextColour);
    Click(EditScreen::kRedo);
    EXPECT_EQ(editor->History().RedoCount(), 0u);
}

TEST_F(EditorTest, KeepsMoreThanAHundredSteps)
{
    EditScreen* editor = OpenEditor(1);
    PickBlock(CELL_WALL);
    std::vector<LevelRecord> states { Level() };
    for (int i = 0; i < 150; ++i) {
        PickBlock(static_cast<uint16_t>(i % 2 ? CELL_WALL : CELL_GREY));
        Stroke({ { 40 * (i % 16) + 5, 40 * ((i / 16) % 11) + 5 } });
        states.push_back(Level());
    }
    for (int i = 0; i < 120; ++i)
        Click(EditScreen::kUndo);
    EXPECT_EQ(Level(), states[30]);
    EXPECT_GE(editor->History().UndoCount(), 30u);
}

struct AskCase {
    const char* what;
    int action; // the button (or 1: Escape)
    int32_t answer; // the dialog's button
    bool leaves; // the action went ahead
    int levelAfter; // 0: the main menu
};

class AskBeforeLosingTest : public EditorTest, public ::testing::WithParamInterface<AskCase> { };

TEST_P(AskBeforeLosingTest, UnsavedChangesAskAndCancelKeepsTheEdit)
{
    const AskCase& c = GetParam();
    EditScreen* editor = OpenEditor(2);
    const std::string before = LevelBytes("mine", 2);
    PickBlock(CELL_WALL);
    Stroke({ { 5, 5 } });
    const LevelRecord edited = Level();
    ASSERT_TRUE(editor->Dirty());
    if (c.action == 1)
        PressKey(KEY_ESCAPE);
    else
        Click(c.action);
    ASSERT_TRUE(Exists(EditScreen::kAskDialog)) << "no question";
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(app().Progress().level, 2);
    Click(c.answer);
    if (!c.leaves) {
        ASSERT_EQ(Top<EditScreen>(), editor);
        EXPECT_EQ(Level(), edited);
        EXPECT_TRUE(editor->Dirty());
        EXPECT_EQ(LevelBytes("mine", 2), before);
        Paint();
        EXPECT_FALSE(Exists(EditScreen::kAskDialog));
        return;
    }
    const bool saved = c.answer == EditScreen::kAskSave;
    EXPECT_EQ(LevelBytes("mine", 2), saved ? LevelRecordBytes(edited) : before);
    if (c.levelAfter == 0) {
        EXPECT_NE(Top<MainMenuScreen>(), nullptr);
        return;
    }
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(app().Progress().level, c.levelAfter);
    EXPECT_FALSE(editor->Dirty());
    EXPECT_EQ(editor->History().UndoCount(), 0u);
}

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

TEST_F(EditorTest, AnUnchangedLevelIsLeftWithoutAQuestionAndTheMarkFollowsTheFile)
{
    EditScreen* editor = OpenEditor(2);
    EXPECT_FALSE(editor->Dirty());
    Click(EditScreen::kNextColour);
    EXPECT_TRUE(editor->Dirty());
    Click(EditScreen::kPrevColour); // back to what the file holds
    EXPECT_FALSE(editor->Dirty());
    Type("changed");
    EXPECT_TRUE(editor->Dirty());
    Click(EditScreen::kSave);
    EXPECT_FALSE(editor->Dirty());
    EXPECT_EQ(LevelRecordFromBytes(LevelBytes("mine", 2)).Message(), "changed");
    Click(EditScreen::kNextLevel);
    EXPECT_FALSE(Exists(EditScreen::kAskDialog));
    EXPECT_EQ(app().Progress().level, 3);
    Click(EditScreen::kBack);
    EXPECT_NE(Top<MainMenuScreen>(), nullptr);
}

TEST_F(EditorTest, ASaveThatFailsSaysSoAndTheLevelStaysMarked)
{
    EditScreen* editor = OpenEditor(4);
    // A folder where the level file should go: the file cannot be written.
    s_user->Write("mine/level04.dat/blocker", "x");
    Click(EditScreen::kNextColour);
    Click(EditScreen::kSave);
    EXPECT_TRUE(Exists(EditScreen::kNoticeDialog));
    EXPECT_TRUE(editor->Dirty());
    Click(EditScreen::kNoticeOk);
    // Leaving asks, and Save there fails the same way: the editor stays.
    Click(EditScreen::kBack);
    ASSERT_TRUE(Exists(EditScreen::kAskDialog));
    Click(EditScreen::kAskSave);
    EXPECT_EQ(Top<EditScreen>(), editor);
    EXPECT_TRUE(Exists(EditScreen::kNoticeDialog));
    fs::remove_all(*s_user / "mine/level04.dat");
}

TEST_F(EditorTest, SavingLevelTwelveOfAFiveLevelSetLeavesItAfterTheGap)
{
    MakeSet("mine", { "1", "2", "3", "4", "5" });
    OpenEditor(5);
    for (int i = 0; i < 7; ++i)
        Click(EditScreen::kNextLevel);
    ASSERT_EQ(app().Progress().level, 12);
    // No file yet: an empty level.
    EXPECT_TRUE(std::all_of(std::begin(Level().cells), std::end(Level().cells), [](uint16_t c) { return c == 0; }));
    PickBlock(CELL_BALL_START);
    Stroke({ { 100, 100 } });
    Click(EditScreen::kSave);
    EXPECT_TRUE(s_user->Exists("mine/level12.dat"));
    for (int n = 6; n <= 11; ++n)
        EXPECT_FALSE(s_user->Exists("mine/level" + std::to_string(n) + ".dat")) << n;
    EXPECT_EQ(CountLevels("mine"), 5);
    // The arrows stop at 1 and 99.
    for (int i = 0; i < 100; ++i)
        Click(EditScreen::kNextLevel);
    EXPECT_EQ(app().Progress().level, kMaxEditorLevel);
    for (int i = 0; i < 100; ++i)
        Click(EditScreen::kPrevLevel);
    EXPECT_EQ(app().Progress().level, 1);
}

TEST_F(EditorTest, TestPlayRunsTheEditAsItStandsAndReturnsWithTheEditIntact)
{
    EditScreen* editor = OpenEditor(1);
    // Unsaved: a third green block under the column.
    PickBlock(ColouredBlock(COL_GREEN));
    Stroke({ { 330, 330 } });
    const LevelRecord edited = Level();
    const std::string file = LevelBytes("mine", 1);
    Click(EditScreen::kTestPlay);
    auto* play = Top<TestPlayScreen>();
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(GuiManager::Instance().FindById(EditScreen::kPanel)->IsVisible());
    EXPECT_EQ(play->Run().Field().remaining, 3);
    for (int i = 0; i < 5000 && Top<TestPlayScreen>(); ++i)
        Step();
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(Level(), edited);
    EXPECT_EQ(LevelBytes("mine", 1), file);
    EXPECT_TRUE(editor->Dirty());
    EXPECT_TRUE(GuiManager::Instance().FindById(EditScreen::kPanel)->IsVisible());
}

// The window's close button: with unsaved changes the editor holds the request and asks,
// even from under a test play, which ends; without changes it lets the window close.
TEST_F(EditorTest, ACloseRequestAsksOnlyWithUnsavedChangesAndEndsATestPlay)
{
    EditScreen* editor = OpenEditor(1);
    EXPECT_FALSE(editor->HoldClose());
    EXPECT_FALSE(Exists(EditScreen::kAskDialog));
    PickBlock(CELL_WALL);
    Stroke({ { 5, 5 } });
    const LevelRecord edited = Level();
    const std::string file = LevelBytes("mine", 1);
    Click(EditScreen::kTestPlay);
    ASSERT_NE(Top<TestPlayScreen>(), nullptr);
    EXPECT_EQ(app().OnPlatformEvent(event::CloseRequested {}), 0);
    ASSERT_EQ(Top<EditScreen>(), editor);
    EXPECT_TRUE(GuiManager::Instance().FindById(EditScreen::kPanel)->IsVisible());
    ASSERT_TRUE(Exists(EditScreen::kAskDialog));
    EXPECT_EQ(editor->Pending(), EditScreen::Action::Quit);
    Click(EditScreen::kAskCancel);
    Paint();
    EXPECT_FALSE(Exists(EditScreen::kAskDialog));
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

TEST_F(EditorTest, TestPlayCompletesDiesOrLeavesWithEscape)
{
    OpenEditor(1);
    TestPlayScreen::End end {};
    bool ended = false;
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
    run(Parse(kColumn), false);
    EXPECT_TRUE(ended);
    EXPECT_EQ(end, TestPlayScreen::End::Completed);
    run(Parse(kColumn), true);
    EXPECT_TRUE(ended);
    EXPECT_EQ(end, TestPlayScreen::End::Left);
    LevelRecord deadly = Parse(kColumn);
    deadly.cells[CellIndex(8, 6)] = CELL_DEADLY;
    run(deadly, false);
    EXPECT_TRUE(ended);
    EXPECT_EQ(end, TestPlayScreen::End::Died);
    EXPECT_NE(Top<EditScreen>(), nullptr);
}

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
    EditScreen* editor = OpenEditor(1, endless);
    Click(EditScreen::kCheck);
    ASSERT_TRUE(Exists(EditScreen::kCheckDialog));
    for (int i = 0; i < 200 && editor->Checker().StatesSearched() < 5000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Step();
    }
    Step();
    Component* count = GuiManager::Instance().FindById(EditScreen::kCheckCount);
    EXPECT_EQ(count->GetCaption().rfind("States searched: ", 0), 0u) << count->GetCaption();
    EXPECT_NE(count->GetCaption().find(",000"), std::string::npos) << count->GetCaption();
    const auto start = std::chrono::steady_clock::now();
    Click(EditScreen::kCheckClose);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(editor->Checker().Active());
    EXPECT_LT(took, std::chrono::milliseconds(500));
    EXPECT_EQ(editor->LastCheck().verdict, CheckVerdict::Cancelled);
    Paint();
    EXPECT_FALSE(Exists(EditScreen::kCheckDialog));
}

TEST_F(EditorTest, TheSolverFindsTheColumnSolvableAndItsSolutionCompletesOnTheBoard)
{
    EditScreen* editor = OpenEditor(1);
    ASSERT_EQ(CheckLevel(Parse(kColumn)), CheckVerdict::Solvable);
    EXPECT_GT(editor->LastCheck().statesSearched, 0u);
    const std::string text = GuiManager::Instance().FindById(EditScreen::kCheckText)->GetCaption();
    EXPECT_NE(text.find("can be completed"), std::string::npos) << text;
    Click(EditScreen::kCheckShow);
    auto* play = Top<TestPlayScreen>();
    ASSERT_NE(play, nullptr);
    // The screen is popped at the end of the level and deleted one update later.
    for (int i = 0; i < 5000 && Top<TestPlayScreen>() == play; ++i)
        Step();
    EXPECT_EQ(play->Run().Outcome(), SimOutcome::Completed);
    EXPECT_EQ(play->Run().LivesLost(), 0);
    EXPECT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(Level(), Parse(kColumn));
}

TEST_F(EditorTest, TheSolverFindsAWalledInBlockUnsolvableAndNoBallStartSaysSo)
{
    EditScreen* editor = OpenEditor(1);
    EXPECT_EQ(CheckLevel(Parse(kWalledIn)), CheckVerdict::Unsolvable);
    const std::string text = GuiManager::Instance().FindById(EditScreen::kCheckText)->GetCaption();
    EXPECT_NE(text.find("cannot be completed"), std::string::npos) << text;
    EXPECT_FALSE(GuiManager::Instance().FindById(EditScreen::kCheckShow)->IsVisible());
    Click(EditScreen::kCheckClose);
    Paint();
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
    Level() = Parse(kBusy);
    GuiManager::Instance().FindById(EditScreen::kMessageField)->SetCaption("");
    Click(EditScreen::kCheck);
    // Wait until the search is under way (its first progress figure).
    for (int i = 0; i < 5000 && editor->Checker().StatesSearched() == 0 && !editor->Checker().Finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(editor->Checker().Finished()) << "the search ended before it could be cancelled";
    const auto start = std::chrono::steady_clock::now();
    Click(EditScreen::kCheckClose);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(editor->Checker().Active());
    EXPECT_EQ(editor->LastCheck().verdict, CheckVerdict::Cancelled);
    EXPECT_LT(took, std::chrono::milliseconds(100));
    // The check can run again afterwards, to its end.
    Paint();
    EXPECT_EQ(CheckLevel(Parse(kBusy)), CheckVerdict::Solvable);
}

TEST_F(EditorTest, ASolvableCheckPlaysItsSolutionBack)
{
    // The search here just hands back "no keys": the column breaks by itself.
    CheckSearch found = [](const LevelRecord&, CheckControl& control) {
        control.statesSearched = 1234;
        CheckResult result;
        result.verdict = CheckVerdict::Solvable;
        result.statesSearched = 1234;
        result.solution.Append(SIM_SPACE, 1);
        return result;
    };
    EditScreen* editor = OpenEditor(1, found);
    Click(EditScreen::kCheck);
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
    EXPECT_TRUE(play->PlayingBack());
    for (int i = 0; i < 5000 && Top<TestPlayScreen>(); ++i)
        Step();
    EXPECT_EQ(Top<EditScreen>(), editor);
    EXPECT_EQ(Level(), before);
}

// ---- the level selection's edit mode ----

class SetCommandsTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        fs::remove_all(*s_user / "other");
        MakeSet("other", { "x" });
        Click(5);
        ASSERT_NE(Top<ChooseLevelScreen>(), nullptr);
    }
    static GfxTreeCtrl& Tree() { return *dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(2)); }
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
    static std::vector<std::string> Tags(const std::string& set)
    {
        std::vector<std::string> tags;
        for (int n = 1; n <= CountLevels(set); ++n) {
            Playfield field;
            field.LoadLevel(set, n);
            tags.push_back(field.level.Message());
        }
        return tags;
    }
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

struct NewSetCase {
    const char* what;
    const char* name;
    bool created;
    bool staysOpen; // with a message saying why
};

class NewSetTest : public SetCommandsTest, public ::testing::WithParamInterface<NewSetCase> { };

TEST_P(NewSetTest, CreatesOrExplainsWhyNot)
{
    const NewSetCase& c = GetParam();
    Click(4);
    ASSERT_TRUE(Exists(ChooseLevelScreen::kNewSetDialog));
    GuiManager& gui = GuiManager::Instance();
    gui.FindById(ChooseLevelScreen::kNameField)->SetCaption(c.name);
    gui.FindById(ChooseLevelScreen::kTextField)->SetCaption("Made by the test");
    const int32_t setsBefore = Tree().GetNodeCount();
    Click(ChooseLevelScreen::kOkButton);
    Paint();
    EXPECT_EQ(Exists(ChooseLevelScreen::kNewSetDialog), c.staysOpen);
    if (c.staysOpen) {
        EXPECT_NE(gui.FindById(ChooseLevelScreen::kNameMessage)->GetCaption(), "");
    }
    EXPECT_EQ(s_user->Exists(std::string(c.name) + "/setinfo.dat") && c.created, c.created);
    if (c.created) {
        // In the user folder, not in the (installed) program folder.
        EXPECT_FALSE(s_program->Exists(c.name));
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
    EXPECT_EQ(Tags("mine"), (Strings { "one", "two", "three" }));
}

INSTANTIATE_TEST_SUITE_P(Names, NewSetTest,
    ::testing::Values(NewSetCase { "fresh_name", "fresh", true, false },
        // An empty name is taken as a change of mind.
        NewSetCase { "empty_name", "", false, false }, NewSetCase { "existing_folder", "mine", false, true },
        NewSetCase { "existing_folder_other_case", "MINE", false, true },
        NewSetCase { "built_in_name", "Easy", false, true }, NewSetCase { "separator", "a/b", false, true },
        NewSetCase { "parent", "..", false, true }, NewSetCase { "hidden", ".x", false, true }),
    [](const ::testing::TestParamInfo<NewSetCase>& info) { return std::string(info.param.what); });

TEST_F(SetCommandsTest, NewSetStartsWithAnEmptyDescriptionAndEnterConfirms)
{
    GuiManager& gui = GuiManager::Instance();
    for (const int32_t field : { ChooseLevelScreen::kNameField, ChooseLevelScreen::kTextField }) {
        Click(4);
        Paint();
        ASSERT_TRUE(Exists(ChooseLevelScreen::kNewSetDialog));
        EXPECT_EQ(gui.FindById(ChooseLevelScreen::kTextField)->GetCaption(), "");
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

TEST_F(SetCommandsTest, ARefusalIsToldInsideTheNewSetDialog)
{
    Click(4);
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

TEST_F(SetCommandsTest, CancelAndEscapeCloseTheDialogs)
{
    Click(4);
    Click(ChooseLevelScreen::kCancelButton);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kNewSetDialog));
    SelectLevel("mine", 1);
    Click(53);
    ASSERT_TRUE(Exists(ChooseLevelScreen::kDeleteDialog));
    PressKey(KEY_ESCAPE);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kDeleteDialog));
    EXPECT_NE(Top<ChooseLevelScreen>(), nullptr);
    EXPECT_EQ(Tags("mine"), (Strings { "one", "two", "three" }));
}

struct MoveCase {
    const char* what;
    int selected;
    int32_t button; // 51 up, 52 down
    std::vector<std::string> after;
    int selectedAfter;
};

class MoveLevelTest : public SetCommandsTest, public ::testing::WithParamInterface<MoveCase> { };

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

INSTANTIATE_TEST_SUITE_P(Cases, MoveLevelTest,
    ::testing::Values(MoveCase { "first_up", 1, 51, { "one", "two", "three" }, 1 },
        MoveCase { "last_down", 3, 52, { "one", "two", "three" }, 3 },
        MoveCase { "last_up", 3, 51, { "one", "three", "two" }, 2 },
        MoveCase { "first_down", 1, 52, { "two", "one", "three" }, 2 }),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.what); });

TEST_F(SetCommandsTest, AMoveThatFailsSaysSoAndChangesNothing)
{
    // A folder in the way of the scratch name.
    s_user->Write("mine/level.tmp/blocker", "x");
    SelectLevel("mine", 2);
    Click(51);
    EXPECT_TRUE(Exists(ChooseLevelScreen::kNoticeDialog));
    EXPECT_EQ(Tags("mine"), (Strings { "one", "two", "three" }));
    PressKey(KEY_ESCAPE);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kNoticeDialog));
    EXPECT_NE(Top<ChooseLevelScreen>(), nullptr);
    fs::remove_all(*s_user / "mine/level.tmp");
}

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
    fs::remove_all(*s_user / "mine");
    MakeSet("mine", c.levels);
    Click(1);
    Click(5);
    SelectLevel("mine", c.victim);
    Click(53);
    ASSERT_TRUE(Exists(ChooseLevelScreen::kDeleteDialog));
    Click(ChooseLevelScreen::kOkButton);
    Paint();
    EXPECT_FALSE(Exists(ChooseLevelScreen::kDeleteDialog));
    EXPECT_EQ(Tags("mine"), c.after);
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
    if (static_cast<size_t>(c.victim) <= c.after.size()) {
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->text, "Level " + std::to_string(c.victim));
        EXPECT_EQ(Level().Message(), c.after[static_cast<size_t>(c.victim) - 1]);
    } else {
        EXPECT_TRUE(selected == nullptr || Tree().GetParent(selected) == nullptr);
        EXPECT_FALSE(GuiManager::Instance().FindById(5)->IsVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteLevelTest,
    ::testing::Values(DeleteCase { "first", { "a", "b", "c" }, 1, { "b", "c" } },
        DeleteCase { "middle", { "a", "b", "c" }, 2, { "a", "c" } },
        DeleteCase { "last", { "a", "b", "c" }, 3, { "a", "b" } }, DeleteCase { "only", { "a" }, 1, {} }),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.what); });

} // namespace
