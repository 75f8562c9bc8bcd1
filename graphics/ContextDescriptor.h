// CContextDescriptor: a pixel context over an image, a page or its own memory, with a routine table per depth.
#pragma once

#include "graphics/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CContextDescriptor;
class CImage;
class CGfxPage;

// The routine table, chosen by depth in SetupRoutines. A null slot means the operation does
// nothing at that depth. Routines never clip or check: callers pass coordinates inside both
// buffers. Pixel pointers point at the first byte of a pixel (depths 8 and up).
struct ContextRoutines {
    // Stores a native value at (x, y).
    void (*PutRaw)(CContextDescriptor& c, int32_t x, int32_t y, uint32_t value) = nullptr;
    // Fills pixels x1..x2 (x1 <= x2) of row y with 0x00RRGGBB, converted once.
    void (*FillSpan)(CContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t rgb) = nullptr;
    // Reads (x, y) as 0x00RRGGBB.
    uint32_t (*GetRgb)(const CContextDescriptor& c, int32_t x, int32_t y) = nullptr;
    void (*CopyPixel)(uint8_t* dst, const uint8_t* src) = nullptr;
    // dst = (dst x (255 - alpha) + src x alpha) / 255 per channel; src is a native value.
    void (*BlendPixel)(uint8_t* dst, uint32_t src, uint32_t alpha) = nullptr;
    void (*CopyPixelMasked)(uint8_t* dst, const uint8_t* src, uint8_t mask) = nullptr;
    // Whole-area constant-alpha copy; does its own depth check and clipping.
    void (*AreaAlpha)(CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
        uint32_t alpha, CContextDescriptor& dst)
        = nullptr;
    // w x h pixels blended through the 8-bit mask context (read at the source position).
    void (*SpanAlphaMask)(CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
        uint32_t alpha, const CContextDescriptor& mask, CContextDescriptor& dst)
        = nullptr;
    // Scaled copy through an 8-bit mask of the source's size.
    void (*ScaledAlphaMask)(CContextDescriptor& src, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw,
        int32_t dh, uint32_t alpha, const CContextDescriptor& mask, CContextDescriptor& dst)
        = nullptr;
    // Clipped area copy that skips the native key and blends the rest with alpha.
    void (*SpanKeyAlpha)(CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
        uint32_t alpha, uint32_t nativeKey, CContextDescriptor& dst)
        = nullptr;
    // Clipped rectangle blended with one native colour.
    void (*FillAlpha)(
        CContextDescriptor& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t nativeColor, uint32_t alpha)
        = nullptr;
    // n pixels of row sy from column sx to (dx, dy) of dst (bit- and nibble-exact below 8 bits).
    void (*CopySpan)(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy,
        CContextDescriptor& dst)
        = nullptr;
    // As CopySpan, skipping source pixels whose stored value equals the native key.
    void (*CopySpanKeyed)(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy,
        uint32_t nativeKey, CContextDescriptor& dst)
        = nullptr;
};

// Drawing operations are called on the source context; those that write elsewhere take the
// destination last, null meaning the context itself. Coordinates are pixels of the context's
// own space; clip bounds are inclusive. Colours are 0x00RRGGBB; alpha is 0..255.
// A context over a page or image does not own that memory; one made by Create owns it.
class CContextDescriptor : public CPixelBuffer {
public:
    CContextDescriptor();
    CContextDescriptor(CImage* image, const CPalette* palette);
    CContextDescriptor(CGfxPage* page, const CPalette* palette);
    ~CContextDescriptor() override;

    [[nodiscard]] bool ConvertTo(uint32_t format, int32_t pitch = 0, bool keyed = false, uint32_t key = 0,
        int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0) override;
    void Attach(int32_t width, int32_t height, int32_t pitch, uint32_t format, uint8_t* data) override;
    [[nodiscard]] bool Create(int32_t width, int32_t height, uint32_t format, int32_t pitch = 0) override;
    // Views an image's packed rows (depth = the image format). False for a missing image.
    virtual bool FromImage(CImage* image, const CPalette* palette);
    // Views a page; (0, 0) is the page's drawing origin and the clip is the page's, moved.
    // False for a missing page.
    virtual bool FromPage(CGfxPage* page, const CPalette* palette);

    void PutPixel(int32_t x, int32_t y, uint32_t rgb);
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // Native values, bounded by the whole buffer rather than the clip rectangle.
    void PutDirectPixel(int32_t x, int32_t y, uint32_t value);
    uint32_t GetDirectPixel(int32_t x, int32_t y) const;
    void HLine(int32_t x1, int32_t x2, int32_t y, uint32_t rgb);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb);
    void Rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb);
    // Blends one colour over a rectangle (15- and 16-bit contexts only).
    void FillAreaAlpha(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb, uint32_t alpha);
    void CopyArea(
        int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, CContextDescriptor* dst = nullptr);
    void CopyAreaAlpha(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, uint32_t alpha,
        CContextDescriptor* dst = nullptr);
    // key is 0x00RRGGBB, converted with ColorToNative.
    void CopyAreaKeyAlpha(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, uint32_t alpha,
        uint32_t key, CContextDescriptor* dst = nullptr);
    // The source's top-left sw x sh pixels scaled to dw x dh at (dx, dy), 16.16 fixed point.
    void CopyAreaScaled(
        int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh, CContextDescriptor* dst = nullptr);
    uint32_t ColorToNative(uint32_t rgb) const;

    // Clipping rectangle; SetClipRect clamps into the buffer (an addition for callers
    // drawing into a part of an image).
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int32_t ClipLeft() const { return m_clipLeft; }
    int32_t ClipTop() const { return m_clipTop; }
    int32_t ClipRight() const { return m_clipRight; }
    int32_t ClipBottom() const { return m_clipBottom; }
    bool IsEmpty() const { return m_empty != 0; }
    uint32_t Depth() const { return m_depth; }
    const ContextRoutines& Routines() const { return m_routines; }
    // Address of pixel (x, y) for depths of 8 bits and more.
    uint8_t* PixelAddress(int32_t x, int32_t y) { return m_data + y * m_pitch + x * static_cast<int32_t>(m_bpp); }
    const uint8_t* PixelAddress(int32_t x, int32_t y) const
    {
        return m_data + y * m_pitch + x * static_cast<int32_t>(m_bpp);
    }
    uint32_t BytesPerPixel() const { return m_bpp; }
    // The context's palette (a copy it owns, or the buffer's own), or null.
    const CPalette* ContextPalette() const;

protected:
    void SetupRoutines();
    void ClearFields();
    void WholeClip();

    uint8_t m_empty = 0;
    uint32_t m_depth = 0;
    int32_t m_clipLeft = 0;
    int32_t m_clipTop = 0;
    int32_t m_clipRight = -1;
    int32_t m_clipBottom = -1;
    ContextRoutines m_routines;
    uint32_t m_bpp = 0; // bytes per pixel at depths 8 and up
    std::unique_ptr<CPalette> m_paletteCopy; // copy of a palette handed to FromImage/FromPage
};
