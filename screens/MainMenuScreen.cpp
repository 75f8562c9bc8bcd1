// MainMenuScreen: the panel with seven buttons, the swinging title and the ten high scores.
#include "screens/MainMenuScreen.h"

#include "files/TextTable.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "gui/Button.h"
#include "gui/GuiManager.h"
#include "gui/Screen.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/InfoScreen.h"
#include "screens/OnlineScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/ProfilesScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenWidgets.h"

#include <cmath>
#include <cstdio>

MainMenuScreen::MainMenuScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

bool MainMenuScreen::Enter()
{
    // The panel with id kPanel holds every widget of the menu, so Leave removes them all with one
    // close.
    Screen* panel = GuiManager::Instance().AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    const TextTable& texts = TextTableStore::Instance().Find("MainMenu");
    CImage* normal = m_app.LoadImage("gfx\\bigbutton1.igf");
    CImage* hover = m_app.LoadImage("gfx\\bigbutton2.igf");
    CImage* pressed = m_app.LoadImage("gfx\\bigbutton3.igf");
    struct Big {
        int entry, x, y, id;
    };
    // Six big buttons in two rows of three, at x 40, 240 and 440, showing text entries 0 to 5.
    for (const Big& b : { Big { 0, 40, 350, kPlay }, Big { 1, 240, 350, kEditor }, Big { 2, 440, 350, kProfiles },
             Big { 3, 40, 410, kOptions }, Big { 4, 240, 410, kInfo }, Big { 5, 440, 410, kQuit } })
        m_app.CreateImageButton(b.x, b.y, 100, 50, normal, hover, pressed, texts.Get(b.entry), b.id, panel);
    // The smaller online button uses its own pictures and the large font, with text 12 and tip 13.
    GfxButton* online = m_app.CreateImageButton(500, 310, 100, 30, m_app.LoadImage("gfx\\mbutton1.igf"),
        m_app.LoadImage("gfx\\mbutton2.igf"), m_app.LoadImage("gfx\\mbutton3.igf"), texts.Get(12), kOnline, panel);
    online->SetFont(m_app.LargeFont());
    m_app.AttachHotTip(online, texts.Get(13), panel);
    // The tips are text entries 6 to 11, in the same order as the buttons of entries 0 to 5.
    const int32_t tipIds[] = { kPlay, kEditor, kProfiles, kOptions, kInfo, kQuit };
    for (int i = 0; i < 6; ++i)
        m_app.AttachHotTipById(tipIds[i], texts.Get(6 + i), panel);
    return true;
}

void MainMenuScreen::Leave()
{
    GuiManager::Instance().CloseById(kPanel);
}

void MainMenuScreen::Draw(CGfxPage* page)
{
    if (CImage* back = m_app.LoadImage("gfx\\back.igf"))
        back->PutImage(page, 0, 0, 0);
    if (CImage* title = m_app.LoadImage("gfx\\titel.igf")) {
        // The title swings 40 pixels either side of centre, and vertically around y = 30 at twice
        // that rate. Example: at m_phase = π/2 the x offset is +40 and y = 30 + sin(π) · 10 = 30.
        const int32_t x = static_cast<int32_t>((640 - title->Width()) / 2 + std::sin(m_phase) * 40.0f);
        const int32_t y = static_cast<int32_t>(std::sin(2.0f * m_phase) * 10.0f + 30.0f);
        title->PutImage(page, x, y, PI_AUTO);
    }
    CBitmapFont* font = m_app.LargeFont();
    // Without the large font, the score table is skipped but the background and the title are
    // still drawn.
    if (!font)
        return;
    ScoreTable& scores = m_app.Scores();
    ScreenWidgets::DrawScoreTable(*font, page, scores);
}

bool MainMenuScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg != MsgButtonClicked)
        return false;
    // The host is held in a local so that each screen change reads no member of this screen.
    ScreenHost& app = m_app;
    switch (message->id) {
    case kPlay:
        app.Screens().ChangeScreen(std::make_unique<ChooseLevelScreen>(app, ChooseLevelScreen::Mode::Play));
        break;
    case kEditor:
        app.Screens().ChangeScreen(std::make_unique<ChooseLevelScreen>(app, ChooseLevelScreen::Mode::Edit));
        break;
    case kInfo:
        app.Screens().ChangeScreen(std::make_unique<InfoScreen>(app));
        break;
    case kOptions:
        // The menu opens the options screen with false as its second argument.
        app.Screens().ChangeScreen(std::make_unique<OptionsScreen>(app, false));
        break;
    case kProfiles:
        app.Screens().ChangeScreen(std::make_unique<ProfilesScreen>(app));
        break;
    case kQuit:
        app.RequestQuit();
        break;
    case kOnline:
        app.Screens().ChangeScreen(std::make_unique<OnlineScreen>(app));
        break;
    default:
        // Other ids (the labels, the score list) start nothing.
        break;
    }
    // Every click, handled or not, returns false.
    return false;
}
