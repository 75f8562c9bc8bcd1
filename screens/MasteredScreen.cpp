// MasteredScreen: the congratulation labels and the button to the game-over screen.
#include "screens/MasteredScreen.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/Playfield.h"
#include "gui/GuiManager.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "screens/BoardPainter.h"
#include "screens/GameOverScreen.h"
#include "screens/MenuKeys.h"
#include "screens/ScreenHost.h"

MasteredScreen::MasteredScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

bool MasteredScreen::Enter()
{
    const TextTable& texts = TextTableStore::Instance().Find("Mastered");
    Screen* panel = GuiManager::Instance().AddChild(std::make_unique<Screen>(0, 0, 640, 480, 27));
    m_app.CreateImageButton(240, 350, 100, 50, m_app.LoadImage("gfx\\bigbutton1.igf"),
        m_app.LoadImage("gfx\\bigbutton2.igf"), m_app.LoadImage("gfx\\bigbutton3.igf"), texts.Get(1), 14, panel);
    m_app.CreateLabel(50, 150, 540, 30, texts.Get(0), 0, panel, 3);
    m_app.CreateLabel(50, 180, 540, 30, texts.Get(2), 0, panel, 3);
    m_app.CreateLabel(50, 210, 540, 30, FormatText("\"%s\"!", m_app.Progress().set.c_str()), 0, panel, 3);
    return true;
}

void MasteredScreen::Leave()
{
    GuiManager::Instance().CloseById(27);
}

void MasteredScreen::Draw(CGfxPage* page)
{
    const TextTable& game = TextTableStore::Instance().Find("Game");
    BoardPainter::DrawCells(m_app, page, ThePlayfield(), false);
    BoardPainter::DrawStatusBar(m_app, page, game.Get(0), game.Get(1), game.Get(2), "", m_app.Progress().level,
        m_app.GameVariables().GetInt("score"), m_app.GameVariables().GetInt("leben"), -1);
}

void MasteredScreen::PollInput()
{
    BackPressedClicks(GetInputSystem(), *this, 14);
}

bool MasteredScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg == MsgButtonClicked && message->id == 14) {
        ScreenHost& app = m_app;
        app.Screens().ChangeScreen(std::make_unique<GameOverScreen>(app));
    }
    return false;
}
