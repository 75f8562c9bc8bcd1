// PixelConvert: the reference per-pixel conversion, the table builder and the tight row loops.
#include "platform/PixelConvert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Channels are expected to be 0..255 and are not masked; target 16/8/0 with r 0x12, g 0x34, b 0x56
// and alpha 0xFF000000 gives 0xFF123456.
inline uint32_t Pack(const TargetFormat& t, uint32_t r, uint32_t g, uint32_t b)
{
    return t.alpha | r << t.redShift | g << t.greenShift | b << t.blueShift;
}

// The raw stored value of pixel x in a row.
inline uint32_t RawPixel(const uint8_t* row, int depth, int32_t x)
{
    // At 1 bit the leftmost pixel is the high bit: x = 10 reads byte 1, bit 5. At 4 bits an even x
    // is the high nibble. Wider depths read little-endian bytes.
    switch (depth) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    case 15:
    case 16:
        return static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
    case 24:
        return static_cast<uint32_t>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    case 32:
        return static_cast<uint32_t>(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 | row[4 * x + 3] << 24);
    default:
        return 0;
    }
}

// Masks given on the page win as soon as any of them is nonzero; otherwise the standard masks of
// the depth apply, and palette depths keep all three at zero.
void DefaultMasks(const PagePixels& p, uint32_t masks[3])
{
    masks[0] = p.redMask;
    masks[1] = p.greenMask;
    masks[2] = p.blueMask;
    if (masks[0] | masks[1] | masks[2])
        return;
    if (p.depth == 15) {
        masks[0] = 0x7C00;
        masks[1] = 0x3E0;
        masks[2] = 0x1F;
    } else if (p.depth == 16) {
        masks[0] = 0xF800;
        masks[1] = 0x7E0;
        masks[2] = 0x1F;
    } else if (p.depth == 24 || p.depth == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
}

// A palette index outside paletteCount, or a missing palette, becomes black, still with the
// target's alpha OR-ed in.
uint32_t ConvertOne(const PagePixels& p, const uint32_t masks[3], const TargetFormat& t, uint32_t raw)
{
    if (p.depth <= 8) {
        if (!p.palette || raw >= p.paletteCount)
            return Pack(t, 0, 0, 0);
        const uint8_t* e = p.palette + raw * 3;
        return Pack(t, e[0], e[1], e[2]);
    }
    return Pack(t, ExpandChannel(raw, masks[0]), ExpandChannel(raw, masks[1]), ExpandChannel(raw, masks[2]));
}

bool KnownDepth(int d)
{
    return d == 1 || d == 4 || d == 8 || d == 15 || d == 16 || d == 24 || d == 32;
}

} // namespace

// At 8 or more bits only the top eight are kept (10-bit 0x3FF gives 255). Narrower values are
// repeated: 5-bit 16 builds 16 << 5 | 16 = 528 over 10 bits, then 528 >> 2 = 132.
uint8_t ExpandChannel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8)
        return static_cast<uint8_t>(v >> (bits - 8));
    // Repeat the bits until eight are filled.
    uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = out << bits | v;
        filled += bits;
    }
    return static_cast<uint8_t>(out >> (filled - 8));
}

void ConvertPageReference(const PagePixels& page, const TargetFormat& target, uint8_t* dst, int32_t dstPitch)
{
    // Nothing is written, and nothing is reported, for a page without memory or with an unknown
    // depth.
    if (!page.bits || !KnownDepth(page.depth))
        return;
    uint32_t masks[3];
    DefaultMasks(page, masks);
    for (int32_t y = 0; y < page.height; ++y) {
        const uint8_t* row = page.bits + static_cast<size_t>(y) * page.pitch;
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstPitch);
        for (int32_t x = 0; x < page.width; ++x)
            out[x] = ConvertOne(page, masks, target, RawPixel(row, page.depth, x));
    }
}

// The cache key is the depth, the effective masks, the target and the palette bytes. The palette
// is copied so that a changed palette in a reused buffer still forces a rebuild.
void PageConverter::Prepare(const PagePixels& page, const TargetFormat& target)
{
    uint32_t masks[3];
    DefaultMasks(page, masks);
    const bool paletteDepth = page.depth <= 8;
    const size_t paletteBytes = paletteDepth && page.palette ? page.paletteCount * 3u : 0u;
    const bool samePalette = !paletteDepth
        || (m_palette.size() == paletteBytes
            && (paletteBytes == 0 || std::memcmp(m_palette.data(), page.palette, paletteBytes) == 0));
    if (m_valid && m_depth == page.depth && std::equal(masks, masks + 3, m_masks) && m_target == target && samePalette)
        return;
    m_depth = page.depth;
    std::copy(masks, masks + 3, m_masks);
    m_target = target;
    m_palette.assign(page.palette, page.palette + paletteBytes);
    // 15/16-bit tables hold every 65536 stored values and palette tables 2^depth entries; 24/32
    // bits get an empty table because their loops never read it.
    size_t entries = 0;
    if (page.depth == 15 || page.depth == 16)
        entries = 65536;
    else if (paletteDepth)
        entries = size_t { 1 } << page.depth;
    m_table.resize(entries);
    for (size_t v = 0; v < entries; ++v)
        m_table[v] = ConvertOne(page, masks, target, static_cast<uint32_t>(v));
    m_valid = true;
}

bool PageConverter::Convert(const PagePixels& page, const TargetFormat& target, uint8_t* dst, int32_t dstPitch)
{
    if (!page.bits || !dst || !KnownDepth(page.depth) || page.width <= 0 || page.height <= 0)
        return false;
    Prepare(page, target);
    const int32_t w = page.width;
    for (int32_t y = 0; y < page.height; ++y) {
        const uint8_t* row = page.bits + static_cast<size_t>(y) * page.pitch;
        uint32_t* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstPitch);
        switch (page.depth) {
        case 15:
        case 16: {
            const uint32_t* table = m_table.data();
            int32_t x = 0;
            uint16_t px[4];
            // Four stored values are read with one 8-byte copy; the tail loop does the last 0..3
            // pixels, e.g. width 10 gives 8 in the block loop and 2 in the tail.
            for (; x + 4 <= w; x += 4) {
                std::memcpy(px, row + 2 * x, 8);
                out[x] = table[px[0]];
                out[x + 1] = table[px[1]];
                out[x + 2] = table[px[2]];
                out[x + 3] = table[px[3]];
            }
            for (; x < w; ++x)
                out[x] = table[static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8)];
            break;
        }
        case 8: {
            const uint32_t* table = m_table.data();
            for (int32_t x = 0; x < w; ++x)
                out[x] = table[row[x]];
            break;
        }
        case 32: {
            // The 24- and 32-bit loops read bytes in B,G,R order and do not consult the page's
            // masks or the table.
            if (target.redShift == 16 && target.greenShift == 8 && target.blueShift == 0) {
                // Same channel order: only the alpha byte changes.
                const uint32_t a = target.alpha;
                for (int32_t x = 0; x < w; ++x) {
                    uint32_t v;
                    std::memcpy(&v, row + 4 * x, 4);
                    // The low 24 bits already hold R,G,B at 16/8/0; the stored top byte is dropped
                    // and the target alpha OR-ed in.
                    out[x] = (v & 0xFFFFFF) | a;
                }
            } else {
                for (int32_t x = 0; x < w; ++x)
                    out[x] = Pack(target, row[4 * x + 2], row[4 * x + 1], row[4 * x]);
            }
            break;
        }
        case 24:
            for (int32_t x = 0; x < w; ++x)
                out[x] = Pack(target, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        default: // 1 and 4 bits: rare enough for the general reader
            // Indexes the table with the raw palette index read bit by bit; Prepare has sized the
            // table to 2 or 16 entries.
            for (int32_t x = 0; x < w; ++x)
                out[x] = m_table[RawPixel(row, page.depth, x)];
            break;
        }
    }
    return true;
}
