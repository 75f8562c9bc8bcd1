// PauseScreen: the four buttons and their commands.
#include "screens/PauseScreen.h"

#include "gui/GuiManager.h"
#include "gui/Screen.h"
#include "input/InputSystem.h"
#include "screens/MainMenuScreen.h"
#include "screens/MenuKeys.h"
#include "screens/OptionsScreen.h"
#include "screens/ScreenHost.h"

// The host is kept by reference; the screen holds no state of its own beyond it.
PauseScreen::PauseScreen(ScreenHost& app)
    : ScreenBase(app)
{
}

// Builds a full-screen panel with id kPanel and four buttons that share three images. Leave
// removes the panel by that id, so a second panel with the same id must not exist.
bool PauseScreen::Enter()
{
    GuiManager& gui = GuiManager::Instance();
    Screen* panel = gui.AddChild(std::make_unique<Screen>(0, 0, 640, 480, kPanel));
    CImage* normal = m_app.LoadImage("gfx\\bigbutton1.igf");
    CImage* hover = m_app.LoadImage("gfx\\bigbutton2.igf");
    CImage* pressed = m_app.LoadImage("gfx\\bigbutton3.igf");
    m_app.CreateImageButton(240, 100, 160, 50, normal, hover, pressed, "RESUME", kResume, panel);
    m_app.CreateImageButton(240, 160, 160, 50, normal, hover, pressed, "RETRY", kRetry, panel);
    m_app.CreateImageButton(240, 220, 160, 50, normal, hover, pressed, "CONFIG", kOptions, panel);
    m_app.CreateImageButton(240, 280, 160, 50, normal, hover, pressed, "QUIT", kQuit, panel);
    m_app.AttachHotTipById(kResume, "Continue playing", panel);
    m_app.AttachHotTipById(kRetry, "Retry this level (and lose a life)", panel);
    m_app.AttachHotTipById(kOptions, "Change the options", panel);
    m_app.AttachHotTipById(kQuit, "Back to the main menu", panel);
    m_app.ShowCursor(true);
    return true;
}

void PauseScreen::Leave()
{
    GuiManager::Instance().CloseById(kPanel);
    m_app.ShowCursor(false);
}

// Escape pops this screen, the same as Resume.
void PauseScreen::PollInput()
{
    if (BackPressed(GetInputSystem()))
        m_app.Screens().Pop();
}

bool PauseScreen::HandleEvent(GuiMessage* message)
{
    if (message->msg != MsgButtonClicked)
        return false;
    // Pop can destroy this screen, so every step after it goes through this local reference and
    // never through a member.
    ScreenHost& app = m_app; // this screen is popped below
    switch (message->id) {
    case kResume:
        app.Screens().Pop();
        break;
    case kQuit:
        // Stopping first keeps nothing of the game running. The pop uncovers the game screen,
        // which ChangeScreen then replaces with the main menu.
        app.StopAll();
        app.Screens().Pop();
        app.Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app));
        break;
    case kRetry: {
        // Once this screen is gone, a made-up click with the retry id goes to the host, so the
        // game screen below takes it as its own click.
        app.Screens().Pop();
        GuiMessage retry;
        retry.msg = MsgButtonClicked;
        retry.id = kRetry;
        app.HandleGuiMessage(&retry);
        break;
    }
    case kOptions:
        // The options come over the paused game; their back button shows the menu again.
        if (Component* panel = GuiManager::Instance().FindById(kPanel))
            panel->SetVisible(false);
        app.Screens().Push(std::make_unique<OptionsScreen>(app, true));
        break;
    default:
        break;
    }
    // Returns false even for a handled click.
    return false;
}
