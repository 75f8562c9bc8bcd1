// InfoScreen: six illustrated pages that explain the blocks.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>

class InfoScreen : public ScreenBase {
public:
    static constexpr int32_t kPageCount = 6;
    // Widget ids of the screen; every text label of a page has kPageText.
    static constexpr int32_t kPanel = 27;
    static constexpr int32_t kPrevious = 7;
    static constexpr int32_t kNext = 8;
    static constexpr int32_t kBack = 6;
    static constexpr int32_t kPageText = 49;

    explicit InfoScreen(ScreenHost& app);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    // Previous page, next page, back to the main menu.
    bool HandleEvent(GuiMessage* message) override;
    // Escape goes back like the back button.
    void PollInput() override;

    int32_t Page() const { return m_page; }

private:
    void BuildPage();
    void ClearPage();

    int32_t m_page = 0;
};
