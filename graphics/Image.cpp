// CImage: construction, pixel access, compress lists, format conversion, page capture and sub-images.
#include "graphics/Image.h"

#include "base/Debug.h"
#include "graphics/GfxPage.h"
#include "graphics/Palette.h"
#include "graphics/PixelMath.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

using namespace pixel;

// Manages an image's packed pixel buffer (formats 8, 15, 16, 24 or 32, with rows packed to whole
// bytes) along with its transparent key and an optional run-length compress list. Init and Reset
// govern the buffer's life: the constructors and copy assignment go through Init, and a failed
// allocation leaves an empty image with null data. Compress builds or measures the per-row list of
// transparent and opaque runs by comparing GetPixel with the key, and CompressListValid checks a
// list supplied from outside. Convert rewrites pixels and key into another format, GetImage copies
// a page area in, and SubImage copies a rectangle out.
CImage::CImage(uint16_t width, uint16_t height, uint8_t format, uint32_t reserved, uint32_t key)
{
    // Without memory the image is empty, which every user of it tests (GetData, Width).
    (void)Init(width, height, format, reserved, key);
}

CImage::CImage(Stream& stream)
{
    (void)Load(stream); // a failed load leaves the image empty: the caller tests that
}

CImage::CImage(const CImage& image)
{
    *this = image;
}

CImage& CImage::operator=(const CImage& image)
{
    if (this == &image)
        return *this;
    // Copying an empty image logs and gives an image of the same size and format, with key and
    // reserved set to 0 and no compress list.
    if (image.GetData() == nullptr) {
        DebugPrint("Fehler: CImage::CImage( const CImage& image ): image.GetData()==NULL!");
        (void)Init(image.m_width, image.m_height, image.m_format, 0, 0); // zeroed pixels or empty
        return *this;
    }
    if (!Init(image.m_width, image.m_height, image.m_format, image.m_reserved, image.m_key))
        return *this; // no memory for the copy: left empty
    const size_t bytes = static_cast<size_t>(m_height) * RowBytes();
    if (bytes)
        std::memcpy(m_pixels.get(), image.m_pixels.get(), bytes);
    m_compressList = image.m_compressList;
    return *this;
}

CImage::CImage(CImage&& image) noexcept
{
    *this = std::move(image);
}

CImage& CImage::operator=(CImage&& image) noexcept
{
    if (this == &image)
        return *this;
    m_format = image.m_format;
    m_compressList = std::move(image.m_compressList);
    m_pixels = std::move(image.m_pixels);
    m_width = image.m_width;
    m_height = image.m_height;
    m_reserved = image.m_reserved;
    m_key = image.m_key;
    // The buffer and list have already been moved out, so Reset leaves the source as a valid empty
    // image.
    image.Reset();
    return *this;
}

CImage::~CImage() = default;

// Format 15 takes 2 bytes per pixel. Formats below 8 round up to whole bytes (4 bits x 5 pixels =
// 3 bytes), and the rest take format/8 bytes per pixel (24 bits x 10 pixels = 30).
uint32_t CImage::RowBytes(uint32_t width, uint32_t format)
{
    if (format == 15)
        return width * 2;
    if (format < 8)
        return (format * width + 7) / 8;
    return format * width / 8;
}

// Gives the bytes per pixel of the convertible formats, or 0 with a log entry for sub-byte and
// unknown formats.
uint32_t CImage::GetFaktor(uint32_t format)
{
    switch (format) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        DebugPrint("Fehler: Image.GetFaktor Unsupported Format %u.", format);
        return 0;
    }
}

bool CImage::Init(uint16_t width, uint16_t height, uint8_t format, uint32_t reserved, uint32_t key)
{
    Reset();
    m_width = width;
    m_height = height;
    m_format = format;
    m_reserved = reserved;
    m_key = key;
    // At most 65535 x 65535 x 4 bytes; zero-filled. A failed allocation leaves an empty image.
    const size_t bytes = static_cast<size_t>(height) * RowBytes(width, format);
    // The extra byte makes a 0 x 0 image allocate too, so GetData is non-null for it.
    m_pixels.reset(new (std::nothrow) uint8_t[bytes + 1]());
    if (!m_pixels) {
        Reset();
        return false;
    }
    return true;
}

void CImage::Reset()
{
    m_pixels.reset();
    m_compressList.clear();
    m_compressList.shrink_to_fit();
    m_format = 0;
    m_width = 0;
    m_height = 0;
    m_reserved = 0;
    m_key = 0;
}

uint32_t CImage::GetPixel(uint32_t x, uint32_t y) const
{
    if (x >= m_width || y >= m_height || !m_pixels)
        return 0;
    // The index assumes one pixel per x, so formats 1 and 4 fall through to the default case and
    // give 0.
    const size_t index = x + static_cast<size_t>(y) * m_width;
    const uint8_t* p = m_pixels.get();
    switch (m_format) {
    case 8:
        return p[index];
    case 15:
    case 16:
        return Load16(p + 2 * index);
    case 24:
        return Load24(p + 3 * index);
    case 32:
        return Load32(p + 4 * index);
    default:
        DebugPrint("Fehler: Image.GetPixel Unsupported Format %lu.", static_cast<unsigned long>(m_format));
        return 0;
    }
}

namespace {

// Appends (or counts) the codes of one run of n pixels.
void EmitRun(std::vector<uint8_t>* out, uint32_t& codes, uint32_t n, bool transparent, uint32_t width)
{
    auto emit = [&](uint8_t code) {
        if (out)
            out->push_back(code);
        ++codes;
    };
    // A run as wide as the whole row is coded as length 0 plus the transparency bit. Longer runs
    // are split into 127-pixel codes (0x7F or 0xFF), so n = 300 emits 127, 127 and then 46.
    if (n == width) {
        emit(transparent ? 0x80 : 0x00);
        return;
    }
    while (n >= 128) {
        emit(transparent ? 0xFF : 0x7F);
        n -= 127;
    }
    emit(static_cast<uint8_t>(n | (transparent ? 0x80 : 0)));
}

} // namespace

// With write false nothing is stored and only the size is counted: two count bytes per row plus
// one byte per code. Example: a 10-pixel row whose first 3 pixels are transparent gives counts 2,
// 0 and codes 0x83, 0x07, for 4 bytes.
uint32_t CImage::Compress(bool write)
{
    std::vector<uint8_t> list;
    std::vector<uint8_t>* out = write ? &list : nullptr;
    uint32_t total = 0;
    if (write) {
        m_compressList.clear();
        m_compressList.shrink_to_fit();
    }
    for (uint32_t y = 0; y < m_height; ++y) {
        size_t countAt = 0;
        if (out) {
            countAt = out->size();
            // Reserves room for the row's little-endian code count, which is patched once the row
            // has been scanned.
            out->push_back(0);
            out->push_back(0);
        }
        uint32_t codes = 0;
        uint32_t run = 0;
        bool runT = false;
        for (uint32_t x = 0; x < m_width; ++x) {
            const bool t = GetPixel(x, y) == m_key;
            // A change of transparency closes the previous run; at x == 0 there is no previous
            // run, so the first run simply starts.
            if (x != 0 && t != runT) {
                EmitRun(out, codes, run, runT, m_width);
                run = 0;
            }
            runT = t;
            ++run;
        }
        EmitRun(out, codes, run, runT, m_width);
        if (out) {
            (*out)[countAt] = static_cast<uint8_t>(codes);
            (*out)[countAt + 1] = static_cast<uint8_t>(codes >> 8);
        }
        total += 2 + codes;
    }
    if (write)
        m_compressList = std::move(list);
    return total;
}

// Each row needs a 2-byte count followed by that many codes whose lengths (0 meaning the whole
// width) add up to exactly the width, and the list must end right after the last row. pos never
// passes bytes, so the unsigned differences cannot wrap.
bool CImage::CompressListValid(const uint8_t* list, size_t bytes, uint32_t width, uint32_t height)
{
    size_t pos = 0;
    for (uint32_t y = 0; y < height; ++y) {
        if (bytes - pos < 2)
            return false;
        const uint32_t n = list[pos] | list[pos + 1] << 8;
        pos += 2;
        if (bytes - pos < n)
            return false;
        uint64_t covered = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t len = list[pos + i] & 0x7F;
            covered += len ? len : width;
        }
        pos += n;
        if (covered != width)
            return false;
    }
    return pos == bytes;
}

bool CImage::SetCompressList(std::vector<uint8_t> list)
{
    // An invalid list also drops the current list, so the image is left without one.
    if (!CompressListValid(list.data(), list.size(), m_width, m_height)) {
        m_compressList.clear();
        return false;
    }
    m_compressList = std::move(list);
    return true;
}

namespace {

// Pixel converters: one source pixel at s to one target pixel at d.
using PixelConv = void (*)(uint8_t* d, const uint8_t* s);

void C15to16(uint8_t* d, const uint8_t* s)
{
    const uint32_t p = Load16(s);
    // Widens 5-bit green to 6 bits with rounding: 31 becomes 63 and 16 becomes (1008 + 15) / 31 =
    // 33.
    const uint32_t g6 = ((p >> 5 & 31) * 63 + 15) / 31;
    Store16(d, (p & 0x7C00) << 1 | g6 << 5 | (p & 0x1F));
}
void C15to24(uint8_t* d, const uint8_t* s)
{
    const uint32_t p = Load16(s);
    // Scales each 5-bit channel to 8 bits (31 becomes 255, 16 becomes 131) and writes the bytes in
    // B, G, R order.
    d[0] = static_cast<uint8_t>((p & 31) * 255 / 31);
    d[1] = static_cast<uint8_t>((p >> 5 & 31) * 255 / 31);
    d[2] = static_cast<uint8_t>((p >> 10 & 31) * 255 / 31);
}
void C15to32(uint8_t* d, const uint8_t* s)
{
    C15to24(d, s);
    d[3] = 0;
}
void C16to15(uint8_t* d, const uint8_t* s)
{
    const uint32_t p = Load16(s);
    // p >> 6 << 5 drops the lowest green bit and moves red and the top 5 green bits down one
    // place; blue is kept as it is.
    Store16(d, ((p >> 6 << 5) & 0x7FFF) | (p & 0x1F));
}
void C16to24(uint8_t* d, const uint8_t* s)
{
    const uint32_t p = Load16(s);
    // Moves each channel into the top of its byte without scaling, so a 5-bit 31 becomes 248.
    d[0] = static_cast<uint8_t>((p << 3) & 0xFF);
    d[1] = static_cast<uint8_t>((p >> 3) & 0xFC);
    d[2] = static_cast<uint8_t>((p >> 8) & 0xF8);
}
void C24to15(uint8_t* d, const uint8_t* s)
{
    // Keeps the top bits of each channel, reading the bytes at s in B, G, R order.
    Store16(d, static_cast<uint32_t>(s[2] >> 3) << 10 | static_cast<uint32_t>(s[1] & 0xF8) << 2 | s[0] >> 3);
}
void C24to16(uint8_t* d, const uint8_t* s)
{
    Store16(d, static_cast<uint32_t>(s[2] >> 3) << 11 | static_cast<uint32_t>(s[1] >> 2) << 5 | s[0] >> 3);
}
void C24to32(uint8_t* d, const uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = 0;
}
void C32to24(uint8_t* d, const uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

uint32_t PaletteToFormat(const CPalette& pal, uint32_t index, uint8_t format)
{
    const uint32_t r = pal.GetRed(index), g = pal.GetGreen(index), b = pal.GetBlue(index);
    switch (format) {
    case 15:
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case 16:
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    default:
        return r << 16 | g << 8 | b; // 24 and 32: bytes B, G, R (and 0)
    }
}

} // namespace

// Pixels and key are replaced in place only at the end, so every failure leaves the image
// unchanged; NothingToDo covers the same format and an empty image.
ConvertResult CImage::Convert(uint8_t format, const CPalette* palette)
{
    if (format == m_format || !m_pixels)
        return ConvertResult::NothingToDo;
    auto baustelle = [&]() {
        DebugPrint("Fehler: Image.Convert Baustelle (%d to %d).", m_format, format);
        return ConvertResult::Failed;
    };
    const size_t count = static_cast<size_t>(m_width) * m_height;
    const uint32_t srcBpp = m_format == 8 ? 1 : m_format == 15 || m_format == 16 ? 2 : m_format / 8;
    PixelConv conv = nullptr;
    uint32_t newKey = m_key;
    switch (m_format) {
    case 8: {
        if (format != 15 && format != 16 && format != 24 && format != 32)
            return baustelle();
        if (palette == nullptr) {
            DebugPrint("Fehler: Image.Convert No Palette (%d to %d).", m_format, format);
            return ConvertResult::Failed;
        }
        const uint32_t bpp = GetFaktor(format);
        std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[count * bpp + 1]());
        if (!out)
            return ConvertResult::Failed;
        uint32_t lut[256];
        // Builds one lookup entry per palette index; indices past the palette's Count map to 0.
        for (uint32_t i = 0; i < 256; ++i)
            lut[i] = i < palette->Count() ? PaletteToFormat(*palette, i, format) : 0;
        const uint8_t* s = m_pixels.get();
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v = lut[s[i]];
            if (bpp == 2)
                Store16(out.get() + 2 * i, v);
            else if (bpp == 3)
                Store24(out.get() + 3 * i, v);
            else
                Store32(out.get() + 4 * i, v);
        }
        // The key is taken as a palette index (its low byte) and converted like the pixels, so key
        // 5 becomes entry 5's colour in the new format.
        m_key = (m_key & 0xFF) < palette->Count() ? PaletteToFormat(*palette, m_key & 0xFF, format) : 0;
        m_pixels = std::move(out);
        m_format = format;
        return ConvertResult::Converted;
    }
    case 15:
        if (format == 16) {
            conv = C15to16;
            uint8_t k[2], o[2];
            // The 16-bit key goes through the same converter as the pixels, by way of a two-byte
            // buffer.
            Store16(k, m_key);
            C15to16(o, k);
            newKey = Load16(o);
        } else if (format == 24) {
            conv = C15to24;
        } else if (format == 32) {
            conv = C15to32;
        } else {
            return baustelle();
        }
        break;
    case 16:
        if (format == 15) {
            conv = C16to15;
            uint8_t k[2], o[2];
            Store16(k, m_key);
            C16to15(o, k);
            newKey = Load16(o);
        } else if (format == 24) {
            conv = C16to24;
        } else if (format == 32) {
            baustelle();
            return baustelle();
        } else {
            return baustelle();
        }
        break;
    case 24:
        if (format == 15)
            conv = C24to15;
        else if (format == 16)
            conv = C24to16;
        else if (format == 32)
            conv = C24to32;
        else
            return baustelle();
        break;
    case 32:
        // 32-bit sources reuse the 24-bit converters, which read only the first three bytes (B, G,
        // R), while srcBpp still advances 4 bytes per pixel.
        if (format == 15)
            conv = C24to15;
        else if (format == 16)
            conv = C24to16;
        else if (format == 24)
            conv = C32to24;
        else
            return baustelle();
        break;
    default:
        DebugPrint("Fehler: Image.Convert Unsupported Format %lu.", static_cast<unsigned long>(m_format));
        return ConvertResult::Failed;
    }
    const uint32_t dstBpp = GetFaktor(format);
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[count * dstBpp + 1]());
    if (!out)
        return ConvertResult::Failed;
    const uint8_t* s = m_pixels.get();
    uint8_t* d = out.get();
    for (size_t i = 0; i < count; ++i, s += srcBpp, d += dstBpp)
        conv(d, s);
    m_pixels = std::move(out);
    m_format = format;
    m_key = newKey;
    return ConvertResult::Converted;
}

// Copies the page area at (x, y) into the image's own pixels. It returns 1 when the two overlap,
// and 0 for a null page, an empty image, a depth mismatch or no overlap.
int CImage::GetImage(CGfxPage* page, int32_t x, int32_t y)
{
    if (page == nullptr || !m_pixels)
        return 0;
    // The pixels are about to be replaced, so 15 and 16 bits only need a new label.
    if (m_format == 15 && page->Depth() == 16)
        m_format = 16;
    else if (m_format == 16 && page->Depth() == 15)
        m_format = 15;
    if (m_format != page->Depth()) {
        DebugPrint("CImage::GetImage Depth %u is not equal to actual screen.", m_format);
        return 0;
    }
    // Rejects only an image that lies wholly outside the page; a partial overlap is copied below.
    // Example: x = -5 with width 20 puts image columns 5..19 at page columns 0..14.
    if (!(static_cast<int64_t>(x) + m_width > 0 && static_cast<int64_t>(y) + m_height > 0 && x < page->Width()
            && y < page->Height()))
        return 0;
    // Pages whose memory is valid only while locked are bracketed, and EndAccess unlocks only what
    // BeginAccess locked.
    const bool bracket = (page->ModeFlags() & PAGE_LOCKED_ONLY) != 0;
    if (bracket)
        page->BeginAccess();
    const uint32_t bpp = GetFaktor(m_format);
    const int32_t skipX = x < 0 ? -x : 0;
    const int32_t skipY = y < 0 ? -y : 0;
    // Columns and rows are cut at both the image's edge and the page's edge.
    const int32_t cols = std::min<int32_t>(m_width - skipX, page->Width() - std::max(x, 0));
    const int32_t rows = std::min<int32_t>(m_height - skipY, page->Height() - std::max(y, 0));
    const uint32_t rowBytes = RowBytes();
    for (int32_t i = 0; i < rows; ++i) {
        // Raw bytes are copied, which relies on the depth check above having made the formats
        // match.
        const uint8_t* src = page->Bits() + static_cast<ptrdiff_t>(std::max(y, 0) + i) * page->Pitch()
            + static_cast<ptrdiff_t>(std::max(x, 0)) * bpp;
        uint8_t* dst = m_pixels.get() + static_cast<size_t>(skipY + i) * rowBytes + static_cast<size_t>(skipX) * bpp;
        std::memcpy(dst, src, static_cast<size_t>(cols) * bpp);
    }
    if (bracket)
        page->EndAccess();
    return 1;
}

std::unique_ptr<CImage> CImage::SubImage(uint32_t x, uint32_t y, uint32_t w, uint32_t h) const
{
    if (!m_pixels || x >= m_width || y >= m_height)
        return nullptr;
    // The new image's size is 16-bit like every image's; larger requests are cut.
    auto image = std::make_unique<CImage>(static_cast<uint16_t>(std::min<uint32_t>(w, 0xFFFF)),
        static_cast<uint16_t>(std::min<uint32_t>(h, 0xFFFF)), m_format, 0, 0);
    if (!image->GetData())
        return nullptr;
    const uint32_t bpp = m_format == 8 ? 1 : m_format == 15 || m_format == 16 ? 2 : m_format / 8;
    // Sub-byte formats give a zero-filled image of the right size, with nothing copied.
    if (bpp == 0)
        return image;
    // Rows and columns are cut at the source's edge, and the rest of the new image stays zero.
    // Example: from a 100-wide source, x = 90 and w = 20 copy 10 columns into a 20-wide image.
    const uint32_t lastRow = std::min<uint32_t>(y + std::min<uint32_t>(h, image->m_height) - 1, m_height - 1u);
    const uint32_t cols = std::min<uint32_t>(std::min<uint32_t>(w, image->m_width), m_width - x);
    // With h == 0 the sum y + 0 - 1 can wrap, so the h > 0 test is what keeps the loop from
    // running.
    for (uint32_t row = y; h > 0 && row <= lastRow; ++row)
        std::memcpy(image->m_pixels.get() + static_cast<size_t>(row - y) * image->RowBytes(),
            m_pixels.get() + static_cast<size_t>(row) * RowBytes() + static_cast<size_t>(x) * bpp,
            static_cast<size_t>(cols) * bpp);
    return image;
}
