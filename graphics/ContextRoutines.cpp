// Per-depth routines of the pixel context: stores, fills, span copies and blends, resolved once per context.
#include "graphics/ContextRoutines.h"

#include "base/Debug.h"
#include "graphics/PixelMath.h"
#include "graphics/RowKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using namespace pixel;

namespace {

// ---- Pixel storage per depth ----

inline uint8_t* RowPtr(CContextDescriptor& c, int32_t y)
{
    // The row offset is widened to ptrdiff_t before it is scaled, so y times pitch is computed at
    // pointer width rather than as a 32-bit product.
    return c.Data() + static_cast<ptrdiff_t>(y) * c.Pitch();
}
inline const uint8_t* RowPtr(const CContextDescriptor& c, int32_t y)
{
    return c.Data() + static_cast<ptrdiff_t>(y) * c.Pitch();
}

inline void Put1(uint8_t* row, int32_t x, uint32_t v)
{
    // Bits are packed with the most significant bit first, so pixel 0 of a byte is bit 7. For
    // example, x = 10 lands in byte 1 under mask 0x80 >> 2 = 0x20. Only that bit changes, and any
    // nonzero v sets it.
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    if (v)
        row[x >> 3] |= bit;
    else
        row[x >> 3] &= static_cast<uint8_t>(~bit);
}
inline uint32_t Get1(const uint8_t* row, int32_t x)
{
    // This is the read side of Put1's bit order: shifting by 7 - (x & 7) brings pixel x's bit down
    // to bit 0.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}
inline void Put4(uint8_t* row, int32_t x, uint32_t v)
{
    uint8_t& b = row[x >> 1];
    // Even x sits in the high nibble and odd x in the low nibble of byte x >> 1. For example, x =
    // 5 writes the low nibble of byte 2 and keeps its high nibble.
    b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (v & 0x0F)) : static_cast<uint8_t>((b & 0x0F) | (v & 0x0F) << 4);
}
inline uint32_t Get4(const uint8_t* row, int32_t x)
{
    return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
}

uint32_t PaletteRgb(const CContextDescriptor& c, uint32_t index)
{
    const CPalette* pal = c.ContextPalette();
    // If there is no palette, or the index is past its count, the result is black (0) rather than
    // a read outside the table.
    if (pal == nullptr || index >= pal->Count())
        return 0;
    return static_cast<uint32_t>(pal->GetRed(index)) << 16 | pal->GetGreen(index) << 8 | pal->GetBlue(index);
}

void PutRaw1(CContextDescriptor& c, int32_t x, int32_t y, uint32_t v)
{
    Put1(RowPtr(c, y), x, v);
}
void PutRaw4(CContextDescriptor& c, int32_t x, int32_t y, uint32_t v)
{
    Put4(RowPtr(c, y), x, v);
}
void PutRaw8(CContextDescriptor& c, int32_t x, int32_t y, uint32_t v)
{
    RowPtr(c, y)[x] = static_cast<uint8_t>(v);
}
void PutRaw16(CContextDescriptor& c, int32_t x, int32_t y, uint32_t v)
{
    Store16(RowPtr(c, y) + 2 * x, v);
}
void PutRaw24(CContextDescriptor& c, int32_t x, int32_t y, uint32_t v)
{
    Store24(RowPtr(c, y) + 3 * x, v);
}
void PutRaw32(CContextDescriptor& c, int32_t x, int32_t y, uint32_t v)
{
    Store32(RowPtr(c, y) + 4 * x, v);
}

uint32_t GetRgb1(const CContextDescriptor& c, int32_t x, int32_t y)
{
    return PaletteRgb(c, Get1(RowPtr(c, y), x));
}
uint32_t GetRgb4(const CContextDescriptor& c, int32_t x, int32_t y)
{
    return PaletteRgb(c, Get4(RowPtr(c, y), x));
}
uint32_t GetRgb8(const CContextDescriptor& c, int32_t x, int32_t y)
{
    return PaletteRgb(c, RowPtr(c, y)[x]);
}
uint32_t GetRgb15(const CContextDescriptor& c, int32_t x, int32_t y)
{
    return RgbFrom555(Load16(RowPtr(c, y) + 2 * x));
}
uint32_t GetRgb16(const CContextDescriptor& c, int32_t x, int32_t y)
{
    return RgbFrom565(Load16(RowPtr(c, y) + 2 * x));
}
uint32_t GetRgb24(const CContextDescriptor& c, int32_t x, int32_t y)
{
    return Load24(RowPtr(c, y) + 3 * x);
}
uint32_t GetRgb32(const CContextDescriptor& c, int32_t x, int32_t y)
{
    return Load32(RowPtr(c, y) + 4 * x);
}

// ---- Span fills ----

void FillSpan1(CContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t rgb)
{
    // Any nonzero native value counts as a set bit, so the bit fill depends only on whether the
    // colour converts to zero.
    const uint32_t v = c.ColorToNative(rgb) ? 1 : 0;
    uint8_t* row = RowPtr(c, y);
    int32_t x = x1;
    // Single bits are written up to the first byte boundary. When x1 and x2 share one byte, this
    // loop does the whole span and the later steps find nothing left.
    while (x <= x2 && (x & 7) != 0)
        Put1(row, x++, v);
    // wholeEnd is the last byte boundary at or before x2 + 1. For example, x1 = 3 and x2 = 20 give
    // bits 3..7 singly, x = 8 and wholeEnd = 16; one byte is then memset, and bits 16..20 are done
    // by the tail loop.
    const int32_t wholeEnd = ((x2 + 1) & ~7);
    if (wholeEnd > x) {
        // Whole bytes take 0xFF or 0x00, since every bit in them gets the same value.
        std::memset(row + (x >> 3), v ? 0xFF : 0x00, static_cast<size_t>((wholeEnd - x) >> 3));
        x = wholeEnd;
    }
    while (x <= x2)
        Put1(row, x++, v);
}

void FillSpan4(CContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t rgb)
{
    // The native value is masked to a nibble so that v * 0x11 below repeats it in both halves of a
    // byte.
    const uint32_t v = c.ColorToNative(rgb) & 0x0F;
    uint8_t* row = RowPtr(c, y);
    int32_t x = x1;
    // An odd start pixel is the low nibble of a byte shared with the pixel before it, so it is
    // written alone. That leaves x even.
    if (x & 1)
        Put4(row, x++, v);
    int32_t last = x2;
    // An even end pixel is the high nibble of a byte shared with the pixel after it, so it is also
    // written alone. For example, x1 = 3 and x2 = 8 put pixels 3 and 8 singly and memset the 2
    // bytes holding pixels 4..7.
    if (!(last & 1) && last >= x)
        Put4(row, last--, v);
    // By now x is even and last is odd, so (last - x + 1) >> 1 counts whole bytes. A one-pixel
    // span has already been written and skips this step.
    if (last >= x)
        std::memset(row + (x >> 1), static_cast<int>(v * 0x11), static_cast<size_t>((last - x + 1) >> 1));
}

void FillSpan8(CContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t rgb)
{
    // The native value is truncated to one byte, and the inclusive span x1..x2 is x2 - x1 + 1
    // bytes.
    std::memset(RowPtr(c, y) + x1, static_cast<int>(c.ColorToNative(rgb) & 0xFF), static_cast<size_t>(x2 - x1 + 1));
}

void FillSpan16(CContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t rgb)
{
    const uint32_t v = c.ColorToNative(rgb) & 0xFFFF;
    uint8_t* p = RowPtr(c, y) + 2 * x1;
    int32_t n = x2 - x1 + 1;
    // Two pixels per 32-bit store, the remainder alone.
    const uint32_t pair = v | v << 16;
    // The pair is written with one 32-bit store, which halves the store count. An odd count leaves
    // one pixel for the 16-bit store after the loop.
    for (; n >= 2; n -= 2, p += 4)
        Store32(p, pair);
    if (n)
        Store16(p, v);
}

void FillSpan24(CContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t rgb)
{
    const uint32_t v = c.ColorToNative(rgb);
    // Four 3-byte pixels make a 12-byte pattern, so most of the row is filled with whole memcpy
    // blocks. For example, n = 10 gives two blocks (8 pixels) and then two single stores.
    uint8_t pattern[12];
    for (int i = 0; i < 4; ++i)
        Store24(pattern + 3 * i, v);
    uint8_t* p = RowPtr(c, y) + 3 * x1;
    int32_t n = x2 - x1 + 1;
    for (; n >= 4; n -= 4, p += 12)
        std::memcpy(p, pattern, 12);
    for (; n > 0; --n, p += 3)
        Store24(p, v);
}

void FillSpan32(CContextDescriptor& c, int32_t x1, int32_t x2, int32_t y, uint32_t rgb)
{
    const uint32_t v = c.ColorToNative(rgb);
    uint8_t* p = RowPtr(c, y) + 4 * x1;
    for (int32_t n = x2 - x1 + 1; n > 0; --n, p += 4)
        Store32(p, v);
}

// ---- Single pixels ----

template <int B> void CopyPixelN(uint8_t* dst, const uint8_t* src)
{
    // B is the byte width of a pixel at the depth this instantiation is installed for (1 to 4).
    std::memcpy(dst, src, B);
}
template <int B> void CopyPixelMaskedN(uint8_t* dst, const uint8_t* src, uint8_t mask)
{
    // A zero mask byte leaves the destination pixel unchanged, and any nonzero mask copies the
    // whole pixel.
    if (mask)
        std::memcpy(dst, src, B);
}

void BlendPixel555(uint8_t* dst, uint32_t src, uint32_t a)
{
    Store16(dst, Blend555(Load16(dst), src, a));
}
void BlendPixel565(uint8_t* dst, uint32_t src, uint32_t a)
{
    Store16(dst, Blend565(Load16(dst), src, a));
}
void BlendPixelBytes(uint8_t* dst, uint32_t src, uint32_t a)
{
    // Only three bytes are blended, each against the matching byte of the native value. At 32 bits
    // the fourth destination byte is left as it was.
    dst[0] = static_cast<uint8_t>(BlendChannel(dst[0], src & 0xFF, a));
    dst[1] = static_cast<uint8_t>(BlendChannel(dst[1], src >> 8 & 0xFF, a));
    dst[2] = static_cast<uint8_t>(BlendChannel(dst[2], src >> 16 & 0xFF, a));
}

// ---- Span copies ----

void CopySpan1(
    const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy, CContextDescriptor& dst)
{
    const uint8_t* s = RowPtr(src, sy);
    uint8_t* d = RowPtr(dst, dy);
    // When both ends fall on byte boundaries, whole bytes can be moved at once, and only the last
    // n mod 8 bits go one at a time. For example, n = 13 moves 1 byte and then bits 8..12 singly.
    if ((sx & 7) == 0 && (dx & 7) == 0) {
        std::memmove(d + (dx >> 3), s + (sx >> 3), static_cast<size_t>(n >> 3));
        for (int32_t i = n & ~7; i < n; ++i)
            Put1(d, dx + i, Get1(s, sx + i));
        return;
    }
    // With unaligned ends the source and destination bits do not line up within their bytes, so
    // each bit is read and written separately.
    for (int32_t i = 0; i < n; ++i)
        Put1(d, dx + i, Get1(s, sx + i));
}

void CopySpan4(
    const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy, CContextDescriptor& dst)
{
    const uint8_t* s = RowPtr(src, sy);
    uint8_t* d = RowPtr(dst, dy);
    // With both ends even, pixels pair into whole bytes. Only an odd final pixel, which is a high
    // nibble, has to be copied singly.
    if ((sx & 1) == 0 && (dx & 1) == 0) {
        std::memmove(d + (dx >> 1), s + (sx >> 1), static_cast<size_t>(n >> 1));
        if (n & 1)
            Put4(d, dx + n - 1, Get4(s, sx + n - 1));
        return;
    }
    // Here a nibble in the source may move to the other half of a destination byte, so the copy
    // goes pixel by pixel.
    for (int32_t i = 0; i < n; ++i)
        Put4(d, dx + i, Get4(s, sx + i));
}

template <int B>
void CopySpanN(
    const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy, CContextDescriptor& dst)
{
    // memmove: source and destination may be the same context.
    std::memmove(RowPtr(dst, dy) + static_cast<ptrdiff_t>(dx) * B, RowPtr(src, sy) + static_cast<ptrdiff_t>(sx) * B,
        static_cast<size_t>(n) * B);
}

void CopySpanKeyed4(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy,
    uint32_t key, CContextDescriptor& dst)
{
    const uint8_t* s = RowPtr(src, sy);
    uint8_t* d = RowPtr(dst, dy);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = Get4(s, sx + i);
        // The key is compared only in its low nibble, matching the width of a 4-bit stored value.
        if (v != (key & 0x0F))
            Put4(d, dx + i, v);
    }
}
void CopySpanKeyed8(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy,
    uint32_t key, CContextDescriptor& dst)
{
    const uint8_t* s = RowPtr(src, sy) + sx;
    uint8_t* d = RowPtr(dst, dy) + dx;
    // A source byte equal to the key's low byte is skipped, so the destination keeps its pixel
    // there.
    for (int32_t i = 0; i < n; ++i)
        if (s[i] != (key & 0xFF))
            d[i] = s[i];
}
void CopySpanKeyed16(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy,
    uint32_t key, CContextDescriptor& dst)
{
    const uint8_t* s = RowPtr(src, sy) + 2 * sx;
    uint8_t* d = RowPtr(dst, dy) + 2 * dx;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = Load16(s + 2 * i);
        // The key is masked to 16 bits so that stray high bits in the native key cannot stop every
        // match.
        if (v != (key & 0xFFFF))
            Store16(d + 2 * i, v);
    }
}
void CopySpanKeyed24(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy,
    uint32_t key, CContextDescriptor& dst)
{
    const uint8_t* s = RowPtr(src, sy) + 3 * sx;
    uint8_t* d = RowPtr(dst, dy) + 3 * dx;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = Load24(s + 3 * i);
        if (v != (key & 0xFFFFFF))
            Store24(d + 3 * i, v);
    }
}
void CopySpanKeyed32(const CContextDescriptor& src, int32_t sx, int32_t sy, int32_t n, int32_t dx, int32_t dy,
    uint32_t key, CContextDescriptor& dst)
{
    const uint8_t* s = RowPtr(src, sy) + 4 * sx;
    uint8_t* d = RowPtr(dst, dy) + 4 * dx;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = Load32(s + 4 * i);
        // At 32 bits the key is compared in full, including the top byte.
        if (v != key)
            Store32(d + 4 * i, v);
    }
}

// ---- Constant-alpha area copies (clipping shared with CopyArea) ----

// Clips (sx, sy, w, h) -> (dx, dy) against both clip rectangles; false when nothing is left.
bool ClipCopy(const CContextDescriptor& src, const CContextDescriptor& dst, int32_t& sx, int32_t& sy, int32_t& w,
    int32_t& h, int32_t& dx, int32_t& dy)
{
    // The bounds are held as 64-bit values so that sums such as x + ww cannot overflow for large
    // positions or sizes.
    const int64_t L = src.ClipLeft(), T = src.ClipTop(), R = src.ClipRight(), B = src.ClipBottom();
    int64_t x = sx, y = sy, ww = w, hh = h, tx = dx, ty = dy;
    // An area wholly outside the source clip is rejected before any trimming. For example, sx =
    // 120 against a right bound of 99 returns false.
    if (R < x || B < y || L >= x + ww || T >= y + hh)
        return false;
    // Columns cut from the source's left edge move the destination start by the same amount. For
    // example, a source left of 0 with sx = -10, w = 50 and dx = 0 becomes x = 0, ww = 40 and tx =
    // 10.
    if (x < L) {
        tx += L - x;
        ww -= L - x;
        x = L;
    }
    if (y < T) {
        ty += T - y;
        hh -= T - y;
        y = T;
    }
    // The right and bottom edges only shorten the size, because the start is already inside the
    // clip.
    if (R < x + ww - 1)
        ww = R - x + 1;
    if (B < y + hh - 1)
        hh = B - y + 1;
    // The destination clip is applied second, to the rectangle the source trim left. Each cut at
    // the destination's top or left moves the source start back by the same amount, so pixel pairs
    // stay matched.
    const int64_t L2 = dst.ClipLeft(), T2 = dst.ClipTop(), R2 = dst.ClipRight(), B2 = dst.ClipBottom();
    if (R2 < tx || B2 < ty || L2 >= tx + ww || T2 >= ty + hh)
        return false;
    if (tx < L2) {
        x += L2 - tx;
        ww -= L2 - tx;
        tx = L2;
    }
    if (ty < T2) {
        y += T2 - ty;
        hh -= T2 - ty;
        ty = T2;
    }
    if (B2 < ty + hh - 1)
        hh = B2 - ty + 1;
    if (R2 < tx + ww - 1)
        ww = R2 - tx + 1;
    // Trimming at both ends can leave zero or negative size even after the overlap tests, and that
    // also means there is nothing to copy.
    if (ww <= 0 || hh <= 0)
        return false;
    // The caller's arguments are rewritten only on success. A false return leaves them as they
    // were passed.
    sx = static_cast<int32_t>(x);
    sy = static_cast<int32_t>(y);
    w = static_cast<int32_t>(ww);
    h = static_cast<int32_t>(hh);
    dx = static_cast<int32_t>(tx);
    dy = static_cast<int32_t>(ty);
    return true;
}

uint32_t BlendRgbSlow(uint32_t s, uint32_t d, uint32_t a)
{
    // Equal colours blend to themselves, so the arithmetic is skipped.
    if (s == d)
        return s;
    // s is weighted by a and d by 255 - a, channel by channel. For example, s = 0xFF0000, d = 0
    // and a = 128 give r = 255 * 128 / 255 = 128.
    const uint32_t r = (((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * (255 - a)) / 255;
    const uint32_t g = (((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * (255 - a)) / 255;
    const uint32_t b = ((s & 0xFF) * a + (d & 0xFF) * (255 - a)) / 255;
    // The result carries 0xFF in its top byte, and PutPixel receives it in that form.
    return 0xFF000000u | r << 16 | g << 8 | b;
}

void AreaAlphaSlow(CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    uint32_t alpha, CContextDescriptor& dst)
{
    // The blend reads and writes both contexts at the same coordinates through their own formats,
    // so depths must match. A mismatch is logged and nothing is drawn.
    if (src.Depth() != dst.Depth()) {
        DebugPrint("CContextDescriptor::_CopyAreaAlphaSlow depth not matching %d != %d", static_cast<int>(src.Depth()),
            static_cast<int>(dst.Depth()));
        return;
    }
    // Zero alpha would leave the destination unchanged, so it returns at once.
    if (src.IsEmpty() || alpha == 0)
        return;
    // Full or greater alpha is a plain copy, handed to CopyArea before any clipping here.
    if (alpha >= 255) {
        src.CopyArea(sx, sy, w, h, dx, dy, &dst);
        return;
    }
    // The clipped coordinates are known to lie inside both clip rectangles, so the per-pixel calls
    // below stay within bounds.
    if (!ClipCopy(src, dst, sx, sy, w, h, dx, dy))
        return;
    // Each pixel goes through GetPixel, BlendRgbSlow and PutPixel. This is the fallback installed
    // for depths with no AreaAlpha routine of their own.
    for (int32_t i = 0; i < h; ++i)
        for (int32_t j = 0; j < w; ++j) {
            const uint32_t s = src.GetPixel(sx + j, sy + i);
            const uint32_t d = dst.GetPixel(dx + j, dy + i);
            dst.PutPixel(dx + j, dy + i, BlendRgbSlow(s, d, alpha));
        }
}

template <int Depth>
void AreaAlphaFast(CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    uint32_t alpha, CContextDescriptor& dst)
{
    if (src.Depth() != dst.Depth()) {
        if (Depth == 15)
            DebugPrint("CContextDescriptor::_CopyAreaAlpha555 depth not matching %d != %d",
                static_cast<int>(src.Depth()), static_cast<int>(dst.Depth()));
        else if (Depth == 16)
            DebugPrint("CContextDescriptor::_CopyAreaAlpha565 depth not matching %d != %d",
                static_cast<int>(src.Depth()), static_cast<int>(dst.Depth()));
        return;
    }
    if (src.IsEmpty() || !ClipCopy(src, dst, sx, sy, w, h, dx, dy))
        return;
    // Alpha above 255 is clamped, and 255 still goes through the blend arithmetic rather than a
    // copy.
    alpha = std::min<uint32_t>(alpha, 255);
    // Pixel width in bytes: 2 for 15- and 16-bit contexts, and 3 or 4 for the 24- and 32-bit ones.
    constexpr int B = Depth == 15 || Depth == 16 ? 2 : Depth / 8;
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* s = src.PixelAddress(sx, sy + i);
        uint8_t* d = dst.PixelAddress(dx, dy + i);
        // Each row restarts from PixelAddress, so any row padding in the pitch is skipped.
        for (int32_t j = 0; j < w; ++j, s += B, d += B) {
            if constexpr (Depth == 15)
                Store16(d, Blend555(Load16(d), Load16(s), alpha));
            else if constexpr (Depth == 16)
                Store16(d, Blend565(Load16(d), Load16(s), alpha));
            else
                BlendPixelBytes(d, Load24(s), alpha);
        }
    }
}

// ---- Mask and key blends ----

template <int Depth>
void SpanAlphaMaskN(CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    uint32_t alpha, const CContextDescriptor& mask, CContextDescriptor& dst)
{
    // The mask is an 8-bit context addressed at the source position, one byte per pixel. There is
    // no clipping, so both contexts and the mask must hold the whole area.
    constexpr int B = Depth == 8 ? 1 : Depth == 15 || Depth == 16 ? 2 : Depth / 8;
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* m = mask.PixelAddress(sx, sy + i);
        const uint8_t* s = src.PixelAddress(sx, sy + i);
        uint8_t* d = dst.PixelAddress(dx, dy + i);
        for (int32_t j = 0; j < w; ++j, s += B, d += B) {
            // The effective opacity o scales alpha by the mask byte. For example, alpha = 128 with
            // m = 255 gives 128; m = 0 gives 0, and that pixel is skipped.
            const uint32_t o = alpha * m[j] / 255;
            if (o == 0)
                continue;
            if constexpr (Depth == 8) {
                // At 8 bits the stored values themselves are blended. Full opacity copies the
                // source byte exactly.
                d[0] = o >= 255 ? s[0] : static_cast<uint8_t>(((255 - o) * d[0] + o * s[0]) / 255);
            } else if constexpr (Depth == 15 || Depth == 16) {
                const uint32_t sp = Load16(s), dp = Load16(d);
                // 16-bit pixels are expanded to 8-bit channels, blended, then packed again by
                // dropping the low bits: 5-5-5 or 5-6-5.
                const uint32_t sw = Depth == 15 ? RgbFrom555(sp) : RgbFrom565(sp);
                const uint32_t dw = Depth == 15 ? RgbFrom555(dp) : RgbFrom565(dp);
                const uint32_t r = (o * (sw >> 16 & 0xFF) + (dw >> 16 & 0xFF) * (255 - o)) / 255;
                const uint32_t g = (o * (sw >> 8 & 0xFF) + (dw >> 8 & 0xFF) * (255 - o)) / 255;
                const uint32_t b = (o * (sw & 0xFF) + (dw & 0xFF) * (255 - o)) / 255;
                if constexpr (Depth == 15)
                    Store16(d, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
                else
                    Store16(d, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
            } else {
                // At 24 and 32 bits the first three bytes are blended. The fourth byte of a 32-bit
                // pixel is not touched.
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>((o * s[k] + d[k] * (255 - o)) / 255);
            }
        }
    }
}

template <int Depth>
void ScaledAlphaMaskN(CContextDescriptor& src, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
    uint32_t alpha, const CContextDescriptor& mask, CContextDescriptor& dst)
{
    // The mask is read at source coordinates, so it must be 8-bit and exactly the source's size.
    // Any other mask makes the call do nothing.
    if (mask.Depth() != 8 || mask.Width() != src.Width() || mask.Height() != src.Height())
        return;
    // Zero or negative sizes would make the step below divide by zero or run backwards, so they
    // are rejected together with mismatched depths.
    if (src.Depth() != dst.Depth() || src.IsEmpty() || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // Steps are 16.16 fixed point source pixels per destination pixel, equal to 65536 * sw / dw.
    // For example, sw = 100 and dw = 200 give a step of 32768, so each source pixel covers two
    // destination pixels.
    const int64_t stepX = static_cast<int64_t>(65536.0 / (static_cast<double>(dw) / sw));
    const int64_t stepY = static_cast<int64_t>(65536.0 / (static_cast<double>(dh) / sh));
    // The target rectangle is cut to the destination clip, with 64-bit sums for its far edges.
    const int32_t top = std::max(dy, dst.ClipTop());
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(dst.ClipBottom(), static_cast<int64_t>(dy) + dh - 1));
    const int32_t left = std::max(dx, dst.ClipLeft());
    const int32_t right = static_cast<int32_t>(std::min<int64_t>(dst.ClipRight(), static_cast<int64_t>(dx) + dw - 1));
    // When the clip cuts off leading rows or columns, the source position starts as far along as
    // those skipped pixels would have advanced it.
    int64_t posY = dy < dst.ClipTop() ? static_cast<int64_t>(dst.ClipTop() - dy) * stepY : 0;
    const int64_t startX = dx < dst.ClipLeft() ? static_cast<int64_t>(dst.ClipLeft() - dx) * stepX : 0;
    constexpr int B = Depth == 15 ? 2 : Depth / 8;
    for (int32_t y = top; y <= bottom; ++y, posY += stepY) {
        int64_t posX = startX;
        for (int32_t x = left; x <= right; ++x, posX += stepX) {
            const int64_t px = posX >> 16, py = posY >> 16;
            // Positions that fall outside the source are skipped instead of being read.
            if (posX < 0 || posY < 0 || px >= src.Width() || py >= src.Height())
                continue;
            const uint32_t m = mask.PixelAddress(static_cast<int32_t>(px), static_cast<int32_t>(py))[0];
            // The weight is in 32nds of full strength and is capped at 32. For example, alpha =
            // 255 with m = 16 gives 16, a half blend; any product of 32 or more copies the source.
            const uint32_t wgt = std::min<uint32_t>(alpha * m / 255, 32);
            const uint8_t* s = src.PixelAddress(static_cast<int32_t>(px), static_cast<int32_t>(py));
            uint8_t* d = dst.PixelAddress(x, y);
            if constexpr (Depth == 15) {
                const uint32_t sp = Load16(s), dp = Load16(d);
                // The 5-bit channels are blended by weight and shifted right by 5, so the result
                // stays within 0..31 and repacks without masking.
                const uint32_t r = ((sp >> 10 & 31) * wgt + (dp >> 10 & 31) * (32 - wgt)) >> 5;
                const uint32_t g = ((sp >> 5 & 31) * wgt + (dp >> 5 & 31) * (32 - wgt)) >> 5;
                const uint32_t b = ((sp & 31) * wgt + (dp & 31) * (32 - wgt)) >> 5;
                Store16(d, r << 10 | g << 5 | b);
            } else {
                // The three-byte blend uses the same 32-step weight; a fourth byte at 32 bits is
                // left as it was.
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>((wgt * s[k] + (32 - wgt) * d[k]) >> 5);
            }
            (void)B;
        }
    }
}

template <int Depth>
void SpanKeyAlphaN(CContextDescriptor& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    uint32_t alpha, uint32_t key, CContextDescriptor& dst)
{
    // This works without clipping, so the caller's area must lie inside both contexts.
    constexpr int B = Depth == 15 || Depth == 16 ? 2 : Depth / 8;
    alpha = std::min<uint32_t>(alpha, 255);
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* s = src.PixelAddress(sx, sy + i);
        uint8_t* d = dst.PixelAddress(dx, dy + i);
        for (int32_t j = 0; j < w; ++j, s += B, d += B) {
            uint32_t v;
            if constexpr (B == 2)
                v = Load16(s);
            else if constexpr (B == 3)
                v = Load24(s);
            else
                v = Load32(s);
            // The key is cut to the pixel's stored width before it is compared. For example, at 15
            // or 16 bits only its low 16 bits count.
            const uint32_t k = B == 2 ? (key & 0xFFFF) : B == 3 ? (key & 0xFFFFFF) : key;
            if (v == k)
                continue;
            // Full alpha copies all B bytes as stored, which at 32 bits includes the fourth byte
            // that the blend paths leave alone.
            if (alpha == 255) {
                std::memcpy(d, s, B);
                continue;
            }
            if constexpr (Depth == 15)
                Store16(d, Blend555(Load16(d), v, alpha));
            else if constexpr (Depth == 16)
                Store16(d, Blend565(Load16(d), v, alpha));
            else
                BlendPixelBytes(d, v, alpha);
        }
    }
}

template <int Depth>
void FillAlphaN(CContextDescriptor& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color, uint32_t alpha)
{
    // Alpha is clamped, and the rectangle is handed to the row kernel as its top-left pixel and
    // the pitch.
    alpha = std::min<uint32_t>(alpha, 255);
    if constexpr (Depth == 15)
        rowk::FillAlphaRect555(c.PixelAddress(x, y), c.Pitch(), w, h, color, alpha);
    else
        rowk::FillAlphaRect565(c.PixelAddress(x, y), c.Pitch(), w, h, color, alpha);
}

} // namespace

void SetupContextRoutines(ContextRoutines& r, uint32_t depth)
{
    // Only the slots for this depth are assigned. Slots it does not set keep whatever r already
    // held.
    switch (depth) {
    // Depths 1 and 4 get stores, fills, reads and span copies only, and depth 1 has no keyed copy.
    // Their single-pixel slots stay empty because PixelAddress has no byte per pixel to point at.
    case 1:
        r.PutRaw = PutRaw1;
        r.FillSpan = FillSpan1;
        r.GetRgb = GetRgb1;
        r.CopySpan = CopySpan1;
        break;
    case 4:
        r.PutRaw = PutRaw4;
        r.FillSpan = FillSpan4;
        r.GetRgb = GetRgb4;
        r.CopySpan = CopySpan4;
        r.CopySpanKeyed = CopySpanKeyed4;
        break;
    // Depth 8 has no BlendPixel, AreaAlpha of its own, key blend or fill blend. Its SpanAlphaMask
    // blends stored values, not palette colours.
    case 8:
        r.PutRaw = PutRaw8;
        r.FillSpan = FillSpan8;
        r.GetRgb = GetRgb8;
        r.CopyPixel = CopyPixelN<1>;
        r.CopyPixelMasked = CopyPixelMaskedN<1>;
        r.SpanAlphaMask = SpanAlphaMaskN<8>;
        r.CopySpan = CopySpanN<1>;
        r.CopySpanKeyed = CopySpanKeyed8;
        break;
    case 15:
    case 16:
        r.PutRaw = PutRaw16;
        r.FillSpan = FillSpan16;
        // 15 and 16 bits share stores, fills and copies, since both are two bytes per pixel.
        // Reading and blending differ because their channel layouts differ.
        r.GetRgb = depth == 15 ? GetRgb15 : GetRgb16;
        r.CopyPixel = CopyPixelN<2>;
        r.BlendPixel = depth == 15 ? BlendPixel555 : BlendPixel565;
        r.CopyPixelMasked = CopyPixelMaskedN<2>;
        r.AreaAlpha = depth == 15 ? AreaAlphaFast<15> : AreaAlphaFast<16>;
        r.SpanAlphaMask = depth == 15 ? SpanAlphaMaskN<15> : SpanAlphaMaskN<16>;
        // Only the 15-bit form of the scaled mask copy exists, so a 16-bit context leaves this
        // slot null and the operation does nothing.
        r.ScaledAlphaMask = depth == 15 ? ScaledAlphaMaskN<15> : nullptr;
        // FillAlpha is set only in this case, which is why the rectangle fill blend works just at
        // 15 and 16 bits.
        r.SpanKeyAlpha = depth == 15 ? SpanKeyAlphaN<15> : SpanKeyAlphaN<16>;
        r.FillAlpha = depth == 15 ? FillAlphaN<15> : FillAlphaN<16>;
        r.CopySpan = CopySpanN<2>;
        r.CopySpanKeyed = CopySpanKeyed16;
        break;
    case 24:
        r.PutRaw = PutRaw24;
        r.FillSpan = FillSpan24;
        r.GetRgb = GetRgb24;
        r.CopyPixel = CopyPixelN<3>;
        r.BlendPixel = BlendPixelBytes;
        r.CopyPixelMasked = CopyPixelMaskedN<3>;
        r.AreaAlpha = AreaAlphaFast<24>;
        r.SpanAlphaMask = SpanAlphaMaskN<24>;
        r.ScaledAlphaMask = ScaledAlphaMaskN<24>;
        r.SpanKeyAlpha = SpanKeyAlphaN<24>;
        r.CopySpan = CopySpanN<3>;
        r.CopySpanKeyed = CopySpanKeyed24;
        break;
    case 32:
        r.PutRaw = PutRaw32;
        r.FillSpan = FillSpan32;
        r.GetRgb = GetRgb32;
        r.CopyPixel = CopyPixelN<4>;
        r.BlendPixel = BlendPixelBytes;
        r.CopyPixelMasked = CopyPixelMaskedN<4>;
        r.AreaAlpha = AreaAlphaFast<32>;
        r.SpanAlphaMask = SpanAlphaMaskN<32>;
        r.ScaledAlphaMask = ScaledAlphaMaskN<32>;
        r.SpanKeyAlpha = SpanKeyAlphaN<32>;
        r.CopySpan = CopySpanN<4>;
        r.CopySpanKeyed = CopySpanKeyed32;
        break;
    // An unknown depth leaves every slot as it was except AreaAlpha, which the fallback below
    // still fills.
    default:
        break;
    }
    // Depths without a fast area blend (1, 4, 8 and unknown) fall back to the per-pixel RGB
    // version, so AreaAlpha is never left null.
    if (r.AreaAlpha == nullptr)
        r.AreaAlpha = AreaAlphaSlow;
}

// Shared with CContextDescriptor for CopyArea and the alpha copies.
bool ClipContextCopy(const CContextDescriptor& src, const CContextDescriptor& dst, int32_t& sx, int32_t& sy, int32_t& w,
    int32_t& h, int32_t& dx, int32_t& dy)
{
    // This exposes the anonymous-namespace clipper with the same contract: the arguments are
    // rewritten in place and false means nothing is visible.
    return ClipCopy(src, dst, sx, sy, w, h, dx, dy);
}
