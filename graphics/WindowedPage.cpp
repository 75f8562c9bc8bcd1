// WindowedPage (the design's CWinGPage): creation of the windowed page, its palette and painting through the presenter.
#include "graphics/WindowedPage.h"

#include "base/Debug.h"

WindowedPage::WindowedPage() = default;

WindowedPage::~WindowedPage()
{
    Teardown();
}

bool WindowedPage::Create(PagePresenter* window, int32_t width, int32_t height, int depth)
{
    // Only both zero become 1 × 1; a single zero stays as given.
    if (width == 0 && height == 0) {
        width = 1;
        height = 1;
    }
    switch (depth) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
        break;
    default:
        DebugPrint("CWinGPage::Create Unsupported Bit Depth %d.", depth);
        return false;
    }
    m_modeFlags = 0;
    // Both 15 and 16 become depth 15 with the 5-5-5 flag.
    if (depth == 15 || depth == 16) {
        // The windowed bitmap is 16 bits without masks, that is 5-5-5.
        depth = 15;
        m_modeFlags = PAGE_RGB555;
    }
    SetGeometry(window, width, height, depth);
    // Depths 1 and 4 have 2 and 16 entries, all set to black.
    if (depth < 8) {
        for (uint32_t i = 0; i < (1u << depth); ++i)
            m_logicalPalette.SetColor(i, 0, 0, 0);
    } else if (depth == 8) {
        // Entries 0..9 and 246..255 (the system colours) keep their colours; the rest is black.
        for (uint32_t i = 10; i < 246; ++i)
            m_logicalPalette.SetColor(i, 0, 0, 0);
    }
    // Calls HLine for every row from column 0 to m_width - 1, with 0 as its colour argument.
    for (int32_t y = 0; y < m_height; ++y)
        HLine(0, m_width - 1, y, 0, 1);
    return true;
}

void WindowedPage::SetPalette(const CPalette& palette)
{
    // Depth 0 is a page not yet created; above 8 there is no colour table.
    if (m_depth > 8 || m_depth == 0)
        return;
    const uint32_t n = 1u << m_depth;
    // Copies as many entries as both tables hold. Example: depth 4 with a 256-entry palette copies
    // 16.
    for (uint32_t i = 0; i < n && i < palette.Count(); ++i)
        m_logicalPalette.SetColor(i, palette.GetRed(i), palette.GetGreen(i), palette.GetBlue(i));
}

void WindowedPage::GetPalette(CPalette& palette)
{
    if (m_depth > 8 || m_depth == 0)
        return;
    const uint32_t n = 1u << m_depth;
    for (uint32_t i = 0; i < n && i < palette.Count(); ++i)
        palette.SetColor(i, m_logicalPalette.GetRed(i), m_logicalPalette.GetGreen(i), m_logicalPalette.GetBlue(i));
}

const CPalette* WindowedPage::PagePalette() const
{
    // Null for true-colour pages and for pages not created.
    return m_depth != 0 && m_depth <= 8 ? &m_logicalPalette : nullptr;
}

int WindowedPage::Present()
{
    return Paint(false);
}

int WindowedPage::Paint(
    bool stretch, bool useGivenWindow, PagePresenter* window, PagePresenter* target, bool useGivenTarget)
{
    // Precedence: the given window when flagged and non-null, then the given target, then the
    // page's own window.
    PagePresenter* shownBy = m_window;
    if (useGivenWindow && window != nullptr)
        shownBy = window;
    else if (useGivenTarget && target != nullptr)
        shownBy = target;
    // Without a presenter or pixel memory nothing is shown, and the result is still 1.
    if (shownBy != nullptr && m_bits != nullptr)
        shownBy->Present(Pixels(), stretch);
    return 1;
}
