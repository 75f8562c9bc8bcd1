// Plain per-pixel reference versions of the context's fill, copy and blend routines.
#include "graphics/PixelReference.h"

#include "graphics/ContextDescriptor.h"

namespace pixelref {

namespace {

// Plain truncating division: d = 31, s = 0, a = 128 gives 31 x 127 / 255 = 15.
uint32_t Mix(uint32_t d, uint32_t s, uint32_t a)
{
    return (d * (255 - a) + s * a) / 255;
}

} // namespace

// Depths other than 15 and 16 take the default branch, mixing the low three bytes and keeping
// dst's top byte.
uint32_t Blend(uint32_t depth, uint32_t dst, uint32_t src, uint32_t a)
{
    switch (depth) {
    case 15:
        return Mix(dst >> 10 & 31, src >> 10 & 31, a) << 10 | Mix(dst >> 5 & 31, src >> 5 & 31, a) << 5
            | Mix(dst & 31, src & 31, a);
    case 16:
        return Mix(dst >> 11 & 31, src >> 11 & 31, a) << 11 | Mix(dst >> 5 & 63, src >> 5 & 63, a) << 5
            | Mix(dst & 31, src & 31, a);
    default:
        return (dst & 0xFF000000u) | Mix(dst >> 16 & 255, src >> 16 & 255, a) << 16
            | Mix(dst >> 8 & 255, src >> 8 & 255, a) << 8 | Mix(dst & 255, src & 255, a);
    }
}

uint32_t AlphaMapPixel(uint32_t depth, uint32_t dst, uint32_t color, uint32_t a)
{
    // Alpha is cut to 5 bits, so a = 255 gives w = 31 and the colour never fully replaces dst: 255
    // over 0 yields 255 x 31 >> 5 = 247.
    const uint32_t w = a >> 3;
    auto ch = [&](uint32_t shift, uint32_t mask) {
        return ((color >> shift & mask) * w + (dst >> shift & mask) * (32 - w)) >> 5 << shift;
    };
    switch (depth) {
    case 15:
        return ch(10, 31) | ch(5, 31) | ch(0, 31);
    case 16:
        return ch(11, 31) | ch(5, 63) | ch(0, 31);
    default:
        return (dst & 0xFF000000u) | ch(16, 255) | ch(8, 255) | ch(0, 255);
    }
}

void FillAlpha(CContextDescriptor& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color, uint32_t alpha)
{
    // color must already be a native pixel value of the context's depth, since Blend splits it
    // with that depth's masks.
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j)
            c.PutDirectPixel(x + j, y + i, Blend(c.Depth(), c.GetDirectPixel(x + j, y + i), color, alpha));
}

void CopyRect(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    CContextDescriptor& dst)
{
    // Pixels move one at a time, rows from the top, with no conversion between the two contexts'
    // formats.
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j)
            dst.PutDirectPixel(dx + j, dy + i, src.GetDirectPixel(sx + j, sy + i));
}

void CopyRectAlpha(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    uint32_t alpha, CContextDescriptor& dst)
{
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j)
            dst.PutDirectPixel(dx + j, dy + i,
                Blend(dst.Depth(), dst.GetDirectPixel(dx + j, dy + i), src.GetDirectPixel(sx + j, sy + i), alpha));
}

void CopyRectKeyAlpha(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx,
    int32_t dy, uint32_t alpha, uint32_t key, CContextDescriptor& dst)
{
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j) {
            const uint32_t s = src.GetDirectPixel(sx + j, sy + i);
            // The key is compared with the raw native source value.
            if (s == key)
                continue;
            // Full alpha writes the source pixel unchanged instead of passing it through Blend.
            dst.PutDirectPixel(
                dx + j, dy + i, alpha == 255 ? s : Blend(dst.Depth(), dst.GetDirectPixel(dx + j, dy + i), s, alpha));
        }
}

} // namespace pixelref
