// InfoScreen: six illustrated pages that explain the blocks.
#pragma once

#include "screens/ScreenBase.h"

#include <cstdint>

class InfoScreen : public ScreenBase {
public:
    static constexpr int32_t kPageCount = 6;

    explicit InfoScreen(ScreenHost& app);

    bool Enter() override;
    void Leave() override;
    void Draw(CGfxPage* page) override;
    // 7 previous page, 8 next page, 6 back to the main menu.
    bool HandleEvent(GuiMessage* message) override;
    // Escape goes back like button 6.
    void PollInput() override;

    int32_t Page() const { return m_page; }

private:
    void BuildPage();
    void ClearPage();

    int32_t m_page = 0;
};
