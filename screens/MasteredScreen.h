// MasteredScreen: shown over the frozen board when the last level of a set is done.
#pragma once

#include "screens/ScreenBase.h"

class MasteredScreen : public ScreenBase {
public:
    explicit MasteredScreen(ScreenHost& app);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    // The button leads on to the game-over screen, where a high score can be entered.
    bool HandleEvent(GuiMessage* message) override;
    // Escape leads on like the button.
    void PollInput() override;
};
