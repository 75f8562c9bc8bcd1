// WindowedPage (the design's CWinGPage): the windowed page - memory that the window's presenter copies on paint.
#pragma once

#include "graphics/GfxPage.h"
#include "graphics/Palette.h"

#include <cstddef>
#include <cstdint>

// Asked for 15 or 16 bits the page is a 5-5-5 page of depth 15 (modeFlags PAGE_RGB555).
// Depths 1, 4 and 8 carry a 2^depth-entry palette (all black at creation).
class WindowedPage final : public CGfxPage {
public:
    WindowedPage();
    ~WindowedPage();

    // Width and height both 0 become 1 x 1. Depths other than 1, 4, 8, 15, 16, 24, 32:
    // "CWinGPage::Create Unsupported Bit Depth %d." and false.
    // window may be null (a page that is never shown: tools, tests).
    [[nodiscard]] bool Create(PagePresenter* window, int32_t width, int32_t height, int depth);

    // Depth <= 8 only: the first 2^depth entries become the page's colour table.
    void SetPalette(const CPalette& palette) override;
    // Depth <= 8 only: copies the first 2^depth entries of the page's colour table.
    void GetPalette(CPalette& palette) override;
    const CPalette* PagePalette() const override;

    // The windowed page is shown by Paint; Present does the same as Paint(false).
    int Present() override;
    // Shows the page through the given presenter (useGivenWindow, or a given target with
    // useGivenTarget) or the page's own; stretch scales it to the client area. Result 1 (also
    // without a presenter).
    int Paint(bool stretch, bool useGivenWindow = false, PagePresenter* window = nullptr,
        PagePresenter* target = nullptr, bool useGivenTarget = false);

private:
    CPalette m_logicalPalette; // 256 entries (8-bit channels)
};
