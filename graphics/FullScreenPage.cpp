// FullScreenPage (the design's CDirectXPage): the full-screen page's creation, lock protocol, palette and presentation.
#include "graphics/FullScreenPage.h"

#include "base/Debug.h"

// Keeps a full-screen page's memory together with its lock, access and palette state, on top of
// CGfxPage. Create checks the depth, leaves any earlier full-screen mode, enters the new one
// through the presenter, settles 15 or 16 bits from the display's green mask, then allocates
// through SetGeometry and, at depth 8, seeds a 256-entry palette. Lock and Unlock toggle m_locked.
// BeginAccess and EndAccess wrap them so that a bracket only releases a lock it took itself.
// SetPalette marks the stored palette dirty, and Present clears that flag before handing Pixels to
// the window.
FullScreenPage::FullScreenPage() = default;

FullScreenPage::~FullScreenPage()
{
    if (m_fullscreen && m_window != nullptr)
        m_window->LeaveFullscreen();
    m_fullscreen = false;
    Teardown();
}

bool FullScreenPage::Create(PagePresenter* window, int32_t width, int32_t height, int depth)
{
    switch (depth) {
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
        break;
    default:
        DebugPrint("Fehler: CDirectXPage.Create Unsupported Bit Depth.");
        return false;
    }
    if (m_fullscreen && m_window != nullptr)
        m_window->LeaveFullscreen();
    m_fullscreen = false;
    if (window != nullptr) {
        if (!window->EnterFullscreen(width, height, depth))
            return false;
        m_fullscreen = true;
    }
    m_modeFlags = 0;
    if (depth == 15 || depth == 16) {
        // A headless page takes 5-6-5. Example: a mask of 0x3E0 (5-5-5) gives depth 15 and flags
        // PAGE_LOCKED_ONLY | PAGE_RGB555.
        const uint32_t green = window != nullptr ? window->DisplayGreenMask() : 0x7E0u;
        if (green == 0x7E0) {
            depth = 16;
            m_modeFlags = PAGE_LOCKED_ONLY | PAGE_RGB565;
        } else {
            depth = 15;
            m_modeFlags = PAGE_LOCKED_ONLY | PAGE_RGB555;
        }
    }
    m_locked = 0;
    m_accessState = 0;
    SetGeometry(window, width, height, depth);
    if (depth == 8) {
        m_storedPalette.Resize(256);
        // Seeds a ramp in which entry i gets red i, green 0 and blue i, so entry 200 is (200, 0,
        // 200).
        for (uint32_t i = 0; i < 256; ++i)
            m_storedPalette.SetColor(i, static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i));
        m_paletteDirty = 1;
    }
    return true;
}

int FullScreenPage::Lock()
{
    // Lock fails (0) only when there is no memory, that is before Create or after Teardown.
    if (m_bits == nullptr)
        return 0;
    m_locked = 1;
    return 1;
}

void FullScreenPage::Unlock()
{
    m_locked = 0;
}

int FullScreenPage::Present()
{
    // The stored palette travels with every presentation; the flag only records a change.
    m_paletteDirty = 0;
    if (m_window == nullptr || m_bits == nullptr)
        return 1;
    return m_window->Present(Pixels(), false) ? 1 : 0;
}

void FullScreenPage::BeginAccess()
{
    // When the page is already locked, state 1 tells EndAccess to leave the caller's lock in
    // place.
    if (m_locked) {
        m_accessState = 1;
    } else {
        Lock();
        m_accessState = 2;
    }
}

void FullScreenPage::EndAccess()
{
    if (m_accessState == 2)
        Unlock();
    m_accessState = 0;
}

void FullScreenPage::SetPalette(const CPalette& palette)
{
    // Copies at most 256 entries and never more than the given palette's Count; the remaining
    // entries keep their colours.
    for (uint32_t i = 0; i < 256 && i < palette.Count(); ++i)
        m_storedPalette.SetColor(i, palette.GetRed(i), palette.GetGreen(i), palette.GetBlue(i));
    m_paletteDirty = 1;
}

void FullScreenPage::GetPalette(CPalette& palette)
{
    for (uint32_t i = 0; i < 256 && i < palette.Count(); ++i)
        palette.SetColor(i, m_storedPalette.GetRed(i), m_storedPalette.GetGreen(i), m_storedPalette.GetBlue(i));
}

const CPalette* FullScreenPage::PagePalette() const
{
    return m_depth == 8 ? &m_storedPalette : nullptr;
}
