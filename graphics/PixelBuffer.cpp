// CPixelBuffer: format rules, owned and attached memory, and in-place format conversion.
#include "graphics/PixelBuffer.h"

#include "base/Debug.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Releases memory only when it was owned; attached memory stays with whoever supplied it.
CPixelBuffer::~CPixelBuffer()
{
    FreeOwned();
}

// The palette goes together with owned memory; the flag and data pointer are reset in every case,
// while width, height, pitch and format keep their values.
void CPixelBuffer::FreeOwned()
{
    if (m_ownsData) {
        m_storage.reset();
        m_palette.reset();
    }
    m_ownsData = 0;
    m_data = nullptr;
}

// Codes 2 and 3 both take two bytes, yet 3 reports 15 bits; the sub-byte index formats 11, 12 and
// 13 report 4, 1 and 2 bits.
uint32_t CPixelBuffer::FormatDepth(uint32_t format)
{
    switch (format) {
    case 1:
    case 8:
        return 8;
    case 2:
    case 4:
    case 9:
        return 16;
    case 3:
        return 15;
    case 5:
        return 24;
    case 6:
    case 7:
        return 32;
    case 11:
        return 4;
    case 12:
        return 1;
    case 13:
        return 2;
    default:
        return 0;
    }
}

uint32_t CPixelBuffer::FormatBytesPerPixel(uint32_t format)
{
    switch (format) {
    case 1:
    case 8:
        return 1;
    case 2:
    case 3:
    case 4:
    case 9:
        return 2;
    case 5:
        return 3;
    case 6:
    case 7:
        return 4;
    default:
        return 0;
    }
}

int32_t CPixelBuffer::FormatMinRowBytes(uint32_t format, int32_t width)
{
    // Negative widths count as 0, and the 64-bit products keep 4 x w from overflowing before the
    // cast back.
    const int64_t w = std::max(width, 0);
    int64_t n;
    switch (format) {
    case 1:
    case 8:
        n = w;
        break;
    case 2:
    case 3:
    case 4:
    case 9:
        n = 2 * w;
        break;
    case 5:
        n = 3 * w;
        break;
    case 6:
    case 7:
        n = 4 * w;
        break;
    // Packed formats round up to whole bytes: width 5 needs 3 bytes in format 11 and 2 in format
    // 13, width 9 needs 2 in format 12.
    case 11:
        n = (w + 1) / 2;
        break;
    case 12:
        n = (w + 7) / 8;
        break;
    case 13:
        n = (w + 3) / 4;
        break;
    default:
        n = 0;
        break;
    }
    return static_cast<int32_t>(n);
}

void CPixelBuffer::Attach(int32_t width, int32_t height, int32_t pitch, uint32_t format, uint8_t* data)
{
    // Any owned memory and palette are dropped first; no palette is created here and the given
    // pitch is taken as it is.
    FreeOwned();
    m_width = width;
    m_height = height;
    m_format = format;
    m_minRowBytes = FormatMinRowBytes(format, width);
    m_pitch = pitch != 0 ? pitch : m_minRowBytes;
    m_data = data;
}

bool CPixelBuffer::Create(int32_t width, int32_t height, uint32_t format, int32_t pitch)
{
    // Freeing comes first, so a failed call leaves the buffer with no data rather than its earlier
    // contents.
    FreeOwned();
    if (width < 0 || height < 0)
        return false;
    const int32_t minRow = FormatMinRowBytes(format, width);
    if (pitch == 0)
        pitch = minRow;
    // Example: width 10 in format 5 needs 30 bytes a row, so pitch 0 becomes 30 and any pitch
    // below 30 fails.
    if (pitch < minRow)
        return false;
    const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    // The () zero-fills every byte, including four beyond height x pitch; nothrow turns a failed
    // allocation into a false return.
    m_storage.reset(new (std::nothrow) uint8_t[bytes + 4]());
    if (!m_storage)
        return false;
    m_data = m_storage.get();
    m_ownsData = 1;
    m_width = width;
    m_height = height;
    m_pitch = pitch;
    m_minRowBytes = minRow;
    m_format = format;
    // Format 1 keeps the constructor's 256 entries; direct-colour formats get no palette.
    switch (format) {
    case 1:
        m_palette = std::make_unique<CPalette>();
        break;
    case 11:
        m_palette = std::make_unique<CPalette>();
        m_palette->Resize(16);
        break;
    case 13:
        m_palette = std::make_unique<CPalette>();
        m_palette->Resize(4);
        break;
    case 12:
        m_palette = std::make_unique<CPalette>();
        m_palette->Resize(2);
        break;
    default:
        break;
    }
    return true;
}

namespace {

// A pixel on its way between formats: 8-bit channels and alpha.
struct Argb {
    uint8_t a, r, g, b;
};

uint8_t Widen5(uint32_t v)
{
    // Scales a 5-bit value to 8 bits with truncation: 31 gives 255, 16 gives 131.
    return static_cast<uint8_t>(v * 255 / 31);
}
uint8_t Widen6(uint32_t v)
{
    return static_cast<uint8_t>(v * 255 / 63);
}
uint8_t Widen4(uint32_t v)
{
    // Multiplying by 17 repeats the nibble, so 0xA becomes 0xAA and 15 becomes 255.
    return static_cast<uint8_t>(v * 17);
}

uint32_t ReadIndex(const uint8_t* row, int32_t x, uint32_t format)
{
    switch (format) {
    case 1:
        return row[x];
    case 11:
        // Even x reads the high nibble: for the byte 0xA3, x = 0 gives 10 and x = 1 gives 3.
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 12:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 13:
        // x = 1 shifts by 4, taking bits 5 and 4 of the byte.
        return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    default:
        return 0;
    }
}

Argb Decode(const uint8_t* row, int32_t x, uint32_t format, const CPalette* palette)
{
    // Reads pixel i as a little-endian 16-bit word, low byte first.
    auto word = [&](int32_t i) { return static_cast<uint32_t>(row[2 * i] | row[2 * i + 1] << 8); };
    switch (format) {
    case 1:
    case 11:
    case 12:
    case 13: {
        const uint32_t i = ReadIndex(row, x, format);
        // An index beyond the palette falls through to the grey ramp, the same as a missing
        // palette.
        if (palette != nullptr && i < palette->Count())
            return { 255, palette->GetRed(i), palette->GetGreen(i), palette->GetBlue(i) };
        // Without a palette the index reads as a grey ramp.
        return { 255, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i) };
    }
    case 2: {
        const uint32_t p = word(x);
        // Bit 15 is all-or-nothing alpha: set gives 255, clear gives 0.
        return { static_cast<uint8_t>((p & 0x8000) ? 255 : 0), Widen5(p >> 10 & 31), Widen5(p >> 5 & 31),
            Widen5(p & 31) };
    }
    case 3: {
        const uint32_t p = word(x);
        return { 255, Widen5(p >> 10 & 31), Widen5(p >> 5 & 31), Widen5(p & 31) };
    }
    case 4: {
        const uint32_t p = word(x);
        return { 255, Widen5(p >> 11 & 31), Widen6(p >> 5 & 63), Widen5(p & 31) };
    }
    case 9: {
        const uint32_t p = word(x);
        return { Widen4(p >> 12 & 15), Widen4(p >> 8 & 15), Widen4(p >> 4 & 15), Widen4(p & 15) };
    }
    case 5:
        return { 255, row[3 * x + 2], row[3 * x + 1], row[3 * x] };
    case 6:
        return { 255, row[4 * x + 2], row[4 * x + 1], row[4 * x] };
    case 7:
        return { row[4 * x + 3], row[4 * x + 2], row[4 * x + 1], row[4 * x] };
    case 8:
        // Format 8 carries only coverage, so the colour is black and the byte becomes alpha.
        return { row[x], 0, 0, 0 };
    default:
        return { 0, 0, 0, 0 };
    }
}

void Encode(uint8_t* row, int32_t x, uint32_t format, Argb c, uint32_t index)
{
    auto put16 = [&](uint32_t v) {
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
    };
    switch (format) {
    case 1:
        row[x] = static_cast<uint8_t>(index);
        break;
    case 2:
        // Channels keep only their top bits, so red 200 becomes 25 of 31; alpha of 128 or more
        // sets bit 15.
        put16((c.a >= 128 ? 0x8000u : 0u) | (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
        break;
    case 3:
        put16((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
        break;
    case 4:
        put16((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
        break;
    case 9:
        put16((c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4);
        break;
    case 5:
        row[3 * x] = c.b;
        row[3 * x + 1] = c.g;
        row[3 * x + 2] = c.r;
        break;
    case 6:
        row[4 * x] = c.b;
        row[4 * x + 1] = c.g;
        row[4 * x + 2] = c.r;
        row[4 * x + 3] = 0;
        break;
    case 7:
        row[4 * x] = c.b;
        row[4 * x + 1] = c.g;
        row[4 * x + 2] = c.r;
        row[4 * x + 3] = c.a;
        break;
    case 8:
        row[x] = c.a;
        break;
    default:
        break;
    }
}

bool ConversionSupported(uint32_t from, uint32_t to)
{
    // Lists, per source code, the targets the Decode/Encode pair may handle; sources 2, 4, 9 and
    // 13 have none, so only an unkeyed same-format copy works for them.
    auto in
        = [to](std::initializer_list<uint32_t> list) { return std::find(list.begin(), list.end(), to) != list.end(); };
    switch (from) {
    case 1:
        return in({ 2, 3, 4, 5, 6, 7 });
    case 3:
        return in({ 2, 4, 5, 6, 7, 9 });
    case 5:
        return in({ 2, 3, 4, 6, 7 });
    case 6:
        return in({ 2, 3, 4, 5, 7, 8, 9 });
    case 7:
        return in({ 2, 4, 5, 7, 8, 9 });
    case 8:
        return in({ 7 });
    case 11:
    case 12:
        return in({ 1, 3, 4, 5, 6 });
    default:
        return false;
    }
}

bool HasAlpha(uint32_t format)
{
    // Keying can only take effect in these targets.
    return format == 2 || format == 7 || format == 8 || format == 9;
}

} // namespace

bool CPixelBuffer::ConvertTo(
    uint32_t format, int32_t pitch, bool keyed, uint32_t key, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!m_ownsData || m_data == nullptr)
        return false;
    // Zero means the whole buffer, so a zero width together with a non-zero x fails the bounds
    // test below.
    if (w == 0)
        w = m_width;
    if (h == 0)
        h = m_height;
    // The rectangle must lie inside the buffer: reading outside it would read foreign memory.
    if (x < 0 || y < 0 || w < 0 || h < 0 || static_cast<int64_t>(x) + w > m_width
        || static_cast<int64_t>(y) + h > m_height)
        return false;
    // The new minimum comes from the full buffer width, not from w, since the buffer keeps its
    // size; an unknown target format gives 0 and fails.
    const int32_t newMin = FormatMinRowBytes(format, m_width);
    if (pitch == 0)
        pitch = newMin;
    if (pitch < newMin || newMin == 0)
        return false;

    // Only an unkeyed copy into the same format skips the pixel path; a keyed same-format call
    // must appear in the conversion table.
    const bool same = format == m_format && !keyed;
    if (!same && !ConversionSupported(m_format, format)) {
        DebugPrint("Unsupported Conversion %d to %d.", static_cast<int>(m_format), static_cast<int>(format));
        return false;
    }
    CPixelBuffer temp;
    // temp holds just the rectangle at minimum pitch, zero-filled by Create; for index targets it
    // also brings the palette filled below.
    if (!temp.Create(w, h, format))
        return false;
    // Keying compares colours as 0x00RRGGBB, so the key's top byte is ignored.
    const uint32_t keyRgb = key & 0xFFFFFF;
    for (int32_t row = 0; row < h; ++row) {
        const uint8_t* src = m_data + static_cast<ptrdiff_t>(y + row) * m_pitch;
        uint8_t* dst = temp.m_data + static_cast<ptrdiff_t>(row) * temp.m_pitch;
        if (same) {
            const uint32_t depth = FormatDepth(format);
            if (depth >= 8) {
                // Whole-byte formats copy the rectangle's row bytes starting at x; depth 15 means
                // two bytes a pixel, not 15 / 8.
                std::memcpy(dst, src + static_cast<ptrdiff_t>(x) * (depth == 15 ? 2 : depth / 8),
                    static_cast<size_t>(temp.m_minRowBytes));
            } else {
                // Sub-byte formats move pixel by pixel because x need not fall on a byte boundary;
                // the zeroed destination lets bits be ORed in.
                for (int32_t i = 0; i < w; ++i) {
                    const uint32_t v = ReadIndex(src, x + i, format);
                    const int32_t col = i;
                    if (format == 11)
                        dst[col >> 1] = (col & 1) ? static_cast<uint8_t>((dst[col >> 1] & 0xF0) | v)
                                                  : static_cast<uint8_t>((dst[col >> 1] & 0x0F) | v << 4);
                    else if (format == 12)
                        dst[col >> 3] |= static_cast<uint8_t>(v << (7 - (col & 7)));
                    else if (format == 13)
                        dst[col >> 2] |= static_cast<uint8_t>(v << (6 - 2 * (col & 3)));
                }
            }
            continue;
        }
        for (int32_t i = 0; i < w; ++i) {
            Argb c = Decode(src, x + i, m_format, m_palette.get());
            // Example: with key 0xFF00FF and target format 7, a magenta source pixel gets alpha 0;
            // format 8 sources are excluded since their colour is always black.
            if (keyed && HasAlpha(format) && (static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b) == keyRgb
                && m_format != 8)
                c.a = 0;
            // The raw index matters only for format 1 targets; for direct-colour sources ReadIndex
            // returns 0.
            Encode(dst, i, format, c, ReadIndex(src, x + i, m_format));
        }
    }
    if (format == 1 && temp.m_palette) {
        // Index targets keep the source's colours.
        for (uint32_t i = 0; i < 256; ++i) {
            // Entries the source palette lacks stay black, so a 16-entry source fills 0 to 15;
            // with no source palette the target gets the same grey ramp Decode uses.
            if (m_palette && i < m_palette->Count())
                temp.m_palette->SetColor(i, m_palette->GetRed(i), m_palette->GetGreen(i), m_palette->GetBlue(i));
            else if (!m_palette)
                temp.m_palette->SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        }
    }
    // The new memory covers the full height at the new pitch; rows below h and bytes right of the
    // rectangle stay zero.
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[static_cast<size_t>(pitch) * m_height + 4]());
    if (!memory)
        return false;
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(memory.get() + static_cast<ptrdiff_t>(row) * pitch,
            temp.m_data + static_cast<ptrdiff_t>(row) * temp.m_pitch, static_cast<size_t>(temp.m_minRowBytes));
    // Assigning m_storage frees the old pixels; from here on nothing can fail, so the buffer
    // switches over in one step.
    m_storage = std::move(memory);
    m_data = m_storage.get();
    m_format = format;
    m_minRowBytes = newMin;
    m_pitch = pitch;
    // Only an index target takes the new palette; a changed direct format drops it.
    if (format == 1)
        m_palette = std::move(temp.m_palette);
    else if (same)
        ; // the palette stays with the unchanged format
    else
        m_palette.reset();
    return true;
}
