// Plain per-pixel versions of the context's fast routines: the reference the fast paths are checked against.
#pragma once

#include <cstdint>

class CContextDescriptor;

// Each works pixel by pixel through GetDirectPixel/PutDirectPixel with the textbook formula and
// integer division, on rectangles the caller has already clipped. They are slow on purpose.
namespace pixelref {

// (d x (255 - a) + s x a) / 255 on every channel of a 15-, 16-, 24- or 32-bit native value.
uint32_t Blend(uint32_t depth, uint32_t dst, uint32_t src, uint32_t alpha);
// An alpha-map pixel: with w = a >> 3 each channel (c x w + d x (32 - w)) >> 5, for 15- and 16-bit
// words and for 0x00RRGGBB values (24 and 32 bits).
uint32_t AlphaMapPixel(uint32_t depth, uint32_t dst, uint32_t color, uint32_t a);
void FillAlpha(CContextDescriptor& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t nativeColor, uint32_t alpha);
void CopyRect(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    CContextDescriptor& dst);
void CopyRectAlpha(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    uint32_t alpha, CContextDescriptor& dst);
void CopyRectKeyAlpha(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx,
    int32_t dy, uint32_t alpha, uint32_t nativeKey, CContextDescriptor& dst);

} // namespace pixelref
