// MainMenuScreen: the title, the high-score list and the buttons that lead to every other screen.
#pragma once

#include "screens/ScreenBase.h"

class MainMenuScreen : public ScreenBase {
public:
    explicit MainMenuScreen(ScreenHost& app);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    // Adds the elapsed seconds to the title's swing phase.
    void Update(float value) override { m_phase += value; }
    bool HandleEvent(GuiMessage* message) override;

private:
    float m_phase = 0.0f;
};
