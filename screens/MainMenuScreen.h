// MainMenuScreen: the title, the high-score list and the buttons that lead to every other screen.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>

class MainMenuScreen : public ScreenBase {
public:
    // Widget ids of the screen.
    static constexpr int32_t kPanel = 27;
    static constexpr int32_t kPlay = 3;
    static constexpr int32_t kEditor = 5;
    static constexpr int32_t kProfiles = 25;
    static constexpr int32_t kOptions = 23;
    static constexpr int32_t kInfo = 20;
    static constexpr int32_t kQuit = 6;
    static constexpr int32_t kOnline = 11;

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
