// Tests of the options and profiles screens and of keyboard and controller use of every screen, on the game object.
#include "GameAppFixture.h"

#include "files/TextTable.h"
#include "game/GameProgress.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "gui/Dialog.h"
#include "gui/ListCtrl.h"
#include "gui/TreeCtrl.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/CommunityScreen.h"
#include "screens/GameOverScreen.h"
#include "screens/GameScreen.h"
#include "screens/InfoScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MasteredScreen.h"
#include "screens/OnlineScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ProfilesScreen.h"
#include "sound/SoundManager.h"

#include <cstring>
#include <set>

namespace fs = std::filesystem;

namespace {

// An open board: the ball starts in the middle and nothing ends the level soon.
const char* const kOpen = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. Bb ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

class OptionsTest : public GameAppTest {
protected:
    // Clears any injected input that an earlier test may have left held, then runs two steps
    // before the test acts.
    void SetUp() override
    {
        GameAppTest::SetUp();
        PlatformResetInjection();
        Step(2);
    }
    static GuiManager& Gui() { return GuiManager::Instance(); }
    static std::string Caption(int32_t id)
    {
        Component* c = Gui().FindById(id);
        return c ? c->GetCaption() : "<none>";
    }
    // Null when the id is missing or does not belong to a list.
    static GfxListCtrl* List(int32_t id) { return dynamic_cast<GfxListCtrl*>(Gui().FindById(id)); }
    // Delivered through the GuiManager's Notify, as a widget's own message would be; for list
    // messages, p1 carries the row.
    static void Message(int32_t msg, int32_t id, int32_t p1 = 0)
    {
        GuiMessage message;
        message.msg = msg;
        message.id = id;
        message.p1 = p1;
        Gui().Notify(&message);
    }
    // A controller in slot 0: one role held, the others released.
    static void Pad(int role, bool down)
    {
        // Each call replaces the whole state of slot 0, so a call with down false injects the
        // default state and releases everything.
        PlatformJoystick state;
        if (down) {
            // The four directions each move one axis. Any other role sets buttons[role -
            // PAD_SOUTH], so only button roles from PAD_SOUTH on may be passed.
            if (role == PAD_LEFT)
                state.x = 0;
            else if (role == PAD_RIGHT)
                state.x = 0xFFFF;
            else if (role == PAD_UP)
                state.y = 0;
            else if (role == PAD_DOWN)
                state.y = 0xFFFF;
            else
                state.buttons[role - PAD_SOUTH] = 1;
        }
        PlatformInjectJoystick(0, &state);
    }
    // Runs one step with the role held and one after it is let go, so the game sees both the press
    // and the release.
    static void PadPress(int role)
    {
        Pad(role, true);
        Step();
        Pad(role, false);
        Step();
    }
    static std::string Text(const char* table, int32_t entry)
    {
        return TextTableStore::Instance().Find(table).Get(entry);
    }
    // Must start from the main menu, where Click finds the Options button.
    static void OpenOptions()
    {
        Click(MainMenuScreen::kOptions);
        Paint();
        ASSERT_TRUE(Top<OptionsScreen>());
    }
    static VariableStore& Vars() { return app().Variables; }
    // Reads config.dat back from the test folder, so it shows what was written to disk, not the
    // live variables.
    static VariableStore SavedConfig()
    {
        VariableStore saved;
        saved.Load(*s_dir / "config.dat");
        return saved;
    }
};

// ---- settings ----

struct StepCase {
    // Becomes the instance's test name through the lambdas passed to each instantiation.
    const char* name;
    int32_t start;
    int32_t button;
    int32_t expected;
};

class VolumeStep : public OptionsTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(VolumeStep, StaysWithinZeroAndHundredAndReachesTheSoundSystem)
{
    Vars().SetInt("Volume", GetParam().start); // as the console's set does
    // One step lets the game hand the variable to the sound manager before the screen opens.
    Step();
    EXPECT_EQ(GetSoundManager().MasterVolume(), static_cast<uint32_t>(GetParam().start));
    OpenOptions();
    Click(GetParam().button);
    EXPECT_EQ(Vars().GetInt("Volume"), GetParam().expected);
    EXPECT_EQ(GetSoundManager().MasterVolume(), static_cast<uint32_t>(GetParam().expected));
    // The label shows the new value followed by a percent sign.
    EXPECT_EQ(Caption(OptionsScreen::kVolumeLabel), std::to_string(GetParam().expected) + "%");
}

// Each step is 10, and a step that would leave 0..100 is not taken at all: 50 goes to 40 and 90 to
// 100, but 5 stays 5 and 95 stays 95 rather than stopping at 0 or 100.
INSTANTIATE_TEST_SUITE_P(Table, VolumeStep,
    ::testing::Values(StepCase { "DownFromFifty", 50, OptionsScreen::kVolumeDown, 40 },
        StepCase { "DownAtZero", 0, OptionsScreen::kVolumeDown, 0 },
        StepCase { "DownBelowTen", 5, OptionsScreen::kVolumeDown, 5 },
        StepCase { "UpAtHundred", 100, OptionsScreen::kVolumeUp, 100 },
        StepCase { "UpAboveNinety", 95, OptionsScreen::kVolumeUp, 95 },
        StepCase { "UpFromNinety", 90, OptionsScreen::kVolumeUp, 100 }),
    [](const auto& info) { return std::string(info.param.name); });

struct DifficultyCase {
    const char* name;
    int32_t start;
    int32_t button; // OptionsScreen::kEasier or kHarder
    int32_t expected;
    int32_t labelEntry; // the "Options" entry label 33 shows afterwards
};

class DifficultyStep : public OptionsTest, public ::testing::WithParamInterface<DifficultyCase> { };

TEST_P(DifficultyStep, StaysWithinZeroAndTwoAndNamesTheValue)
{
    Vars().SetInt("Difficulty", GetParam().start);
    OpenOptions();
    Click(GetParam().button);
    EXPECT_EQ(Vars().GetInt("Difficulty"), GetParam().expected);
    // The label is compared with the table entry, not with a number.
    EXPECT_EQ(Caption(OptionsScreen::kDifficultyLabel), Text("Options", GetParam().labelEntry));
}

// kEasier raises the value only while it is below 2, and kHarder lowers it only while it is above
// 0. Value 2 shows entry 5, 1 shows 6 and 0 shows 7. From -1, kEasier gives 0; from 5, kHarder
// still lowers the value, to 4.
INSTANTIATE_TEST_SUITE_P(Table, DifficultyStep,
    ::testing::Values(DifficultyCase { "UpFromZero", 0, OptionsScreen::kEasier, 1, 6 },
        DifficultyCase { "UpFromOne", 1, OptionsScreen::kEasier, 2, 5 },
        DifficultyCase { "UpAtTwo", 2, OptionsScreen::kEasier, 2, 5 },
        DifficultyCase { "DownAtZero", 0, OptionsScreen::kHarder, 0, 7 },
        DifficultyCase { "DownFromTwo", 2, OptionsScreen::kHarder, 1, 6 },
        // A console value outside 0..2: the label keeps the entry it was made with (5).
        DifficultyCase { "DownFromFive", 5, OptionsScreen::kHarder, 4, 5 },
        DifficultyCase { "UpFromFive", 5, OptionsScreen::kEasier, 5, 5 },
        DifficultyCase { "UpFromMinusOne", -1, OptionsScreen::kEasier, 0, 7 }),
    [](const auto& info) { return std::string(info.param.name); });

class BackgroundStep : public OptionsTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(BackgroundStep, WrapsAndRebuildsTheEmptyCellTile)
{
    Vars().SetInt("BackImage", GetParam().start);
    OpenOptions();
    Click(GetParam().button);
    const int32_t expected = GetParam().expected;
    EXPECT_EQ(Vars().GetInt("BackImage"), expected);
    // Copies the chosen background tile and converts the copy to the empty cell's format. Its
    // first RowBytes times Height bytes must then equal block tile 0 byte for byte, which shows
    // the empty-cell tile was rebuilt from this background.
    CImage tile = *app().BackgroundTile(expected);
    CImage* empty = app().BlockTile(0);
    ASSERT_NE(tile.Convert(empty->Format(), nullptr), ConvertResult::Failed);
    EXPECT_EQ(std::memcmp(tile.GetData(), empty->GetData(), empty->RowBytes() * empty->Height()), 0);
    Click(OptionsScreen::kNextPattern);
    Click(OptionsScreen::kPreviousPattern);
}

// The fourteen patterns 0 to 13 wrap around: 13 next gives 0 and 0 previous gives 13. A console
// value is taken modulo 14, so 99 + 1 = 100 gives 2, and -20 - 1 = -21 gives 7.
INSTANTIATE_TEST_SUITE_P(Table, BackgroundStep,
    ::testing::Values(StepCase { "NextFromThirteen", 13, OptionsScreen::kNextPattern, 0 },
        StepCase { "PreviousFromZero", 0, OptionsScreen::kPreviousPattern, 13 },
        StepCase { "NextFromFive", 5, OptionsScreen::kNextPattern, 6 },
        StepCase { "ConsoleValueAbove", 99, OptionsScreen::kNextPattern, 2 },
        StepCase { "ConsoleValueBelow", -20, OptionsScreen::kPreviousPattern, 7 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, LeavingWithEscapeWritesTheSettingsFile)
{
    // Removes the file, so its existence afterwards shows that this test wrote it.
    fs::remove(*s_dir / "config.dat");
    OpenOptions();
    Click(OptionsScreen::kVolumeUp);
    // Changing a value does not write the file; only leaving the screen does.
    EXPECT_FALSE(fs::exists(*s_dir / "config.dat"));
    PressKey(KEY_ESCAPE);
    EXPECT_TRUE(Top<MainMenuScreen>());
    const VariableStore saved = SavedConfig();
    EXPECT_EQ(saved.GetInt("Volume"), Vars().GetInt("Volume"));
    // Keys that were never changed are written as well, and so is the current profile.
    EXPECT_EQ(saved.GetInt("ControlLeft"), 203);
    EXPECT_EQ(saved.GetString("LastProfile"), "tester");
}

// ---- key capture ----

struct CaptureCase {
    const char* name;
    int row;
    // Called with true and then false, each call followed by a step.
    void (*press)(bool down);
    int32_t expected; // the code stored; -1: the old key stays
};

class KeyCapture : public OptionsTest, public ::testing::WithParamInterface<CaptureCase> {
protected:
    // Resets the injected input and erases every control variable, so later tests steer with the
    // default keys again.
    void TearDown() override
    {
        PlatformResetInjection();
        Step(2);
        for (const char* name : OptionsScreen::kControlNames)
            Vars().Erase(name);
        OptionsTest::TearDown();
    }
};

TEST_P(KeyCapture, TakesTheFirstCodeThatGoesDown)
{
    const CaptureCase c = GetParam();
    OpenOptions();
    const std::string name = OptionsScreen::kControlNames[c.row];
    // The codes in place before the capture, in row order left, right, up, down, speed, so row
    // indexes them directly.
    const ControlKeys keys = GameSettings::Read(Vars()).controls;
    const int32_t codes[5] = { keys.left, keys.right, keys.up, keys.down, keys.speed };
    const int32_t before = codes[c.row];
    // A double click on the row starts the wait for a key, and the GUI takes no other input until
    // the wait ends.
    Message(MsgListDoubleClick, OptionsScreen::kKeyList, c.row);
    ASSERT_TRUE(Top<OptionsScreen>()->WaitingForKey());
    EXPECT_TRUE(Gui().IsInputBlocked());
    EXPECT_EQ(List(OptionsScreen::kKeyList)->GetItemText(c.row, 1), "Choose Key");
    Step(3); // nothing held: still waiting
    EXPECT_TRUE(Top<OptionsScreen>()->WaitingForKey());
    c.press(true);
    Step();
    c.press(false);
    Step();
    EXPECT_FALSE(Top<OptionsScreen>()->WaitingForKey());
    EXPECT_FALSE(Gui().IsInputBlocked());
    // Escape ends the wait without setting anything: the variable stays unset and the row shows
    // the old key again.
    if (c.expected < 0) {
        EXPECT_FALSE(Vars().Has(name));
    } else {
        EXPECT_EQ(Vars().GetInt(name), c.expected);
    }
    const int32_t shown = c.expected < 0 ? before : c.expected;
    // The row shows the name the input system gives the code that is now in effect.
    EXPECT_EQ(List(OptionsScreen::kKeyList)->GetItemText(c.row, 1), GetInputSystem().KeyName(shown));
}

void PressEscape(bool down)
{
    PlatformInjectKey(KEY_ESCAPE, down);
}
void PressA(bool down)
{
    PlatformInjectKey(KEY_A, down);
}
// Mouse button 1 is the one the case expects as KEY_MOUSE_RIGHT_BUTTON.
void PressRightButton(bool down)
{
    PlatformInjectMouseButton(1, down);
}
// Button index 1, which in Pad's indexing is the role after PAD_SOUTH; the case expects PAD_EAST
// in slot 0.
void PressPadEast(bool down)
{
    PlatformJoystick state;
    state.buttons[1] = down ? 1 : 0;
    PlatformInjectJoystick(0, &state);
}
// Uses slot 2 rather than slot 0, so the stored code has to carry the slot as well as the role.
void PressPadLeft(bool down)
{
    PlatformJoystick state;
    state.x = down ? 0 : 0x8000;
    PlatformInjectJoystick(2, &state);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyCapture,
    ::testing::Values(CaptureCase { "EscapeKeepsTheOldKey", 0, PressEscape, -1 },
        CaptureCase { "LetterKey", 0, PressA, KEY_A },
        CaptureCase { "RightMouseButton", 0, PressRightButton, KEY_MOUSE_RIGHT_BUTTON },
        CaptureCase { "ControllerButtonForSpeed", 4, PressPadEast, ControllerCode(0, PAD_EAST) },
        CaptureCase { "ControllerDirection", 2, PressPadLeft, ControllerCode(2, PAD_LEFT) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, TheLeftMouseButtonIsNotTakenAndMaySeveralActionsShareAKey)
{
    OpenOptions();
    Message(MsgListDoubleClick, OptionsScreen::kKeyList, 1);
    // The left button, held over several steps, must not end the wait.
    PlatformInjectMouseButton(0, true);
    Step(3);
    EXPECT_TRUE(Top<OptionsScreen>()->WaitingForKey());
    PlatformInjectMouseButton(0, false);
    PlatformInjectKey(KEY_RIGHT, true); // the key the second row has already
    Step();
    PlatformInjectKey(KEY_RIGHT, false);
    Step();
    EXPECT_FALSE(Top<OptionsScreen>()->WaitingForKey());
    // The same key for two actions: nothing prevents it.
    Message(MsgListDoubleClick, OptionsScreen::kKeyList, 0);
    // A step between starting the wait and pressing the key, so the key goes down while the screen
    // is already waiting.
    Step();
    PlatformInjectKey(KEY_RIGHT, true);
    Step();
    PlatformInjectKey(KEY_RIGHT, false);
    Step();
    // Both rows now hold KEY_RIGHT.
    EXPECT_EQ(Vars().GetInt("ControlLeft"), KEY_RIGHT);
    EXPECT_EQ(Vars().GetInt("ControlRight"), KEY_RIGHT);
    Vars().Erase("ControlLeft");
    Vars().Erase("ControlRight");
}

TEST_F(OptionsTest, ACaptureBegunWithEnterWaitsUntilEnterIsLetGo)
{
    OpenOptions();
    // Tab to the key list: its first row is selected on arrival.
    GfxListCtrl* list = List(OptionsScreen::kKeyList);
    Gui().FocusOn(list, true);
    ASSERT_EQ(list->GetSelection(), 0);
    // Enter starts the capture, and while it stays down it must not be taken as the new key.
    PlatformInjectKey(KEY_ENTER, true);
    Step(5); // Enter stays down for a while
    EXPECT_TRUE(Top<OptionsScreen>()->WaitingForKey());
    PlatformInjectKey(KEY_ENTER, false);
    Step();
    // Once Enter is let go, the next key that goes down is taken.
    PressKey(KEY_B);
    EXPECT_EQ(Vars().GetInt("ControlLeft"), KEY_B);
    Vars().Erase("ControlLeft");
}

TEST_F(OptionsTest, EnterOnTheMasteredButtonDoesNotAlsoConfirmTheGameOverScreen)
{
    // A score that earns a place in the table, so the game-over screen asks for a name.
    Vars().SetInt("score", 88888);
    app().Screens().ChangeScreen(std::make_unique<MasteredScreen>(app()));
    Paint();
    ASSERT_EQ(Gui().KeyboardFocus(), Gui().FindById(MasteredScreen::kOkButton));
    // Enter on OK moves to the game-over screen while the key is still down.
    PlatformInjectKey(KEY_ENTER, true);
    Step();
    ASSERT_TRUE(Top<GameOverScreen>());
    Step(2);
    PlatformInjectKey(KEY_ENTER, false);
    Step();
    EXPECT_TRUE(Top<GameOverScreen>()); // the name is still to be typed
    // Typing a name and pressing Enter again confirms it, and the name takes place 1.
    Gui().FindById(GameOverScreen::kNameField)->SetCaption("Eve");
    PressKey(KEY_ENTER);
    EXPECT_TRUE(Top<MainMenuScreen>());
    EXPECT_EQ(app().Scores().NameAt(1), "Eve");
}

// ---- one place for the keys ----

TEST_F(OptionsTest, TheConsoleSetsTheKeysTheRunningGameSteersWithAndTheSaveKeepsThem)
{
    WriteSet("open", { kOpen });
    app().Progress().set = "open";
    app().Progress().level = 1;
    app().Screens().ChangeScreen(std::make_unique<GameScreen>(app()));
    Playfield& field = ThePlayfield();
    // The console's set takes effect on the running game at once, without the options screen.
    app().ExecuteLine(("set ControlLeft " + std::to_string(KEY_A)).c_str());
    PlatformInjectKey(KEY_A, true);
    Step();
    // One step with A held moves the ball left.
    EXPECT_EQ(field.vx, -5);
    PlatformInjectKey(KEY_A, false);
    // SaveSettings writes the console's value to config.dat.
    ASSERT_TRUE(app().SaveSettings());
    EXPECT_EQ(SavedConfig().GetInt("ControlLeft"), KEY_A);
    Vars().Erase("ControlLeft");
}

TEST_F(OptionsTest, OverThePausedGameTheOptionsChangeItAndBackShowsThePauseMenu)
{
    WriteSet("open", { kOpen });
    app().Progress().set = "open";
    app().Progress().level = 1;
    app().Screens().ChangeScreen(std::make_unique<GameScreen>(app()));
    Step(60); // past the start delay: the ball moves
    PressKey(KEY_ESCAPE);
    ASSERT_TRUE(Top<PauseScreen>());
    Paint();
    EXPECT_EQ(Gui().KeyboardFocus(), Gui().FindById(PauseScreen::kResume));
    Playfield& field = ThePlayfield();
    // The ball's position before the options open, to show that the game below does not move while
    // they are up.
    const int32_t x = field.ballX, y = field.ballY;
    // Down twice to CONFIG, Enter presses it.
    PressKey(KEY_DOWN);
    PressKey(KEY_DOWN);
    PressKey(KEY_ENTER);
    ASSERT_TRUE(Top<OptionsScreen>());
    EXPECT_TRUE(Top<OptionsScreen>()->Overlay());
    EXPECT_FALSE(Gui().FindById(PauseScreen::kPanel)->IsVisible());
    // Three screens: the game, the pause menu and the options.
    EXPECT_EQ(app().Screens().Size(), 3u);
    Paint();
    const int32_t volume = GameSettings::Read(Vars()).volume;
    Click(OptionsScreen::kVolumeDown);
    // The volume down button reaches the sound system while the game is paused.
    EXPECT_EQ(GetSoundManager().MasterVolume(), static_cast<uint32_t>(volume - 10));
    // A key chosen here is the one the game below steers with.
    Message(MsgListDoubleClick, OptionsScreen::kKeyList, 1);
    Step();
    PressKey(KEY_D);
    EXPECT_EQ(GameSettings::Read(Vars()).controls.right, KEY_D);
    // Twenty steps with the options open leave the ball where it was.
    Step(20);
    EXPECT_EQ(field.ballX, x);
    EXPECT_EQ(field.ballY, y);
    // Back leaves the options, shows the pause panel again and writes config.dat.
    Click(OptionsScreen::kBack);
    ASSERT_TRUE(Top<PauseScreen>());
    EXPECT_TRUE(Gui().FindById(PauseScreen::kPanel)->IsVisible());
    Paint();
    EXPECT_EQ(Gui().KeyboardFocus(), Gui().FindById(PauseScreen::kOptions)); // back on CONFIG
    EXPECT_EQ(SavedConfig().GetInt("ControlRight"), KEY_D);
    // Escape on the pause menu returns to the game, which is still where it stopped.
    PlatformInjectKey(KEY_ESCAPE, true);
    Step();
    PlatformInjectKey(KEY_ESCAPE, false);
    ASSERT_TRUE(Top<GameScreen>());
    EXPECT_EQ(field.ballX, x);
    EXPECT_EQ(field.ballY, y);
    PlatformInjectKey(KEY_D, true);
    Step(10);
    PlatformInjectKey(KEY_D, false);
    EXPECT_GT(field.ballX, x); // steered right with the new key
    Vars().Erase("ControlRight");
    Vars().SetInt("Volume", volume);
}

// ---- profiles ----

class ProfilesTest : public OptionsTest {
protected:
    // One profile, which is also the current one, so every test starts from the same list; the
    // profiles screen is then open.
    void SetUp() override
    {
        OptionsTest::SetUp();
        Vars().SetInt("ProfileCount", 1);
        Vars().SetString("ProfileName0", "tester");
        Vars().SetString("LastProfile", "tester");
        Click(MainMenuScreen::kProfiles);
        Paint();
        ASSERT_TRUE(Top<ProfilesScreen>());
    }
    // Puts the single profile back, so tests that run afterwards see the same profiles.
    void TearDown() override
    {
        Vars().SetInt("ProfileCount", 1);
        Vars().SetString("ProfileName0", "tester");
        Vars().SetString("LastProfile", "tester");
        OptionsTest::TearDown();
    }
    // Takes column 0 of each row; the result is empty when the list is not there.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        GfxListCtrl* list = List(ProfilesScreen::kListId);
        for (int32_t r = 0; list && r < list->GetCount(); ++r)
            rows.push_back(list->GetItemText(r, 0));
        return rows;
    }
    // The new-profile dialog with a name typed into its field, confirmed with OK or Enter.
    static void NewProfile(const std::string& name, bool withEnter = false)
    {
        // The dialog must open with the focus in its name field; OK or Enter then confirms the
        // name.
        Click(ProfilesScreen::kNewId);
        Paint();
        Component* field = Gui().FindById(ProfilesScreen::kNameFieldId);
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(Gui().KeyboardFocus(), field);
        field->SetCaption(name);
        if (withEnter)
            PressKey(KEY_ENTER);
        else
            Click(ProfilesScreen::kOkId);
        Paint();
    }
};

struct NameCase {
    const char* name;
    const char* typed;
    bool added;
    bool dialogStays; // refused with a message
};

class NewProfileName : public ProfilesTest, public ::testing::WithParamInterface<NameCase> { };

TEST_P(NewProfileName, IsAddedOrRefusedWithAReasonAndNeverReachesAPath)
{
    const NameCase c = GetParam();
    NewProfile(c.typed);
    // The count grows only when a name is accepted.
    EXPECT_EQ(Vars().GetInt("ProfileCount"), c.added ? 2 : 1);
    EXPECT_EQ(Rows().size(), c.added ? 2u : 1u);
    EXPECT_EQ(Gui().FindById(ProfilesScreen::kDialogId) != nullptr, c.dialogStays);
    // A refused name keeps the dialog open as the modal, with a reason that fits the width of its
    // line in the large font.
    if (c.dialogStays) {
        const std::string reason = Caption(ProfilesScreen::kRefusalId);
        EXPECT_FALSE(reason.empty());
        // The reason fits its line of the dialog.
        EXPECT_LE(app().LargeFont()->TextWidth(reason.c_str()), Gui().FindById(ProfilesScreen::kRefusalId)->GetSize().x)
            << reason;
        EXPECT_EQ(Gui().GetModal(), Gui().FindById(ProfilesScreen::kDialogId));
        // Cancel closes the dialog that the refusal left open.
        Click(ProfilesScreen::kCancelId);
        Paint();
    }
    EXPECT_EQ(Gui().FindById(ProfilesScreen::kDialogId), nullptr);
    EXPECT_EQ(Vars().GetString("LastProfile"), "tester"); // a new profile is not the current one
}

// A name that differs from an existing profile only in case is refused. An empty name closes the
// dialog without adding a profile or giving a reason. Separators, "..", a leading dot and control
// characters are refused, so no such name reaches a path.
INSTANTIATE_TEST_SUITE_P(Table, NewProfileName,
    ::testing::Values(NameCase { "Plain", "Kim", true, false }, NameCase { "SameButForCase", "TESTER", false, true },
        NameCase { "Empty", "", false, false }, NameCase { "Separator", "a/b", false, true },
        NameCase { "Backslash", "a\\b", false, true }, NameCase { "DotDot", "x..y", false, true },
        NameCase { "LeadingDot", ".kim", false, true }, NameCase { "ControlCharacter", "k\x01m", false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfilesTest, EnterInTheNameFieldConfirmsAndTheFocusReturnsToNew)
{
    NewProfile("Ada", true);
    EXPECT_EQ(Rows(), (std::vector<std::string> { "tester", "Ada" }));
    EXPECT_EQ(Gui().FindById(ProfilesScreen::kDialogId), nullptr);
    // The focus goes back to New once the dialog has closed.
    EXPECT_EQ(Gui().KeyboardFocus(), Gui().FindById(ProfilesScreen::kNewId));
}

TEST_F(ProfilesTest, DeletingAProfileRemovesItsProgressFromEverySetAndKeepsTheOthers)
{
    NewProfile("Kim");
    for (const char* set : { "easy", "gaps", "mine" }) {
        // A profile file in each of three sets, and next to each one a file of the other profile
        // that must survive.
        s_dir->Write(std::string(set) + "/Kim.profile", std::string(100, '\1'));
        s_dir->Write(std::string(set) + "/tester.profile.keep", "x");
    }
    // The key for the score server and the runs it sent go with the profile.
    for (const char* file : { "keys/Kim.key", "keys/tester.key", "uploads/Kim.sent", "uploads/tester.sent" })
        s_dir->Write(file, "x");
    // The other profile's progress file is read now, to compare it afterwards.
    const std::string testerEasy = s_dir->Read("easy/tester.profile");
    // The profile about to be deleted is the current one, so deleting it has to choose another.
    Vars().SetString("LastProfile", "Kim");
    Gui().FocusOn(List(ProfilesScreen::kListId), true); // the first row is selected on arrival
    EXPECT_TRUE(Gui().FindById(ProfilesScreen::kDeleteId)->IsEnabled());
    // Focusing the list selects row 0, and Down moves to row 1, the new profile.
    PressKey(KEY_DOWN);
    ASSERT_EQ(List(ProfilesScreen::kListId)->GetSelection(), 1);
    Click(ProfilesScreen::kDeleteId);
    Click(ProfilesScreen::kDeleteYesId);
    EXPECT_EQ(Rows(), (std::vector<std::string> { "tester" }));
    EXPECT_EQ(Vars().GetInt("ProfileCount"), 1);
    // The name variable that is no longer used is erased, not left behind.
    EXPECT_FALSE(Vars().Has("ProfileName1"));
    EXPECT_EQ(Vars().GetString("LastProfile"), "tester"); // the current player moves on
    for (const char* set : { "easy", "gaps", "mine" }) {
        EXPECT_FALSE(fs::exists(*s_dir / (std::string(set) + "/Kim.profile"))) << set;
        EXPECT_TRUE(fs::exists(*s_dir / (std::string(set) + "/tester.profile.keep"))) << set;
    }
    EXPECT_EQ(s_dir->Read("easy/tester.profile"), testerEasy);
    EXPECT_FALSE(fs::exists(*s_dir / "keys/Kim.key"));
    EXPECT_FALSE(fs::exists(*s_dir / "uploads/Kim.sent"));
    EXPECT_TRUE(fs::exists(*s_dir / "keys/tester.key"));
    EXPECT_TRUE(fs::exists(*s_dir / "uploads/tester.sent"));
    // Back writes config.dat with the new count.
    Click(ProfilesScreen::kBackId);
    EXPECT_TRUE(Top<MainMenuScreen>());
    EXPECT_EQ(SavedConfig().GetInt("ProfileCount"), 1);
}

TEST_F(ProfilesTest, DeleteAsksFirstAndIsOffWithNothingSelected)
{
    NewProfile("Kim");
    Component* remove = Gui().FindById(ProfilesScreen::kDeleteId);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->IsVisible());
    // Adding a profile leaves no row selected, so Delete is visible but disabled.
    EXPECT_FALSE(remove->IsEnabled());
    Click(ProfilesScreen::kDeleteId); // no row: no question
    EXPECT_EQ(Gui().FindById(ProfilesScreen::kDeleteDialogId), nullptr);
    // The selection message is sent by hand after the selection is set; that message is what turns
    // Delete on.
    List(ProfilesScreen::kListId)->SetSelection(1);
    Message(MsgListSelChanged, ProfilesScreen::kListId, 1);
    EXPECT_TRUE(remove->IsEnabled());
    // The question names the profile; Cancel and Escape keep it.
    for (const bool escape : { false, true }) {
        Click(ProfilesScreen::kDeleteId);
        Paint();
        Component* dialog = Gui().FindById(ProfilesScreen::kDeleteDialogId);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Gui().GetModal(), dialog);
        EXPECT_NE(Caption(ProfilesScreen::kDeleteQuestionId).find("Kim"), std::string::npos);
        if (escape)
            PressKey(KEY_ESCAPE);
        else
            Click(ProfilesScreen::kDeleteNoId);
        EXPECT_EQ(Gui().FindById(ProfilesScreen::kDeleteDialogId), nullptr);
        EXPECT_TRUE(Top<ProfilesScreen>());
        EXPECT_EQ(Rows(), (std::vector<std::string> { "tester", "Kim" }));
    }
    Click(ProfilesScreen::kDeleteId);
    Click(ProfilesScreen::kDeleteYesId);
    EXPECT_EQ(Rows(), (std::vector<std::string> { "tester" }));
    EXPECT_FALSE(remove->IsEnabled()); // the deleted row took the selection with it
}

TEST_F(ProfilesTest, DeletingTheLastProfileLeavesANewCurrentOne)
{
    // Row 0 is the only profile.
    List(ProfilesScreen::kListId)->SetSelection(0);
    Message(MsgListSelChanged, ProfilesScreen::kListId, 0);
    Click(ProfilesScreen::kDeleteId);
    Click(ProfilesScreen::kDeleteYesId);
    // Never a game without a profile, nor one pointing at a deleted one.
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Vars().GetInt("ProfileCount"), 1);
    // The replacement profile is the current one and has a name.
    EXPECT_EQ(Vars().GetString("LastProfile"), rows[0]);
    EXPECT_FALSE(rows[0].empty());
}

TEST_F(ProfilesTest, EnterOrADoubleClickOnARowMakesItTheCurrentProfile)
{
    NewProfile("Kim");
    // A double click on row 1 makes that profile current.
    Message(MsgListDoubleClick, ProfilesScreen::kListId, 1);
    EXPECT_EQ(Vars().GetString("LastProfile"), "Kim");
    // Focusing the list selects row 0, so Enter makes the first profile current again.
    Gui().FocusOn(List(ProfilesScreen::kListId), true);
    PressKey(KEY_ENTER);
    EXPECT_EQ(Vars().GetString("LastProfile"), "tester");
}

// ---- every screen from the keyboard and a controller ----

// Walks the four directions from the first focus until nothing new is reached.
std::set<Component*> ReachableByDirections()
{
    // Starts from the focus the GUI gives the screen; when there is none, nothing is reached.
    GuiManager& gui = GuiManager::Instance();
    gui.EnsureFocus();
    std::set<Component*> reached;
    std::vector<Component*> todo;
    if (Component* first = gui.KeyboardFocus()) {
        reached.insert(first);
        todo.push_back(first);
    }
    // Each reached component is taken off the list once and tried in all four directions. The set
    // admits each component only once, so the walk ends after at most four moves per component.
    while (!todo.empty()) {
        Component* from = todo.back();
        todo.pop_back();
        for (int32_t key : { KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT }) {
            // The focus is put back on from before each direction, because the move before it left
            // the focus elsewhere.
            gui.FocusOn(from, false);
            gui.NavigateTree(key);
            Component* to = gui.KeyboardFocus();
            if (to && reached.insert(to).second)
                todo.push_back(to);
        }
    }
    return reached;
}

struct ScreenCase {
    const char* name;
    void (*open)();
};

class EveryWidgetReachable : public OptionsTest, public ::testing::WithParamInterface<ScreenCase> { };

TEST_P(EveryWidgetReachable, ByTheFourDirectionsAlone)
{
    GetParam().open();
    Paint();
    ASSERT_NE(Gui().KeyboardFocus(), nullptr);
    const std::set<Component*> reached = ReachableByDirections();
    // Every focus candidate must be in the set; the message gives the id and position of any that
    // is not.
    for (Component* c : Gui().FocusCandidates())
        EXPECT_TRUE(reached.count(c)) << "id " << c->GetId() << " at " << c->GetPosition().x << ","
                                      << c->GetPosition().y << " cannot be reached";
}

void OpenPause()
{
    // Starts a game on the first level of the easy set, then pushes the pause menu over it.
    GameAppTest::app().Progress().set = "easy";
    GameAppTest::app().Progress().level = 1;
    GameAppTest::app().Screens().ChangeScreen(std::make_unique<GameScreen>(GameAppTest::app()));
    GameAppTest::app().PushPauseMenu();
}

// The online screen with the question before a profile's first upload (no request goes out before it is
// answered; the server setting is put back at once).
void OpenUploadQuestion()
{
    VariableStore& vars = GameAppTest::app().GameVariables();
    const std::string server = vars.GetString("OnlineServer");
    vars.SetString("OnlineServer", "127.0.0.1:9");
    GameAppTest::Click(MainMenuScreen::kOnline);
    GameAppTest::Click(OnlineScreen::kSendRuns);
    vars.SetString("OnlineServer", server);
    EXPECT_NE(GuiManager::Instance().FindById(OnlineScreen::kUploadDialog), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryWidgetReachable,
    ::testing::Values(ScreenCase { "MainMenu", [] {} },
        ScreenCase { "Options", [] { GameAppTest::Click(MainMenuScreen::kOptions); } },
        ScreenCase { "Profiles", [] { GameAppTest::Click(MainMenuScreen::kProfiles); } },
        ScreenCase { "ProfileDialog",
            [] {
                GameAppTest::Click(MainMenuScreen::kProfiles);
                GameAppTest::Click(ProfilesScreen::kNewId);
            } },
        ScreenCase { "Online", [] { GameAppTest::Click(MainMenuScreen::kOnline); } },
        ScreenCase { "OnlineFirstUploadQuestion", OpenUploadQuestion },
        ScreenCase { "Info", [] { GameAppTest::Click(MainMenuScreen::kInfo); } }, ScreenCase { "Pause", OpenPause },
        ScreenCase { "OptionsOverPause",
            [] {
                OpenPause();
                GameAppTest::Click(PauseScreen::kOptions);
            } },
        ScreenCase { "LevelSelectionWithAPlayableLevel",
            [] {
                GameAppTest::Click(MainMenuScreen::kPlay);
                // Selects the first level of Easy, so the level's Play button is shown and becomes
                // one of the candidates.
                auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
                TreeNode* easy = tree->FindByText("Easy");
                tree->Expand(easy);
                tree->SelectNode(easy->children[0].get());
            } },
        ScreenCase { "GameOverWithAName",
            [] {
                // A score that earns a place, so the name field is there.
                GameAppTest::app().Variables.SetInt("score", 99999);
                GameAppTest::app().Screens().ChangeScreen(std::make_unique<GameOverScreen>(GameAppTest::app()));
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Escape backs out of every screen and dialog: a dialog closes and leaves its screen on
// top; a screen goes where its back button leads.
struct BackCase {
    const char* name;
    void (*open)();
    bool (*backAt)(); // true when Escape arrived where it should
};

class EscapeGoesBack : public OptionsTest, public ::testing::WithParamInterface<BackCase> { };

TEST_P(EscapeGoesBack, WhereTheBackButtonLeads)
{
    // From the main menu alone (a case before may have left a game below it).
    app().Screens().PopAll();
    // Then puts the main menu up on its own.
    app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
    Paint();
    GetParam().open();
    Paint();
    PressKey(KEY_ESCAPE);
    Paint();
    EXPECT_TRUE(GetParam().backAt());
    // No dialog may still be modal after Escape.
    EXPECT_EQ(Gui().GetModal(), nullptr);
}

bool AtMainMenu()
{
    // Exactly one screen, so Escape left nothing below the menu.
    return GameAppTest::Top<MainMenuScreen>() && GameAppTest::app().Screens().Size() == 1;
}

bool AtProfilesWithoutDialog()
{
    GuiManager& gui = GuiManager::Instance();
    // Neither the name dialog nor the delete question may still be there.
    return GameAppTest::Top<ProfilesScreen>() && !gui.FindById(ProfilesScreen::kDialogId)
        && !gui.FindById(ProfilesScreen::kDeleteDialogId);
}

void OpenMastered()
{
    // A score that earns a place, so the way on leads to the name entry.
    GameAppTest::app().Variables.SetInt("score", 88888);
    GameAppTest::app().Progress().set = "easy";
    GameAppTest::app().Screens().ChangeScreen(std::make_unique<MasteredScreen>(GameAppTest::app()));
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeGoesBack,
    ::testing::Values(BackCase { "Info", [] { GameAppTest::Click(MainMenuScreen::kInfo); }, AtMainMenu },
        BackCase { "InfoOnALaterPage",
            [] {
                GameAppTest::Click(MainMenuScreen::kInfo);
                GameAppTest::Click(InfoScreen::kNext);
            },
            AtMainMenu },
        BackCase { "Options", [] { GameAppTest::Click(MainMenuScreen::kOptions); }, AtMainMenu },
        BackCase { "OptionsOverPause",
            [] {
                OpenPause();
                GameAppTest::Click(PauseScreen::kOptions);
            },
            [] {
                // Back on the pause menu, which shows again; the game stays below.
                Component* pause = GuiManager::Instance().FindById(PauseScreen::kPanel);
                return GameAppTest::Top<PauseScreen>() && pause && pause->IsVisible()
                    && GameAppTest::app().Screens().Size() == 2;
            } },
        BackCase { "Pause", OpenPause, [] { return GameAppTest::Top<GameScreen>() != nullptr; } },
        BackCase { "Profiles", [] { GameAppTest::Click(MainMenuScreen::kProfiles); }, AtMainMenu },
        BackCase { "ProfileNameDialog",
            [] {
                GameAppTest::Click(MainMenuScreen::kProfiles);
                GameAppTest::Click(ProfilesScreen::kNewId);
            },
            AtProfilesWithoutDialog },
        BackCase { "ProfileDeleteQuestion",
            [] {
                VariableStore& vars = GameAppTest::app().Variables;
                // One profile with row 0 selected, so Delete asks its question.
                vars.SetInt("ProfileCount", 1);
                vars.SetString("ProfileName0", "tester");
                GameAppTest::Click(MainMenuScreen::kProfiles);
                auto* list = dynamic_cast<GfxListCtrl*>(GuiManager::Instance().FindById(ProfilesScreen::kListId));
                list->SetSelection(0);
                GameAppTest::Click(ProfilesScreen::kDeleteId);
            },
            AtProfilesWithoutDialog },
        BackCase { "LevelSelection", [] { GameAppTest::Click(MainMenuScreen::kPlay); }, AtMainMenu },
        BackCase { "Online", [] { GameAppTest::Click(MainMenuScreen::kOnline); }, AtMainMenu },
        BackCase { "OnlineFirstUploadQuestion", OpenUploadQuestion,
            [] {
                return GameAppTest::Top<OnlineScreen>()
                    && !GuiManager::Instance().FindById(OnlineScreen::kUploadDialog);
            } },
        BackCase { "Mastered", OpenMastered, [] { return GameAppTest::Top<GameOverScreen>() != nullptr; } },
        BackCase { "CommunityFromOnline",
            [] {
                GameAppTest::Click(MainMenuScreen::kOnline);
                GameAppTest::Click(OnlineScreen::kCommunity);
                EXPECT_NE(GameAppTest::Top<CommunityScreen>(), nullptr);
            },
            [] { return GameAppTest::Top<OnlineScreen>() != nullptr; } },
        BackCase { "CommunityFromLevelSelection",
            [] {
                GameAppTest::Click(MainMenuScreen::kPlay);
                GameAppTest::Click(ChooseLevelScreen::kCommunity);
                EXPECT_NE(GameAppTest::Top<CommunityScreen>(), nullptr);
            },
            [] { return GameAppTest::Top<ChooseLevelScreen>() != nullptr; } }),
    [](const auto& info) { return std::string(info.param.name); });

// What the player types reads the same in every field: dark, in one font, one size.
struct FieldCase {
    const char* name;
    void (*open)();
    int32_t field;
};

class TypedText : public OptionsTest, public ::testing::WithParamInterface<FieldCase> { };

TEST_P(TypedText, UsesTheFieldFontInEveryField)
{
    app().Screens().PopAll();
    app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
    GetParam().open();
    Paint();
    Component* field = Gui().FindById(GetParam().field);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(app().FieldFont(), nullptr);
    // The field must use the field font, and that font must not be the large one.
    EXPECT_EQ(field->GetFont(), app().FieldFont());
    EXPECT_NE(app().FieldFont(), app().LargeFont());
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedText,
    ::testing::Values(FieldCase { "ProfileName",
                          [] {
                              GameAppTest::Click(MainMenuScreen::kProfiles);
                              GameAppTest::Click(ProfilesScreen::kNewId);
                          },
                          ProfilesScreen::kNameFieldId },
        FieldCase { "HighScoreName",
            [] {
                GameAppTest::app().Variables.SetInt("score", 99999);
                GameAppTest::app().Screens().ChangeScreen(std::make_unique<GameOverScreen>(GameAppTest::app()));
            },
            GameOverScreen::kNameField },
        FieldCase { "ProxyHost", [] { GameAppTest::Click(MainMenuScreen::kOnline); }, OnlineScreen::kProxyHost },
        FieldCase { "ScoreServer", [] { GameAppTest::Click(MainMenuScreen::kOnline); }, OnlineScreen::kServer },
        FieldCase { "CommunitySearch",
            [] {
                GameAppTest::Click(MainMenuScreen::kOnline);
                GameAppTest::Click(OnlineScreen::kCommunity);
            },
            CommunityScreen::kSearchField }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, AControllerAloneChoosesALevelPlaysPausesAndGoesBackToTheMenu)
{
    // The first focus is Play; the south button presses it.
    Paint();
    ASSERT_EQ(Gui().KeyboardFocus(), Gui().FindById(MainMenuScreen::kPlay));
    // The south button presses the focused Play button.
    PadPress(PAD_SOUTH);
    ASSERT_TRUE(Top<ChooseLevelScreen>());
    Paint();
    // From the back button to the tree: its first set is selected on arrival; down to the
    // second set, open it and go down to its first level.
    PadPress(PAD_LEFT);
    auto* tree = dynamic_cast<GfxTreeCtrl*>(Gui().FindById(ChooseLevelScreen::kTree));
    ASSERT_EQ(Gui().KeyboardFocus(), tree);
    ASSERT_EQ(tree->GetSelectedRow(), 0);
    // Down from the first set to the second.
    PadPress(PAD_DOWN);
    PadPress(PAD_SOUTH); // opens the set like a double click
    PadPress(PAD_DOWN);
    // Row 0 is the first set, row 1 the second set, which is now open, and row 2 that set's first
    // level.
    ASSERT_EQ(tree->GetSelectedRow(), 2);
    ASSERT_TRUE(Gui().FindById(ChooseLevelScreen::kPlay)->IsVisible());
    // The south button on the level plays it, as a double click does.
    PadPress(PAD_SOUTH);
    ASSERT_TRUE(Top<GameScreen>());
    Step(60);
    // The east button pauses like Escape, and resumes.
    PadPress(PAD_EAST);
    ASSERT_TRUE(Top<PauseScreen>());
    PadPress(PAD_EAST);
    ASSERT_TRUE(Top<GameScreen>());
    PadPress(PAD_EAST);
    ASSERT_TRUE(Top<PauseScreen>());
    Paint();
    // Down three times from RESUME to QUIT.
    for (int i = 0; i < 3; ++i)
        PadPress(PAD_DOWN);
    ASSERT_EQ(Gui().KeyboardFocus(), Gui().FindById(PauseScreen::kQuit));
    PadPress(PAD_SOUTH);
    // Quit leaves only the main menu.
    EXPECT_TRUE(Top<MainMenuScreen>());
    EXPECT_EQ(app().Screens().Size(), 1u);
}

TEST_F(OptionsTest, AControllerAloneBindsAKeyInTheOptions)
{
    Paint();
    PadPress(PAD_DOWN); // Play -> Options
    ASSERT_EQ(Gui().KeyboardFocus(), Gui().FindById(MainMenuScreen::kOptions));
    PadPress(PAD_SOUTH);
    ASSERT_TRUE(Top<OptionsScreen>());
    Paint();
    // From the first arrow down past the ghost's arrows to the key list, whose first row (left) is then selected.
    for (int i = 0; i < 4 && Gui().KeyboardFocus() != Gui().FindById(OptionsScreen::kKeyList); ++i)
        PadPress(PAD_DOWN);
    // The loop above takes at most four presses and stops as soon as the list has the focus.
    ASSERT_EQ(Gui().KeyboardFocus(), Gui().FindById(OptionsScreen::kKeyList));
    // South on the list starts the wait for row 0, the left key.
    PadPress(PAD_SOUTH);
    ASSERT_TRUE(Top<OptionsScreen>()->WaitingForKey());
    // The direction itself becomes the key: left on the controller in slot 0.
    PadPress(PAD_LEFT);
    EXPECT_EQ(Vars().GetInt("ControlLeft"), ControllerCode(0, PAD_LEFT));
    EXPECT_FALSE(Top<OptionsScreen>()->WaitingForKey());
    Vars().Erase("ControlLeft");
}

} // namespace
