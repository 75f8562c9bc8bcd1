// CImage drawing: PutImage on every page depth, the compress-list walker and the alpha paths.
#include "graphics/Image.h"

#include "base/Debug.h"
#include "graphics/GfxPage.h"
#include "graphics/Palette.h"
#include "graphics/PixelMath.h"
#include "graphics/RowKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using namespace pixel;

// The part of an image that lands inside the page's clip rectangle.
struct CImage::Visible {
    int32_t px = 0, py = 0; // page position of the first visible pixel
    int32_t o = 0, s = 0; // image columns / rows skipped on the left / top
    int32_t w = 0, h = 0; // visible width and height
};

// Maps the drawing position through the page origin and intersects the image with the page's
// inclusive clip rectangle. All sums are 64-bit, so position plus origin plus width cannot wrap.
// Example: width 10 at x = -3, origin 0, clip 0..639 gives o = 3, px = 0, w = 7.
bool CImage::Clip(const CGfxPage* page, int32_t x, int32_t y, Visible& v) const
{
    const int64_t X = static_cast<int64_t>(x) + page->OriginX();
    const int64_t Y = static_cast<int64_t>(y) + page->OriginY();
    const int64_t L = page->ClipLeft(), T = page->ClipTop(), R = page->ClipRight(), B = page->ClipBottom();
    // X + m_width - 1 is the image's last page column, so this rejects images wholly left, right,
    // above or below the clip rectangle, and empty images.
    if (X > R || Y > B || X + m_width - 1 < L || Y + m_height - 1 < T || m_width == 0 || m_height == 0)
        return false;
    // A page without memory or with a clip outside it has nothing to draw into.
    if (page->Bits() == nullptr || L < 0 || T < 0 || R >= page->Width() || B >= page->Height())
        return false;
    // Columns and rows that lie before the clip's left or top edge are skipped. Otherwise o and s
    // stay 0.
    const int64_t o = X < L ? L - X : 0;
    const int64_t s = Y < T ? T - Y : 0;
    v.px = static_cast<int32_t>(X + o);
    v.py = static_cast<int32_t>(Y + s);
    v.o = static_cast<int32_t>(o);
    v.s = static_cast<int32_t>(s);
    // The visible width is bounded both by what remains of the image after skipping o columns and
    // by the inclusive right clip edge.
    v.w = static_cast<int32_t>(std::min<int64_t>(m_width - o, R - v.px + 1));
    v.h = static_cast<int32_t>(std::min<int64_t>(m_height - s, B - v.py + 1));
    return v.w > 0 && v.h > 0;
}

namespace {

// Calls run(imageColumn, pageColumn, length, opaque) for every visible piece of every visible row of
// a compress list; rows outside the list's bounds or runs past the row end are cut, never read.
template <typename Fn>
void WalkList(const std::vector<uint8_t>& list, uint32_t width, uint32_t height, int32_t o, int32_t s, int32_t vw,
    int32_t vh, Fn&& run)
{
    // The list has no row index, so rows must be parsed in order from the start. Rows above the
    // visible part are still read, only to advance pos.
    const size_t size = list.size();
    const uint8_t* data = list.data();
    size_t pos = 0;
    // Rows below the visible part are never parsed, and neither are rows past the image height.
    const uint32_t lastRow = std::min<uint32_t>(height, static_cast<uint32_t>(s + vh));
    for (uint32_t row = 0; row < lastRow; ++row) {
        // A list that ends before a row's two-byte count stops the walk, and that row and the rows
        // after it draw nothing.
        if (size - pos < 2)
            return;
        const uint32_t n = data[pos] | data[pos + 1] << 8;
        const size_t codes = pos + 2;
        // pos now points at the next row's count. A count larger than the remaining bytes is
        // clamped, so codes are only read from bytes that exist.
        pos = codes + std::min<size_t>(n, size - codes);
        if (row < static_cast<uint32_t>(s))
            continue;
        const int32_t i = static_cast<int32_t>(row) - s;
        uint32_t col = 0;
        // end is the image column just past the visible part. Codes after it are left unread,
        // because pos already points at the next row.
        const uint32_t end = static_cast<uint32_t>(o + vw);
        for (size_t c = codes; c < pos && col < end; ++c) {
            const uint8_t code = data[c];
            uint32_t len = code & 0x7F;
            if (len == 0)
                len = width;
            // Clamping to the remaining width keeps col at or below width, even for a run-length 0
            // code or runs that overshoot.
            len = std::min(len, width - col);
            // Intersects the run [col, col + len) with the visible columns [o, end). Example: o =
            // 5, end = 15, a run at col 3 of length 4 gives a = 5, b = 7, so run(i, 5, 2).
            const uint32_t a = std::max<uint32_t>(col, static_cast<uint32_t>(o));
            const uint32_t b = std::min<uint32_t>(col + len, end);
            // run receives the visible row index, the image column and the length. Transparent
            // runs only advance col.
            if (a < b && !(code & 0x80))
                run(i, a, b - a);
            col += len;
        }
    }
}

} // namespace

// Converts this image in place to the page depth when needed, resolves PI_AUTO, clips, and then
// dispatches on the page depth and the flags to one drawing routine.
int CImage::PutImage(CGfxPage* page, int32_t x, int32_t y, uint32_t flags, CImage* maskImage)
{
    if (!m_pixels || page == nullptr)
        return 0;
    const uint8_t depth = page->Depth();
    // Only flags exactly equal to PI_ALPHA_MAP let an 8-bit image stay unconverted, because it is
    // read as one alpha byte per pixel. Any other flag combination converts it.
    if (m_format != depth && !(flags == PI_ALPHA_MAP && m_format == 8)) {
        CPalette palette;
        // An 8-bit page supplies its own palette, or fills one through GetPalette. For other
        // depths the palette stays default-constructed.
        if (depth == 8 && page->PagePalette() != nullptr)
            palette = *page->PagePalette();
        else if (depth == 8)
            page->GetPalette(palette);
        // The conversion changes this image permanently, so later draws on the same page skip it.
        // A failure leaves the image as it was.
        if (Convert(depth, &palette) != ConvertResult::Converted) {
            DebugPrint("Image.PutImage: Depth %u is not equal to actual screen %d.", m_format, depth);
            return 0;
        }
    }
    // PI_AUTO is resolved only when it is the sole flag. Combined with other flags, its bit is
    // ignored by the switch below.
    if (flags == PI_AUTO)
        flags = HasCompressList() ? PI_COMPRESSED : 0;
    Visible v;
    // An image that is clipped away entirely still counts as drawn and returns 1.
    if (!Clip(page, x, y, v))
        return 1;
    // Pages flagged PAGE_LOCKED_ONLY need their drawing bracketed by BeginAccess and EndAccess.
    // The switch never returns early, so EndAccess is always reached.
    const bool bracket = (page->ModeFlags() & PAGE_LOCKED_ONLY) != 0;
    if (bracket)
        page->BeginAccess();
    // The order of the tests decides precedence: PI_COMPRESSED wins over every other flag at
    // depths 8, 15, 16, 24 and 32.
    switch (depth) {
    case 1:
    case 4:
        if (flags & PI_COMPRESSED)
            DebugPrint(depth == 1 ? "1-bit-Compressed not supported yet" : "4-bit-Compressed not supported yet");
        else if (!(flags & PI_TRANSPARENT))
            DrawRows(page, v);
        else
            DebugPrint(depth == 1 ? "1-bit transparent not supported yet" : "4-bit transparent not supported yet");
        break;
    case 8:
        if (flags & PI_COMPRESSED)
            DrawCompressed(page, v);
        else if (!(flags & PI_TRANSPARENT))
            DrawRows(page, v);
        else
            DrawTransparent(page, v, flags, maskImage);
        break;
    // At 15/16 the order is compressed, then alpha map, then alpha mask, then plain copy or
    // transparent drawing. The alpha paths use maskImage.
    case 15:
    case 16:
        if (flags & PI_COMPRESSED)
            DrawCompressed(page, v);
        else if (flags & PI_ALPHA_MAP)
            DrawCompressedAlpha(page, v, maskImage);
        else if (flags & PI_ALPHA_MASK)
            DrawCompressedAlphaMask(page, v, maskImage);
        else if (!(flags & PI_TRANSPARENT))
            DrawRows(page, v);
        else
            DrawTransparent(page, v, flags, maskImage);
        break;
    // At 24/32, PI_ALPHA_MAP is honoured only without PI_TRANSPARENT. PI_TRANSPARENT with PI_MASK
    // only prints a message, and PI_HALF is cleared before transparent drawing.
    case 24:
    case 32:
        if (flags & PI_COMPRESSED)
            DrawCompressed(page, v);
        else if (!(flags & PI_TRANSPARENT)) {
            if (flags & PI_ALPHA_MAP)
                DrawCompressedAlpha(page, v, maskImage);
            else
                DrawRows(page, v);
        } else if (flags & PI_MASK)
            DebugPrint("Status: Image.PutImage Baustelle.");
        else
            DrawTransparent(page, v, flags & ~PI_HALF, maskImage);
        break;
    // Other page depths draw nothing but still fall through to the final return of 1.
    default:
        DebugPrint("Fehler: Image.PutImage Unsupported Format %lu.", static_cast<unsigned long>(m_format));
        break;
    }
    if (bracket)
        page->EndAccess();
    // 1 is returned even when the chosen routine printed an error or returned 0.
    return 1;
}

void CImage::DrawRows(CGfxPage* page, const Visible& v)
{
    if (m_format != page->Depth())
        return;
    const uint32_t rowBytes = RowBytes();
    // From 8 bits up, pixels are whole bytes. v.h rows of v.w pixels are copied, each side
    // stepping by its own row stride. Example: at 16 bits with o = 3, copying starts 6 bytes into
    // the source row.
    if (m_format >= 8) {
        const uint32_t bpp = GetFaktor(m_format);
        const size_t n = static_cast<size_t>(v.w) * bpp;
        const uint8_t* src = m_pixels.get() + static_cast<size_t>(v.s) * rowBytes + static_cast<size_t>(v.o) * bpp;
        uint8_t* dst = page->Bits() + static_cast<ptrdiff_t>(v.py) * page->Pitch() + static_cast<ptrdiff_t>(v.px) * bpp;
        rowk::CopyRows(dst, page->Pitch(), src, rowBytes, n, v.h);
        return;
    }
    // 1 and 4 bits: whole bytes, no clipping inside a byte.
    const uint32_t d = m_format;
    // At 1 and 4 bits the byte offsets round down, so drawing can start at a pixel left of the
    // clip edge that shares its byte.
    const size_t srcByte = static_cast<size_t>(v.o) * d / 8;
    const size_t dstByte = static_cast<size_t>(v.px) * d / 8;
    // The length rounds up to whole bytes. Example: 5 pixels at 4 bits give (20 + 7) / 8 = 3
    // bytes.
    size_t n = (static_cast<size_t>(v.w) * d + 7) / 8;
    // These two clamps keep each row copy inside the source row and inside the page pitch.
    n = std::min(n, rowBytes - std::min<size_t>(srcByte, rowBytes));
    n = std::min(n, static_cast<size_t>(page->Pitch()) - std::min<size_t>(dstByte, page->Pitch()));
    for (int32_t i = 0; i < v.h; ++i)
        std::memcpy(page->Bits() + static_cast<ptrdiff_t>(v.py + i) * page->Pitch() + dstByte,
            m_pixels.get() + static_cast<size_t>(v.s + i) * rowBytes + srcByte, n);
}

// Copies pixel by pixel, skipping the key colour. It can mirror, and at 15/16 it can halve
// brightness through a mask or average with the page.
void CImage::DrawTransparent(CGfxPage* page, const Visible& v, uint32_t flags, CImage* maskImage)
{
    if (m_format != page->Depth() || m_format < 8)
        return;
    const uint32_t bpp = GetFaktor(m_format);
    const uint32_t rowBytes = RowBytes();
    const bool mirrorX = (flags & PI_MIRROR_X) != 0;
    const bool mirrorY = (flags & PI_MIRROR_Y) != 0;
    const uint8_t depth = page->Depth();
    const bool is16 = depth == 15 || depth == 16;
    bool useMask = false;
    bool half = false;
    // PI_MASK takes precedence over PI_HALF, and both take effect only at 15/16 bits.
    if (is16 && (flags & PI_MASK)) {
        if (maskImage == nullptr) {
            DebugPrint("Fehler: Image.PutImage No MaskImage found for Mask Operation.");
        } else {
            CPalette palette;
            const bool maskFits
                = maskImage->m_format == depth || maskImage->Convert(depth, &palette) == ConvertResult::Converted;
            if (!maskFits)
                DebugPrint("Fehler: Image.PutImage MaskImage depth does not match");
            else
                useMask = true;
        }
    } else if (is16 && (flags & PI_HALF)) {
        half = true;
    }
    // halfMask clears each channel's top bit after a one-bit shift, so no bit bleeds from the
    // neighbouring channel. Example in 5-5-5: 0x7FFF >> 1 & 0x3DEF = 0x3DEF, which is 15 per
    // channel. avgMask clears each channel's lowest bit before the sum, so the sum cannot carry
    // between channels.
    const uint32_t halfMask = depth == 16 ? 0x7BCF : 0x3DEF;
    const uint32_t avgMask = depth == 16 ? 0xF79E : 0x7BDE;
    // The key is cut to the pixel's width, so stray high bits in m_key cannot prevent a match. At
    // 24 bits, the bytes B, G, R compare as 0x00RRGGBB.
    const uint32_t key = bpp == 1 ? (m_key & 0xFF)
        : bpp == 2                ? (m_key & 0xFFFF)
        : bpp == 3                ? (m_key & 0xFFFFFF)
                                  : m_key;
    for (int32_t i = 0; i < v.h; ++i) {
        // Mirroring flips within the whole image, not only the visible part. Example: height 10
        // with s = 2 reads row 7 first.
        const uint32_t sy = mirrorY ? m_height - 1 - (v.s + i) : v.s + i;
        const uint8_t* srow = m_pixels.get() + static_cast<size_t>(sy) * rowBytes;
        uint8_t* drow
            = page->Bits() + static_cast<ptrdiff_t>(v.py + i) * page->Pitch() + static_cast<ptrdiff_t>(v.px) * bpp;
        for (int32_t j = 0; j < v.w; ++j) {
            const uint32_t sx = mirrorX ? m_width - 1 - (v.o + j) : v.o + j;
            const uint8_t* s = srow + static_cast<size_t>(sx) * bpp;
            uint8_t* d = drow + static_cast<size_t>(j) * bpp;
            switch (bpp) {
            case 1:
                if (*s != key)
                    *d = *s;
                break;
            case 2: {
                uint32_t p = Load16(s);
                if (p == key)
                    break;
                if (useMask) {
                    // The mask is read at the mirrored source coordinate. Pixels where the mask
                    // differs from its key are halved. GetPixel yields 0 outside the mask.
                    if (maskImage->GetPixel(sx, sy) != maskImage->m_key)
                        p = (p >> 1) & halfMask;
                } else if (half) {
                    // Example in 5-5-5: red 0x7C00 over black gives (0x7800 + 0) >> 1 = 0x3C00, so
                    // red drops from 31 to 15.
                    p = ((Load16(d) & avgMask) + (p & avgMask)) >> 1;
                }
                Store16(d, p);
                break;
            }
            case 3:
                if (Load24(s) != key)
                    std::memcpy(d, s, 3);
                break;
            case 4:
                if (Load32(s) != key)
                    std::memcpy(d, s, 4);
                break;
            default:
                break;
            }
        }
    }
}

int CImage::DrawCompressed(CGfxPage* page, const Visible& v)
{
    if (m_compressList.empty()) {
        // Only the message: dumping the image to a file here would write into the
        // player's working folder on every frame the faulty sprite is drawn.
        DebugPrint("Fehler: Image.PutCompressed No CompressList found.");
        return 0;
    }
    if (m_format != page->Depth())
        return 0;
    const uint32_t bpp = GetFaktor(m_format);
    if (bpp == 0)
        return 0;
    const uint32_t rowBytes = RowBytes();
    // base is the page address of the first visible pixel. The walker gives image columns, so col
    // - v.o is the page offset and v.s + i is the image row.
    uint8_t* base = page->Bits() + static_cast<ptrdiff_t>(v.py) * page->Pitch() + static_cast<ptrdiff_t>(v.px) * bpp;
    const uint8_t* pixels = m_pixels.get();
    const int32_t pitch = page->Pitch();
    WalkList(m_compressList, m_width, m_height, v.o, v.s, v.w, v.h, [&](int32_t i, uint32_t col, uint32_t n) {
        rowk::CopyRow(base + static_cast<ptrdiff_t>(i) * pitch + static_cast<size_t>(col - v.o) * bpp,
            pixels + static_cast<size_t>(v.s + i) * rowBytes + static_cast<size_t>(col) * bpp,
            static_cast<size_t>(n) * bpp);
    });
    return 1;
}

int CImage::DrawCompressedAlpha(CGfxPage* page, const Visible& v, const CImage* colorImage)
{
    // The colour comes from colorImage's key, in the page's native format. Without colorImage it
    // is 0.
    const uint32_t color = colorImage ? colorImage->m_key : 0;
    if (m_compressList.empty()) {
        DebugPrint("Fehler: Image.PutCompressedAlpha No CompressList found.");
        return 0;
    }
    const uint8_t depth = page->Depth();
    if (depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        DebugPrint("Fehler: Image.PutAlphaSector Unsupported Imageformat for Operation.");
        return 0;
    }
    // 15/16-bit pages use 2 bytes per pixel. 24 and 32 use 3 and 4.
    const uint32_t bpp = depth == 15 || depth == 16 ? 2 : depth / 8;
    const int32_t pitch = page->Pitch();
    uint8_t* base = page->Bits() + static_cast<ptrdiff_t>(v.py) * pitch + static_cast<ptrdiff_t>(v.px) * bpp;
    // One alpha byte per pixel, whatever the image's format: its buffer always holds width x height bytes.
    const uint8_t* alpha = m_pixels.get();
    WalkList(m_compressList, m_width, m_height, v.o, v.s, v.w, v.h, [&](int32_t i, uint32_t col, uint32_t n) {
        // Alpha rows are indexed with m_width, not RowBytes, so they are always one byte per
        // pixel.
        const uint8_t* a = alpha + static_cast<size_t>(v.s + i) * m_width + col;
        uint8_t* d = base + static_cast<ptrdiff_t>(i) * pitch + static_cast<size_t>(col - v.o) * bpp;
        if (depth == 16)
            rowk::AlphaMapRow565(d, a, static_cast<int32_t>(n), color);
        else if (depth == 15)
            rowk::AlphaMapRow555(d, a, static_cast<int32_t>(n), color);
        else
            rowk::AlphaMapRowBytes(d, a, static_cast<int32_t>(n), color, bpp);
    });
    return 1;
}

int CImage::DrawCompressedAlphaMask(CGfxPage* page, const Visible& v, const CImage* maskImage)
{
    if (maskImage == nullptr) {
        DebugPrint("Fehler: Image.PutCompressedAlphaMask No MaskImage found.");
        return 0;
    }
    if (maskImage->m_compressList.empty()) {
        DebugPrint("Fehler: Image.PutCompressedAlphaMask No CompressList found.");
        return 0;
    }
    const uint8_t depth = page->Depth();
    // This image must already match a 15- or 16-bit page. This path does not convert.
    if ((depth != 15 && depth != 16) || m_format != depth) {
        DebugPrint("Fehler: Image.PutAlphaMaskSector Unsupported Imageformat for Operation.");
        return 0;
    }
    if (!maskImage->m_pixels)
        return 0;
    const int32_t pitch = page->Pitch();
    uint8_t* base = page->Bits() + static_cast<ptrdiff_t>(v.py) * pitch + static_cast<ptrdiff_t>(v.px) * 2;
    const uint8_t* mask = maskImage->m_pixels.get();
    const uint32_t maskWidth = maskImage->m_width;
    // The mask's list is walked over the part both images share.
    const int32_t vw = std::min<int32_t>(v.w, std::max<int32_t>(static_cast<int32_t>(maskImage->m_width) - v.o, 0));
    // Only the area both images share is walked. Example: mask width 20, o = 5, v.w = 30 gives vw
    // = 15. Without overlap the call still returns 1.
    const int32_t vh = std::min<int32_t>(v.h, std::max<int32_t>(static_cast<int32_t>(maskImage->m_height) - v.s, 0));
    if (vw <= 0 || vh <= 0)
        return 1;
    const uint32_t rowBytes = RowBytes();
    // The mask's list and dimensions decide which pixels are blended. This image only supplies the
    // colours.
    WalkList(maskImage->m_compressList, maskImage->m_width, maskImage->m_height, v.o, v.s, vw, vh,
        [&](int32_t i, uint32_t col, uint32_t n) {
            const uint8_t* m = mask + static_cast<size_t>(v.s + i) * maskWidth + col;
            const uint8_t* s = m_pixels.get() + static_cast<size_t>(v.s + i) * rowBytes + static_cast<size_t>(col) * 2;
            uint8_t* d = base + static_cast<ptrdiff_t>(i) * pitch + static_cast<size_t>(col - v.o) * 2;
            for (uint32_t k = 0; k < n; ++k, s += 2, d += 2) {
                // Alpha is reduced to 5 bits, so w plus iw is always 32. Example: alpha 255 gives
                // w = 31, iw = 1, and alpha 128 gives 16 each, an even blend.
                const uint32_t w = m[k] >> 3, iw = 32 - w;
                const uint32_t sp = Load16(s), dp = Load16(d);
                if (depth == 16) {
                    // Channel by channel (green keeps only its upper five bits): packed into one
                    // word, the blue sum would carry into green and lose its own top bit.
                    const uint32_t r = ((sp >> 11) * w + (dp >> 11) * iw) >> 5;
                    // Green's 6-bit result drops its lowest bit.
                    const uint32_t g = (((sp >> 5 & 63) * w + (dp >> 5 & 63) * iw) >> 5) & 0x3E;
                    const uint32_t b = ((sp & 31) * w + (dp & 31) * iw) >> 5;
                    Store16(d, r << 11 | g << 5 | b);
                } else {
                    // Spreads the 5-5-5 channels 10 bits apart, at bits 20, 10 and 0. Each
                    // weighted sum is at most 31 x 32 = 992, so it fits its 10 bits and all three
                    // blend in one multiply.
                    auto X = [](uint32_t q) { return (q & 0x7C00) << 10 | (q & 0x3E0) << 5 | (q & 0x1F); };
                    const uint32_t b = X(sp) * w + X(dp) * iw;
                    // Shifting each 10-bit field right by 5 brings it back to its 5-5-5 place.
                    Store16(d, (b >> 15 & 0x7C00) | (b >> 10 & 0x3E0) | (b >> 5 & 0x1F));
                }
            }
        });
    return 1;
}

// Unlike PutImage, this never converts: an image whose format differs from the page depth returns
// 0. A fully clipped image returns 1, and otherwise the result is DrawCompressed's.
int CImage::PutCompressed(CGfxPage* page, int32_t x, int32_t y)
{
    if (page == nullptr || !m_pixels || m_format != page->Depth())
        return 0;
    Visible v;
    if (!Clip(page, x, y, v))
        return 1;
    const bool bracket = (page->ModeFlags() & PAGE_LOCKED_ONLY) != 0;
    if (bracket)
        page->BeginAccess();
    const int r = DrawCompressed(page, v);
    if (bracket)
        page->EndAccess();
    return r;
}

// This does no format check of its own. DrawCompressedAlpha checks the page depth and reads the
// pixels as alpha bytes.
int CImage::PutCompressedAlpha(CGfxPage* page, int32_t x, int32_t y, const CImage* colorImage)
{
    if (page == nullptr) {
        DebugPrint("Fehler: Image.PutCompressedAlpha No ActualPage found.");
        return 0;
    }
    if (!m_pixels)
        return 0;
    Visible v;
    if (!Clip(page, x, y, v))
        return 1;
    const bool bracket = (page->ModeFlags() & PAGE_LOCKED_ONLY) != 0;
    if (bracket)
        page->BeginAccess();
    const int r = DrawCompressedAlpha(page, v, colorImage);
    if (bracket)
        page->EndAccess();
    return r;
}

// The mask's presence, list and depth are checked in DrawCompressedAlphaMask, after clipping. So a
// clipped-away image returns 1 even without a mask.
int CImage::PutCompressedAlphaMask(CGfxPage* page, int32_t x, int32_t y, const CImage* maskImage)
{
    if (page == nullptr || !m_pixels)
        return 0;
    Visible v;
    if (!Clip(page, x, y, v))
        return 1;
    const bool bracket = (page->ModeFlags() & PAGE_LOCKED_ONLY) != 0;
    if (bracket)
        page->BeginAccess();
    const int r = DrawCompressedAlphaMask(page, v, maskImage);
    if (bracket)
        page->EndAccess();
    return r;
}
