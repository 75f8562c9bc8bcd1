// PauseScreen: the pause menu over the game screen - resume, retry, options, back to the main menu.
#pragma once

#include "screens/ScreenBase.h"

class PauseScreen : public ScreenBase {
public:
    explicit PauseScreen(ScreenHost& app);

    bool Enter() override;
    void Leave() override;
    // The game screen below is still drawn; the menu itself is widgets only.
    void Draw(CGfxPage* page) override { (void)page; }
    // Escape (or a controller's east button) resumes.
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;
};
