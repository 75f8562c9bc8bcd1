// PauseScreen: the pause menu over the game screen - resume, retry, options, back to the main menu.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>

class PauseScreen : public ScreenBase {
public:
    // Widget ids of the screen. The game screen below takes the retry's click too.
    static constexpr int32_t kPanel = 28;
    static constexpr int32_t kResume = 3;
    static constexpr int32_t kRetry = 17;
    static constexpr int32_t kOptions = 23;
    static constexpr int32_t kQuit = 6;

    explicit PauseScreen(ScreenHost& app);

    bool Enter() override;
    void Leave() override;
    // The game screen below is still drawn; the menu itself is widgets only.
    void Draw(CGfxPage* page) override { (void)page; }
    // Escape (or a controller's east button) resumes.
    void PollInput() override;
    bool HandleEvent(GuiMessage* message) override;
};
