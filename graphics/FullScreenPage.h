// FullScreenPage (the design's CDirectXPage): the full-screen page, locked for drawing and shown by Present.
#pragma once

#include "graphics/GfxPage.h"
#include "graphics/Palette.h"

#include <cstddef>
#include <cstdint>

// Depths 8, 15, 16, 24, 32. Asked for 15 or 16 bits the page takes the display's 16-bit
// format (PagePresenter::DisplayGreenMask): 5-6-5 gives depth 16 and modeFlags 0xA0000000,
// 5-5-5 depth 15 and 0xC0000000. Those pages set PAGE_LOCKED_ONLY, so images bracket their
// access with BeginAccess/EndAccess; depths 8, 24, 32 keep modeFlags 0.
// The memory is the page's own and stays valid, but callers keep the lock protocol:
// Lock before drawing, Unlock, then Present.
class FullScreenPage final : public CGfxPage {
public:
    FullScreenPage();
    ~FullScreenPage(); // leaves full screen when created

    // Other depths: "Fehler: CDirectXPage.Create Unsupported Bit Depth." and false. False
    // when the presenter cannot enter full screen. window may be null (headless page).
    [[nodiscard]] bool Create(PagePresenter* window, int32_t width, int32_t height, int depth);

    int Lock() override; // 1; marks the page locked
    void Unlock() override; // clears the lock
    int Present() override; // presents (with the stored palette at depth 8); 1 or 0
    void BeginAccess() override;
    void EndAccess() override;

    // Stores the first 256 colours (8-bit channels) and marks them for the next Present.
    void SetPalette(const CPalette& palette) override;
    // Gives the stored colours (8-bit channels) back.
    void GetPalette(CPalette& palette) override;
    const CPalette* PagePalette() const override;

    bool IsLocked() const { return m_locked != 0; }
    uint8_t AccessState() const { return m_accessState; } // 0 none, 1 was locked, 2 locked by BeginAccess

private:
    uint32_t m_paletteDirty = 0;
    uint32_t m_locked = 0;
    uint8_t m_accessState = 0;
    CPalette m_storedPalette; // 256 entries
    bool m_fullscreen = false;
};
