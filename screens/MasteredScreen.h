// MasteredScreen: shown over the frozen board when the last level of a set is done.
#pragma once

#include "gui/GuiEvent.h"
#include "screens/ScreenBase.h"

#include <cstdint>

class MasteredScreen : public ScreenBase {
public:
    explicit MasteredScreen(ScreenHost& app);

    // Widget ids of the screen.
    static constexpr int32_t kPanelId = 27;
    static constexpr int32_t kOkButton = 14;
    // The panel under the texts and the button, in page pixels.
    static constexpr GuiRect kPanel { 110, 112, 530, 396 };

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    // The button leads on to the high-score entry when the score earned a place, else to
    // the main menu.
    bool HandleEvent(GuiMessage* message) override;
    // Escape leads on like the button.
    void PollInput() override;
};
