// OptionsScreen: the widgets, the setting steps, the key list and the key capture.
#include "screens/OptionsScreen.h"

#include "files/TextTable.h"
#include "game/GhostChoice.h"
#include "game/LevelRecord.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "gui/ListCtrl.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "screens/ListLook.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/PauseScreen.h"
#include "screens/ScreenHost.h"

#include <cstdio>
#include <memory>

namespace {

// The "Options" text table is looked up in the store on each call rather than kept, so every
// caller sees the table the store holds at that moment.
const TextTable& Texts()
{
    return TextTableStore::Instance().Find("Options");
}

} // namespace

OptionsScreen::OptionsScreen(ScreenHost& app, bool overlay)
    : ScreenBase(app)
    , m_overlay(overlay)
{
}

int32_t OptionsScreen::DifficultyEntry(int32_t difficulty)
{
    // Higher numbers are easier: kEasier raises the value up to 2 and kHarder lowers it to 0, so
    // entry 7 names the hardest setting and entry 5 the easiest.
    switch (difficulty) {
    case 0:
        return 7;
    case 1:
        return 6;
    case 2:
        return 5;
    default:
        return -1;
    }
}

bool OptionsScreen::Enter()
{
    const TextTable& texts = Texts();
    // A capture left over from an earlier visit must not carry into this one.
    m_waiting = false;
    // Every widget of the screen is a child of this full-screen panel, so Leave removes them all
    // by closing kPanel alone.
    Screen* panel = GuiManager::Instance().AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    CImage* left[3]
        = { m_app.LoadImage("gfx\\left1.igf"), m_app.LoadImage("gfx\\left2.igf"), m_app.LoadImage("gfx\\left3.igf") };
    CImage* right[3] = { m_app.LoadImage("gfx\\right1.igf"), m_app.LoadImage("gfx\\right2.igf"),
        m_app.LoadImage("gfx\\right3.igf") };
    auto arrows = [&](int32_t y, int32_t leftId, int32_t rightId) {
        m_app.CreateImageButton(400, y, 100, 50, left[0], left[1], left[2], "", leftId, panel);
        m_app.CreateImageButton(500, y, 100, 50, right[0], right[1], right[2], "", rightId, panel);
    };
    if (Component* title = m_app.CreateLabel(150, 25, 340, 30, texts.Get(18), 0, panel, 3))
        title->SetFont(m_app.SmallFont());
    m_app.CreateLabel(120, 90, 140, 20, texts.Get(3), 0, panel, 0);
    arrows(90, kVolumeDown, kVolumeUp);
    m_app.CreateLabel(420, 90, 80, 20, "", kVolumeLabel, panel, 0);
    m_app.CreateLabel(120, 130, 140, 20, texts.Get(4), 0, panel, 0);
    arrows(130, kEasier, kHarder);
    m_app.CreateLabel(420, 130, 80, 20, texts.Get(5), kDifficultyLabel, panel, 0);
    m_app.CreateLabel(120, 170, 140, 20, texts.Get(8), 0, panel, 0);
    arrows(170, kPreviousPattern, kNextPattern);
    m_app.CreateLabel(250, 240, 140, 20, texts.Get(9), 0, panel, 0);

    auto list = std::make_unique<GfxListCtrl>(100, 270, 440, 110, ListMouseSelects | ListShowHeader, kKeyList);
    list->SetFont(m_app.LargeFont());
    ApplyListLook(m_app, *list);
    list->AddColumn(texts.Get(1), 150, 0);
    list->AddColumn(texts.Get(2), -1, 0);
    GfxListCtrl* keys = panel->AddChild(std::move(list));
    // Rows 0..4 are numbered 1..5; column 0 takes the action names (entries 19..23) and column 1
    // the key names from FillKeyNames, whose code order and kControlNames both follow this row
    // order.
    for (int32_t row = 0; row < 5; ++row) {
        keys->AddItem(std::to_string(row + 1), 0);
        keys->SetItemText(row, 0, texts.Get(19 + row));
    }
    FillKeyNames();

    // The ghost's row is made after the key list and before the back button: Tab reaches it
    // after the older rows, and Shift+Tab from the first arrow still reaches the back button.
    m_chosenRun = m_app.GameVariables().GetString(kGhostVariable);
    // Only a chosen run is kept; for Off or My best it is empty, and NextGhostValue later gets it
    // so the run stays in the cycle while the screen is open.
    if (GhostKindOf(m_chosenRun) != GhostKind::Chosen)
        m_chosenRun.clear();
    m_app.CreateLabel(120, 210, 140, 20, texts.Get(25), 0, panel, 0);
    arrows(210, kGhostPrevious, kGhostNext);
    m_app.CreateLabel(420, 210, 80, 20, "", kGhostLabel, panel, 0);
    ShowGhost();

    // Over the game the button stays above the status bar.
    m_app.CreateImageButton(440, m_overlay ? kOverlayBackTop : 410, 100, 50, m_app.LoadImage("gfx\\bigbutton1.igf"),
        m_app.LoadImage("gfx\\bigbutton2.igf"), m_app.LoadImage("gfx\\bigbutton3.igf"), texts.Get(0), kBack, panel);
    ShowVolume();
    // A difficulty without a name leaves the caption at entry 5, set when the label was made.
    ShowDifficulty(m_app.GameVariables().GetInt("Difficulty"));

    m_app.AttachHotTip(keys, texts.Get(10), panel);
    // Each pair is a widget id and its tip's entry; the ghost's label and both of its arrows share
    // entry 29.
    const struct {
        int32_t id, entry;
    } tips[] = { { kVolumeDown, 11 }, { kVolumeUp, 12 }, { kEasier, 13 }, { kHarder, 14 }, { kBack, 24 },
        { kVolumeLabel, 3 }, { kDifficultyLabel, 15 }, { kPreviousPattern, 16 }, { kNextPattern, 17 },
        { kGhostLabel, 29 }, { kGhostPrevious, 29 }, { kGhostNext, 29 } };
    for (const auto& tip : tips)
        m_app.AttachHotTipById(tip.id, texts.Get(tip.entry), panel);
    return true;
}

void OptionsScreen::Leave()
{
    GuiManager& gui = GuiManager::Instance();
    // StartCapture turned GUI input off; leaving during a capture without turning it back on would
    // leave the GUI deaf to input.
    if (m_waiting)
        gui.EnableInput(true);
    m_waiting = false;
    gui.CloseById(kPanel);
    // Beyond the save at exit: a game that is killed later keeps what was chosen here.
    m_app.SaveSettings();
}

void OptionsScreen::Draw(CGfxPage* page)
{
    if (m_overlay) {
        // Over the paused game the board is dimmed almost to black, so that its blocks do not
        // show through the controls; the status bar below it stays as it was.
        CContextDescriptor context(page, nullptr);
        context.FillAreaAlpha(0, 0, kBoardWidth, kBoardHeight, kBackdrop, kBackdropAlpha);
        context.Rect(
            kPanelMargin, kPanelMargin, kBoardWidth - 2 * kPanelMargin, kBoardHeight - 2 * kPanelMargin, kPanelFrame);
        return;
    }
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    if (CImage* preview = m_app.ShadowVariant(7))
        preview->PutImage(page, 440, 160, PI_AUTO);
}

GfxListCtrl* OptionsScreen::KeyList() const
{
    // Null when the panel is not open or the id names another kind of widget; callers skip their
    // work then.
    return dynamic_cast<GfxListCtrl*>(GuiManager::Instance().FindById(kKeyList));
}

void OptionsScreen::FillKeyNames()
{
    GfxListCtrl* keys = KeyList();
    if (!keys)
        return;
    const VariableStore& variables = m_app.GameVariables();
    const ControlKeys controls = GameSettings::Read(variables).controls;
    // The order matches the rows and kControlNames: left, right, up, down, speed.
    const int32_t codes[5] = { controls.left, controls.right, controls.up, controls.down, controls.speed };
    for (int32_t row = 0; row < 5; ++row)
        keys->SetItemText(row, 1, GetInputSystem().KeyName(codes[row]));
}

void OptionsScreen::ShowVolume()
{
    char text[16];
    // "%%" prints a literal percent sign, so a volume of 70 shows as "70%".
    std::snprintf(text, sizeof text, "%d%%", GameSettings::Read(m_app.GameVariables()).volume);
    if (Component* label = GuiManager::Instance().FindById(kVolumeLabel))
        label->SetCaption(text);
}

void OptionsScreen::ShowDifficulty(int32_t difficulty)
{
    const int32_t entry = DifficultyEntry(difficulty);
    // Values without a name leave the label as it was.
    if (entry < 0)
        return;
    if (Component* label = GuiManager::Instance().FindById(kDifficultyLabel))
        label->SetCaption(Texts().Get(entry));
}

void OptionsScreen::ShowGhost()
{
    const GhostKind kind = GhostKindOf(m_app.GameVariables().GetString(kGhostVariable));
    // Entry 27 names My best, 28 a chosen run and 26 everything else.
    const int32_t entry = kind == GhostKind::Best ? 27 : (kind == GhostKind::Chosen ? 28 : 26);
    if (Component* label = GuiManager::Instance().FindById(kGhostLabel))
        label->SetCaption(Texts().Get(entry));
}

void OptionsScreen::StartCapture(int32_t row)
{
    // A second request while a key is awaited is ignored, as is a row outside 0..4, since it would
    // index past kControlNames.
    if (m_waiting || row < 0 || row >= 5)
        return;
    m_waiting = true;
    m_released = false;
    m_row = row;
    if (GfxListCtrl* keys = KeyList())
        keys->SetItemText(row, 1, "Choose Key");
    // With GUI input off, the key pressed for the capture cannot also move the list selection or
    // click a button.
    GuiManager::Instance().EnableInput(false);
}

void OptionsScreen::EndCapture(int code)
{
    // Escape ends the capture but keeps the old key; FillKeyNames then replaces the "Choose Key"
    // text either way.
    if (code != KEY_ESCAPE)
        m_app.GameVariables().SetInt(kControlNames[m_row], code);
    m_waiting = false;
    FillKeyNames();
    GuiManager::Instance().EnableInput(true);
}

void OptionsScreen::PollInput()
{
    // While a key is being chosen Escape keeps the old one; it never leaves the screen then.
    if (!m_waiting) {
        BackPressedClicks(GetInputSystem(), *this, kBack);
        return;
    }
    BackPressed(GetInputSystem());
    const int code = GetInputSystem().FirstKeyDown();
    // The left mouse button counts as nothing pressed, so it can never be bound and the double
    // click that started the capture cannot end it.
    const bool nothing = code == 0 || code == KEY_MOUSE_LEFT_BUTTON;
    // Two phases: first wait for a poll with nothing down, then take the next key. Example: Enter
    // starts the capture, and polls keep seeing Enter until it is let go; then m_released is set,
    // and the next key pressed is passed to EndCapture.
    if (!m_released) {
        m_released = nothing;
        return;
    }
    if (!nothing)
        EndCapture(code);
}

bool OptionsScreen::HandleEvent(GuiMessage* message)
{
    // Pop and ChangeScreen may destroy this screen, so after them only these locals are touched
    // and the switch ends at once.
    ScreenHost& app = m_app; // this screen may be popped below
    VariableStore& variables = app.GameVariables();
    if ((message->msg == MsgListDoubleClick || message->msg == MsgListEnter) && message->id == kKeyList) {
        // p1 is the row; StartCapture rejects values outside 0..4.
        StartCapture(message->p1);
        return false;
    }
    if (message->msg != MsgButtonClicked)
        return false;
    switch (message->id) {
    case kBack:
        if (m_overlay) {
            if (Component* pause = GuiManager::Instance().FindById(PauseScreen::kPanel))
                pause->SetVisible(true);
            app.Screens().Pop();
        } else {
            app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
        }
        break;
    case kVolumeDown:
    case kVolumeUp: {
        const int32_t volume = GameSettings::Read(variables).volume;
        // Volume moves in steps of 10 within 0..100: 95 cannot go up, and 5 cannot go down.
        if (message->id == kVolumeDown && volume >= 10)
            app.SetVolume(volume - 10);
        else if (message->id == kVolumeUp && volume <= 90)
            app.SetVolume(volume + 10);
        ShowVolume();
        break;
    }
    case kEasier: {
        const int32_t d = variables.GetInt("Difficulty");
        // Easier only raises a value of at most 1, so it stops at 2.
        if (d <= 1) {
            variables.SetInt("Difficulty", d + 1);
            ShowDifficulty(d + 1);
        }
        break;
    }
    case kHarder: {
        const int32_t d = variables.GetInt("Difficulty");
        // Harder lowers any value other than 0, so it stops at 0.
        if (d != 0) {
            variables.SetInt("Difficulty", d - 1);
            ShowDifficulty(d - 1);
        }
        break;
    }
    case kPreviousPattern:
    case kNextPattern: {
        // A step of 13 is one step back modulo 14.
        const int32_t step = message->id == kPreviousPattern ? 13 : 1;
        // A value set from the console may be negative; the pattern number stays in 0..13.
        const int32_t back = ((variables.GetInt("BackImage") + step) % 14 + 14) % 14;
        variables.SetInt("BackImage", back);
        app.ApplyBackgroundNumber(back);
        break;
    }
    case kGhostPrevious:
    case kGhostNext:
        // NextGhostValue gets the remembered chosen run so it stays reachable after the cycle
        // passes Off or My best.
        variables.SetString(kGhostVariable,
            NextGhostValue(variables.GetString(kGhostVariable), m_chosenRun, message->id == kGhostNext));
        ShowGhost();
        break;
    default:
        break;
    }
    return false;
}
