// GameOverScreen: the label, name field and button; keys and the high-score entry.
#include "screens/GameOverScreen.h"

#include "files/PlayerFiles.h"
#include "files/TextTable.h"
#include "files/UserFolder.h"
#include "game/Playfield.h"
#include "gui/Edit.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "input/InputSystem.h"
#include "screens/BoardPainter.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/ScreenHost.h"

#include <string>

GameOverScreen::GameOverScreen(ScreenHost& app, Ending ending)
    : ScreenBase(app)
    , m_ending(ending)
{
}

bool GameOverScreen::Enter()
{
    // A key still held from the screen before - Enter that pressed the mastered screen's
    // button - must not confirm this one too: its press is taken here. Keys that are up
    // are not touched.
    InputSystem& input = GetInputSystem();
    const int held[] = { KEY_ESCAPE, KEY_ENTER, KEY_SPACE, KEY_NUMPADENTER,
        GameSettings::Read(m_app.GameVariables()).controls.speed };
    for (int code : held)
        input.WasPressed(code);
    BackPressed(input);
    ControllerConfirmPressed(input);
    const TextTable& texts = TextTableStore::Instance().Find("GameOver");
    GuiManager& gui = GuiManager::Instance();
    m_qualified = m_app.Scores().RankFor(m_app.GameVariables().GetInt("score")) != 0;
    if (m_qualified) {
        auto* label = gui.AddChild(std::make_unique<GfxLabel>(120, 240, 400, 20, texts.Get(2), 3, kNameLabel));
        label->SetFont(m_app.LargeFont());
        // The name takes no more than the field shows; the score table cuts a longer one.
        auto* edit = gui.AddChild(std::make_unique<GfxEdit>(220, 269, 200, 22, kNameField, 0));
        edit->SetFont(m_app.FieldFont());
        edit->SetFitWidth(true);
        gui.SetFocus(edit);
    }
    const std::string heading = texts.Get(m_ending == Ending::Mastered ? 3 : 0);
    Component* title = m_app.CreateLabel(120, 208, 400, 30, heading, kTitle, nullptr, 3);
    title->SetFont(m_app.SmallFont());
    m_app.CreateImageButton(240, 350, 100, 50, m_app.LoadImage("gfx\\bigbutton1.igf"),
        m_app.LoadImage("gfx\\bigbutton2.igf"), m_app.LoadImage("gfx\\bigbutton3.igf"), texts.Get(1), kOkButton,
        nullptr);
    return true;
}

void GameOverScreen::Leave()
{
    GuiManager& gui = GuiManager::Instance();
    for (int32_t id : { kNameLabel, kNameField, kOkButton, kTitle })
        gui.CloseById(id);
}

void GameOverScreen::Draw(CGfxPage* page)
{
    const Playfield& field = ThePlayfield();
    BoardPainter::DrawCells(m_app, page, field, false);
    // The game's own status bar, frozen: its labels from the game's table, the bonus left out.
    const TextTable& texts = TextTableStore::Instance().Find("Game");
    BoardPainter::DrawStatusBar(m_app, page, texts.Get(0), texts.Get(1), texts.Get(2), "", m_app.Progress().level,
        m_app.GameVariables().GetInt("score"), m_app.GameVariables().GetInt("leben"), -1);
}

void GameOverScreen::EnterName()
{
    if (!m_qualified || m_saved)
        return;
    Component* edit = GuiManager::Instance().FindById(kNameField);
    if (!edit)
        return;
    m_saved = true;
    // A row without a name is no use: the player left the field empty, so it is theirs.
    std::string name = edit->GetCaption();
    if (name.find_first_not_of(' ') == std::string::npos)
        name = m_app.ProfileName();
    m_app.Scores().Insert(m_app.GameVariables().GetInt("score"), name);
    // The row is in the table either way; a failed write is told by the save notice.
    (void)m_app.Scores().SaveTable(UserWritePath(kScoresFileName));
}

void GameOverScreen::BackToMenu()
{
    ScreenHost& app = m_app;
    app.StopAll();
    app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
}

void GameOverScreen::PollInput()
{
    InputSystem& input = GetInputSystem();
    // A controller's south and east buttons count as Enter and Escape.
    const bool controller = ControllerConfirmPressed(input);
    if (!m_qualified) {
        if (BackPressed(input) || input.WasPressed(KEY_ENTER) || input.WasPressed(KEY_SPACE)
            || input.WasPressed(GameSettings::Read(m_app.GameVariables()).controls.speed)
            || input.WasPressed(KEY_NUMPADENTER) || controller)
            BackToMenu();
        return;
    }
    if (BackPressed(input) || input.WasPressed(KEY_ENTER) || input.WasPressed(KEY_NUMPADENTER) || controller) {
        EnterName();
        BackToMenu();
    }
}

bool GameOverScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg != MsgButtonClicked || message->id != kOkButton)
        return false;
    EnterName();
    ScreenHost& app = m_app;
    app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
    return true;
}
