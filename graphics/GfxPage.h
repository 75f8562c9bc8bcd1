// CGfxPage: a display page - pixel memory with geometry, clip, drawing origin and native-value primitives.
#pragma once

#include "platform/PagePresenter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPalette;

// modeFlags bits.
constexpr uint32_t PAGE_LOCKED_ONLY = 0x80000000u; // memory valid only while locked: bracket access
constexpr uint32_t PAGE_RGB555 = 0x40000000u;
constexpr uint32_t PAGE_RGB565 = 0x20000000u;

// The common part of the windowed page (WindowedPage) and the full-screen page (FullScreenPage).
// Every page here is ordinary memory owned by the page; a platform PagePresenter shows it.
//
// Geometry (SetGeometry): pitch = the row length of the depth (1: width/8 up, 4: width/2 up,
// 8: width, 15/16: 2 x width, 24: 3 x width, 32: 4 x width) rounded up to a multiple of 4 bytes.
// Pixel storage: row y at Bits() + y x Pitch(); depth 1: byte x/8, bit 7-(x&7); depth 4: byte
// x/2, even x in the high nibble; 8: one byte; 15/16: little-endian 16-bit word; 24: bytes
// B,G,R; 32: little-endian 32-bit word.
//
// Drawing primitives take native pixel values (ToNative) and clip to the clip rectangle
// (inclusive bounds). With absolute == 0 the drawing origin is added to the coordinates first.
class CGfxPage {
public:
    CGfxPage();
    ~CGfxPage(); // not virtual: each page kind tears itself down
    CGfxPage(const CGfxPage&) = delete;
    CGfxPage& operator=(const CGfxPage&) = delete;

    // Virtual slots, in order.
    virtual PagePresenter* PresentTarget(); // the presenter the page shows through (or none)
    virtual PagePresenter* GetWindow(); // the window the page belongs to (its presenter)
    virtual void SetPalette(const CPalette& palette); // no effect here
    virtual void GetPalette(CPalette& palette); // no effect here
    // Locking. The base page's memory is always valid: Lock gives 1, Unlock does nothing.
    virtual int Lock();
    virtual void Unlock();
    // Shows the page through its presenter. 1 on success (also without a presenter), else 0.
    virtual int Present();
    // The bracket images use around direct access when ModeFlags() has PAGE_LOCKED_ONLY:
    // BeginAccess locks unless already locked; EndAccess unlocks only what BeginAccess locked.
    virtual void BeginAccess();
    virtual void EndAccess();

    // All four -1: the whole page; otherwise the pairs are ordered and clamped into the page.
    void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // 0x00RRGGBB to the page's native value (15, 16, 24, 32; 0 at other depths).
    uint32_t ToNative(uint32_t rgb) const;

    void PutPixel(int32_t x, int32_t y, uint32_t value, int absolute = 0);
    void HLine(int32_t x1, int32_t x2, int32_t y, uint32_t value, int absolute = 0);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int absolute = 0);
    void FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int absolute = 0);
    void Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value); // origin always added

    // Drawing origin (widgets set it to their own position); added by non-absolute drawing,
    // by images, fonts and by contexts made over the page.
    void SetOrigin(int32_t x, int32_t y)
    {
        m_originX = x;
        m_originY = y;
    }
    int32_t OriginX() const { return m_originX; }
    int32_t OriginY() const { return m_originY; }

    uint8_t* Bits() { return m_bits; }
    const uint8_t* Bits() const { return m_bits; }
    uint8_t Depth() const { return m_depth; }
    uint32_t ModeFlags() const { return m_modeFlags; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Pitch() const { return m_pitch; }
    int32_t ClipLeft() const { return m_clipLeft; }
    int32_t ClipTop() const { return m_clipTop; }
    int32_t ClipRight() const { return m_clipRight; }
    int32_t ClipBottom() const { return m_clipBottom; }
    // The palette of a page of depth 8 or less (2^depth entries), or null.
    virtual const CPalette* PagePalette() const { return nullptr; }

    // The page's memory described for a presenter.
    PagePixels Pixels() const;
    // Row length rule of SetGeometry.
    static int32_t PitchFor(int32_t width, int depth);

protected:
    // Sets window, size, depth and pitch, allocates zeroed memory of height x pitch bytes
    // and sets the clip rectangle to the whole page.
    void SetGeometry(PagePresenter* window, int32_t width, int32_t height, int depth);
    // Releases the memory and clears every field.
    void Teardown();

    uint8_t* m_bits = nullptr;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    uint8_t m_depth = 0;
    uint32_t m_modeFlags = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pitch = 0;
    int32_t m_clipLeft = 0;
    int32_t m_clipTop = 0;
    int32_t m_clipRight = 0;
    int32_t m_clipBottom = 0;
    PagePresenter* m_presentTarget = nullptr;
    PagePresenter* m_window = nullptr;
    std::vector<uint8_t> m_memory; // owns m_bits
};
