// MasteredScreen: the celebration of a mastered set, its total score, and the way on to the high-score entry.
#include "screens/MasteredScreen.h"

#include "files/ProgramPath.h"
#include "files/TextTable.h"
#include "game/Playfield.h"
#include "gui/GuiManager.h"
#include "gui/Label.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "screens/BoardPainter.h"
#include "screens/GameOverScreen.h"
#include "screens/GameScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/ScreenHost.h"

#include <string>

MasteredScreen::MasteredScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

bool MasteredScreen::Enter()
{
    const TextTable& texts = TextTableStore::Instance().Find("Mastered");
    Screen* panel = GuiManager::Instance().AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanelId));
    m_app.CreateImageButton(270, 330, 100, 50, m_app.LoadImage("gfx\\bigbutton1.igf"),
        m_app.LoadImage("gfx\\bigbutton2.igf"), m_app.LoadImage("gfx\\bigbutton3.igf"), texts.Get(1), kOkButton, panel);
    if (Component* title = m_app.CreateLabel(50, 130, 540, 30, texts.Get(0), 0, panel, 3))
        title->SetFont(m_app.SmallFont());
    m_app.CreateLabel(50, 180, 540, 30, texts.Get(2), 0, panel, 3);
    m_app.CreateLabel(50, 205, 540, 30, FormatText("\"%s\"!", m_app.Progress().set.c_str()), 0, panel, 3);
    const int32_t score = m_app.GameVariables().GetInt("score");
    if (Component* total = m_app.CreateLabel(50, 250, 540, 30, texts.Get(3) + " " + std::to_string(score), 0, panel, 3))
        total->SetFont(m_app.SmallFont());
    return true;
}

void MasteredScreen::Leave()
{
    GuiManager::Instance().CloseById(kPanelId);
}

void MasteredScreen::Draw(CGfxPage* page)
{
    const TextTable& game = TextTableStore::Instance().Find("Game");
    BoardPainter::DrawCells(m_app, page, ThePlayfield(), false);
    // The last level's board stays as it was left; the celebration stands on a panel of
    // its own over it, like the level-complete banner.
    GameScreen::DrawBackingBox(page, kPanel);
    BoardPainter::DrawStatusBar(m_app, page, game.Get(0), game.Get(1), game.Get(2), "", m_app.Progress().level,
        m_app.GameVariables().GetInt("score"), m_app.GameVariables().GetInt("leben"), -1);
}

void MasteredScreen::PollInput()
{
    BackPressedClicks(GetInputSystem(), *this, kOkButton);
}

bool MasteredScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg == MsgButtonClicked && message->id == kOkButton) {
        // The high-score entry follows only when the score earned a place; a set mastered
        // is never followed by a "Game Over".
        ScreenHost& app = m_app;
        if (app.Scores().RankFor(app.GameVariables().GetInt("score")) != 0)
            app.Screens().ChangeScreen(std::make_unique<GameOverScreen>(app, GameOverScreen::Ending::Mastered));
        else
            app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
    }
    return false;
}
