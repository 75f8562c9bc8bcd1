// CContextDescriptor: setting up views of images and pages, and the clipped drawing operations.
#include "graphics/ContextDescriptor.h"

#include "base/Debug.h"
#include "graphics/ContextRoutines.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "graphics/PixelMath.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

CContextDescriptor::CContextDescriptor() = default;

CContextDescriptor::CContextDescriptor(CImage* image, const CPalette* palette)
{
    FromImage(image, palette);
}

CContextDescriptor::CContextDescriptor(CGfxPage* page, const CPalette* palette)
{
    FromPage(page, palette);
}

CContextDescriptor::~CContextDescriptor()
{
    m_paletteCopy.reset();
}

// Leaves no routines and an empty clip: a right and bottom of -1 lie left of and above a left and
// top of 0, so every clipped test fails until a view is set up.
void CContextDescriptor::ClearFields()
{
    FreeOwned();
    m_width = m_height = m_pitch = m_minRowBytes = 0;
    m_format = 0;
    m_empty = 0;
    m_depth = 0;
    m_clipLeft = m_clipTop = 0;
    m_clipRight = m_clipBottom = -1;
    m_routines = ContextRoutines {};
    m_bpp = 0;
    m_paletteCopy.reset();
}

// A 0 x 0 area gives a clip of 0..-1, which is empty.
void CContextDescriptor::WholeClip()
{
    m_clipLeft = 0;
    m_clipTop = 0;
    m_clipRight = m_width - 1;
    m_clipBottom = m_height - 1;
}

// A copy taken by FromImage or FromPage wins over m_palette.
const CPalette* CContextDescriptor::ContextPalette() const
{
    return m_paletteCopy ? m_paletteCopy.get() : m_palette.get();
}

// Routines are chosen by depth alone. A known depth also sets the format, the pixel size and a
// pitch of the minimal row bytes, which callers with their own pitch must restore afterwards, as
// Attach, Create and FromPage do; an unknown depth gets m_bpp 0 and leaves format and pitch as
// they were.
void CContextDescriptor::SetupRoutines()
{
    m_routines = ContextRoutines {};
    uint32_t format = 0;
    switch (m_depth) {
    case 1:
        format = PF_INDEX1;
        break;
    case 4:
        format = PF_INDEX4;
        break;
    case 8:
        format = PF_INDEX8;
        break;
    case 15:
        format = PF_RGB555;
        break;
    case 16:
        format = PF_RGB565;
        break;
    case 24:
        format = PF_BGR24;
        break;
    case 32:
        format = PF_XRGB32;
        break;
    default:
        break;
    }
    SetupContextRoutines(m_routines, m_depth);
    if (format == 0) {
        m_bpp = 0;
        return;
    }
    m_format = format;
    m_minRowBytes = FormatMinRowBytes(format, m_width);
    m_pitch = m_minRowBytes;
    m_bpp = FormatBytesPerPixel(format);
}

bool CContextDescriptor::ConvertTo(
    uint32_t format, int32_t pitch, bool keyed, uint32_t key, int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!CPixelBuffer::ConvertTo(format, pitch, keyed, key, x, y, w, h))
        return false;
    m_depth = FormatDepth(format);
    // The table stays as it was; only the pixel size follows the new format.
    m_bpp = FormatBytesPerPixel(format);
    return true;
}

// A pitch of 0 keeps the minimal row bytes SetupRoutines computed; the whole area becomes the clip
// and any palette copy is dropped.
void CContextDescriptor::Attach(int32_t width, int32_t height, int32_t pitch, uint32_t format, uint8_t* data)
{
    m_paletteCopy.reset();
    CPixelBuffer::Attach(width, height, pitch, format, data);
    m_depth = FormatDepth(format);
    WholeClip();
    m_empty = 0;
    SetupRoutines();
    if (pitch != 0)
        m_pitch = pitch;
}

bool CContextDescriptor::Create(int32_t width, int32_t height, uint32_t format, int32_t pitch)
{
    m_paletteCopy.reset();
    if (!CPixelBuffer::Create(width, height, format, pitch))
        return false;
    m_depth = FormatDepth(format);
    WholeClip();
    m_empty = 0;
    // Saved before SetupRoutines replaces it with the minimal row bytes.
    const int32_t keepPitch = m_pitch;
    SetupRoutines();
    m_pitch = keepPitch; // the memory was laid out at this pitch
    return true;
}

// The view covers the image whole, with the minimal pitch for its width from SetupRoutines and a
// palette copy only for depths of 8 or less.
bool CContextDescriptor::FromImage(CImage* image, const CPalette* palette)
{
    ClearFields();
    if (image == nullptr)
        return false;
    m_data = image->GetData();
    m_width = image->Width();
    m_height = image->Height();
    m_depth = image->Format();
    WholeClip();
    m_empty = 0;
    if (m_depth <= 8 && palette != nullptr)
        m_paletteCopy = std::make_unique<CPalette>(*palette);
    SetupRoutines();
    return true;
}

bool CContextDescriptor::FromPage(CGfxPage* page, const CPalette* palette)
{
    ClearFields();
    if (page == nullptr)
        return false;
    m_data = page->Bits();
    m_width = page->Width();
    m_height = page->Height();
    m_depth = page->Depth();
    m_clipLeft = page->ClipLeft();
    m_clipTop = page->ClipTop();
    m_clipRight = page->ClipRight();
    m_clipBottom = page->ClipBottom();
    if (m_depth <= 8 && palette != nullptr)
        m_paletteCopy = std::make_unique<CPalette>(*palette);
    SetupRoutines();
    m_pitch = page->Pitch();
    // With a zero origin the view is the page itself. Otherwise the view's (0, 0) is the page's
    // (ox, oy): a view that ends before the page clip starts is marked empty, the clip moves into
    // view coordinates and the size is cut at the page edge.
    const int32_t ox = page->OriginX(), oy = page->OriginY();
    if (ox == 0 && oy == 0)
        return true;
    if (static_cast<int64_t>(oy) + m_height < page->ClipTop()
        || static_cast<int64_t>(ox) + m_width < page->ClipLeft()) {
        m_empty = 1;
        return true;
    }
    m_clipLeft -= ox;
    m_clipRight -= ox;
    m_clipTop -= oy;
    m_clipBottom -= oy;
    // Example: page height 100 and oy 30 cut the height to 70, and a page clip of 0..99 becomes
    // -30..69, whose bottom already lies inside.
    if (static_cast<int64_t>(oy) + m_height >= page->Height()) {
        m_height = page->Height() - oy;
        if (m_clipBottom >= m_height)
            m_clipBottom = std::min(m_clipBottom, m_clipTop + m_height - 1);
    }
    if (static_cast<int64_t>(ox) + m_width >= page->Width()) {
        m_width = page->Width() - ox;
        if (m_clipRight >= m_width)
            m_clipRight = std::min(m_clipRight, m_clipLeft + m_width - 1);
    }
    // Sub-byte depths cannot move the pointer by a pixel; their origin stays in the clip only.
    const int64_t shift = static_cast<int64_t>(oy) * m_pitch + (m_bpp ? static_cast<int64_t>(ox) * m_bpp : 0);
    // The pointer moves by whole rows and, for byte-sized pixels, whole pixels, so view
    // coordinates index page memory from the origin.
    m_data = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(m_data) + static_cast<uintptr_t>(shift));
    return true;
}

// Palette depths take the nearest palette entry, or index 0 when no palette is known; 24-bit keeps
// the low three bytes, and 32-bit and unknown depths pass the value through.
uint32_t CContextDescriptor::ColorToNative(uint32_t c) const
{
    switch (m_depth) {
    case 1:
    case 4:
    case 8: {
        const CPalette* pal = ContextPalette();
        return pal ? pal->FindNearest(c) : 0;
    }
    case 15:
        return pixel::RgbTo555(c);
    case 16:
        return pixel::RgbTo565(c);
    case 24:
        return c & 0xFFFFFF;
    default:
        return c;
    }
}

// Reversed corners are swapped, then the rectangle is clamped to the area. Example: (-5, 10, 200,
// 4) on 100 x 50 gives columns 0..99 and rows 4..10.
void CContextDescriptor::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    m_clipLeft = std::max(left, 0);
    m_clipTop = std::max(top, 0);
    m_clipRight = std::min(right, m_width - 1);
    m_clipBottom = std::min(bottom, m_height - 1);
}

// The colour goes through ColorToNative on each call; nothing is drawn for an empty view or a
// point outside the clip.
void CContextDescriptor::PutPixel(int32_t x, int32_t y, uint32_t rgb)
{
    if (m_data == nullptr || m_empty || x < m_clipLeft || x > m_clipRight || y < m_clipTop || y > m_clipBottom
        || m_routines.PutRaw == nullptr)
        return;
    m_routines.PutRaw(*this, x, y, ColorToNative(rgb));
}

uint32_t CContextDescriptor::GetPixel(int32_t x, int32_t y) const
{
    if (m_data == nullptr || m_empty || x < m_clipLeft || x > m_clipRight || y < m_clipTop || y > m_clipBottom
        || m_routines.GetRgb == nullptr)
        return 0;
    return m_routines.GetRgb(*this, x, y);
}

// Writes a native value with no colour conversion, checked only against width and height, not
// against the clip or the empty mark.
void CContextDescriptor::PutDirectPixel(int32_t x, int32_t y, uint32_t value)
{
    if (m_data == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint8_t* row = m_data + static_cast<ptrdiff_t>(y) * m_pitch;
    switch (m_depth) {
    // Bits run from the high bit: x 10 sets 0x80 >> 2 = 0x20 in byte 1 of the row.
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = value ? (row[x >> 3] | bit) : (row[x >> 3] & static_cast<uint8_t>(~bit));
        break;
    }
    // Even x takes the high nibble, odd x the low one: x 5 is the low nibble of byte 2.
    case 4: {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0x0F))
                    : static_cast<uint8_t>((b & 0x0F) | (value & 0x0F) << 4);
        break;
    }
    case 8:
        row[x] = static_cast<uint8_t>(value);
        break;
    case 15:
    case 16:
        pixel::Store16(row + 2 * x, value);
        break;
    case 24:
        pixel::Store24(row + 3 * x, value);
        break;
    case 32:
        pixel::Store32(row + 4 * x, value);
        break;
    default:
        DebugPrint("CContextDescriptor::PutDirectPixel unsupported depth %d", static_cast<int>(m_depth));
        break;
    }
}

// Reads the same layout PutDirectPixel writes, within the same bounds.
uint32_t CContextDescriptor::GetDirectPixel(int32_t x, int32_t y) const
{
    if (m_data == nullptr || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const uint8_t* row = m_data + static_cast<ptrdiff_t>(y) * m_pitch;
    switch (m_depth) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    case 15:
    case 16:
        return pixel::Load16(row + 2 * x);
    case 24:
        return pixel::Load24(row + 3 * x);
    case 32:
        return pixel::Load32(row + 4 * x);
    default:
        DebugPrint("CContextDescriptor::GetDirectPixel unsupported depth %d", static_cast<int>(m_depth));
        return 0;
    }
}

// Endpoints may come in either order; the span is cut to the clip before FillSpan, which gets the
// colour without ColorToNative.
void CContextDescriptor::HLine(int32_t x1, int32_t x2, int32_t y, uint32_t rgb)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (m_data == nullptr || m_empty || y < m_clipTop || y > m_clipBottom || m_routines.FillSpan == nullptr)
        return;
    if (x2 < m_clipLeft || x1 > m_clipRight)
        return;
    m_routines.FillSpan(*this, std::max(x1, m_clipLeft), std::min(x2, m_clipRight), y, rgb);
}

void CContextDescriptor::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb)
{
    int32_t x = x1, y = y1, ex = x2, ey = y2;
    // Endpoints are swapped unless the second lies right of and below the first, so horizontal and
    // vertical lines always run toward larger coordinates.
    if (!(x2 >= x1 && y2 >= y1)) {
        x = x2;
        y = y2;
        ex = x1;
        ey = y1;
    }
    if (x == ex && y == ey) {
        PutPixel(x, y, rgb);
        return;
    }
    if (ey == y) {
        // Clipping the walk to the clip rectangle draws the same pixels without visiting far-away ones.
        const int32_t a = std::max(std::min(x, ex), m_clipLeft), b = std::min(std::max(x, ex), m_clipRight);
        for (int32_t i = a; i <= b; ++i)
            PutPixel(i, y, rgb);
        return;
    }
    if (ex == x) {
        const int32_t a = std::max(std::min(y, ey), m_clipTop), b = std::min(std::max(y, ey), m_clipBottom);
        for (int32_t i = a; i <= b; ++i)
            PutPixel(x, i, rgb);
        return;
    }
    const int64_t dx = std::llabs(static_cast<int64_t>(ex) - x);
    const int64_t dy = std::llabs(static_cast<int64_t>(ey) - y);
    const int32_t stepX = ex > x ? 1 : -1;
    const int32_t stepY = ey > y ? 1 : -1;
    int64_t err = 0;
    // Bresenham walk along the longer axis with an integer error. Example (0, 0) to (4, 2): dx 4
    // and dy 2, err reaches 4 after the second and fourth steps, giving (0,0), (1,0), (2,1),
    // (3,1), (4,2).
    if (dy < dx) {
        for (int64_t i = 0; i <= dx; ++i) {
            PutPixel(x, y, rgb);
            err += dy;
            x += stepX;
            if (err >= dx) {
                y += stepY;
                err -= dx;
            }
        }
    } else {
        // The steep branch swaps the roles: x steps when the added dx reaches dy.
        for (int64_t i = 0; i <= dy; ++i) {
            PutPixel(x, y, rgb);
            err += dx;
            if (err >= dy)
                x += stepX;
            y += stepY;
            if (err >= dy)
                err -= dy;
        }
    }
}

void CContextDescriptor::Rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb)
{
    const int32_t r = x + w - 1, b = y + h - 1;
    HLine(x, r, y, rgb);
    HLine(x, r, b, rgb);
    Line(x, y, x, b, rgb);
    Line(r, y, r, b, rgb);
}

void CContextDescriptor::FillAreaAlpha(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rgb, uint32_t alpha)
{
    if (m_routines.FillAlpha == nullptr || m_empty || m_data == nullptr)
        return;
    // Coordinates widen to 64 bits so X + W and Y + H cannot overflow before the area is cut to
    // the clip. Example: clip 0..99 with x -10 and w 30 becomes X 0 and W 20.
    int64_t X = x, Y = y, W = w, H = h;
    if (m_clipRight < X || m_clipBottom < Y || m_clipLeft >= X + W || m_clipTop >= Y + H)
        return;
    if (X < m_clipLeft) {
        W -= m_clipLeft - X;
        X = m_clipLeft;
    }
    if (Y < m_clipTop) {
        H -= m_clipTop - Y;
        Y = m_clipTop;
    }
    if (m_clipRight < X + W - 1)
        W = m_clipRight - X + 1;
    if (m_clipBottom < Y + H - 1)
        H = m_clipBottom - Y + 1;
    if (W <= 0 || H <= 0)
        return;
    m_routines.FillAlpha(*this, static_cast<int32_t>(X), static_cast<int32_t>(Y), static_cast<int32_t>(W),
        static_cast<int32_t>(H), ColorToNative(rgb), alpha);
}

void CContextDescriptor::CopyArea(
    int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, CContextDescriptor* dst)
{
    // A null dst copies within this descriptor.
    CContextDescriptor& d = dst ? *dst : *this;
    if (m_depth != d.m_depth) {
        DebugPrint("CContextDescriptor::CopyArea  BitDepth not matching  (%d != %d)", static_cast<int>(m_depth),
            static_cast<int>(d.m_depth));
        return;
    }
    if (m_empty || m_data == nullptr || d.m_data == nullptr || d.m_empty || m_routines.CopySpan == nullptr)
        return;
    if (!ClipContextCopy(*this, d, sx, sy, w, h, dx, dy))
        return;
    // Rows are copied bottom-up when the destination lies below the source in the same memory.
    const bool backwards = &d == this && dy > sy;
    // Copying rows 0..9 to 5..14 top-down would overwrite rows 5..9 before reading them; going
    // bottom-up reads each row first.
    for (int32_t i = 0; i < h; ++i) {
        const int32_t row = backwards ? h - 1 - i : i;
        m_routines.CopySpan(*this, sx, sy + row, w, dx, dy + row, d);
    }
}

void CContextDescriptor::CopyAreaAlpha(
    int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, uint32_t alpha, CContextDescriptor* dst)
{
    CContextDescriptor& d = dst ? *dst : *this;
    // No depth comparison or ClipContextCopy happens here: the area goes to the AreaAlpha routine
    // as given.
    if (m_routines.AreaAlpha == nullptr || m_data == nullptr || d.m_data == nullptr || d.m_empty)
        return;
    m_routines.AreaAlpha(*this, sx, sy, w, h, dx, dy, alpha, d);
}

void CContextDescriptor::CopyAreaKeyAlpha(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy,
    uint32_t alpha, uint32_t key, CContextDescriptor* dst)
{
    CContextDescriptor& d = dst ? *dst : *this;
    // An alpha of 0 draws nothing; the key is handed to the routine in native form.
    if (m_depth != d.m_depth || m_empty || alpha == 0 || m_routines.SpanKeyAlpha == nullptr || m_data == nullptr
        || d.m_data == nullptr || d.m_empty)
        return;
    if (!ClipContextCopy(*this, d, sx, sy, w, h, dx, dy))
        return;
    m_routines.SpanKeyAlpha(*this, sx, sy, w, h, dx, dy, alpha, ColorToNative(key), d);
}

void CContextDescriptor::CopyAreaScaled(
    int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh, CContextDescriptor* dst)
{
    CContextDescriptor& d = dst ? *dst : *this;
    if (m_depth != d.m_depth) {
        DebugPrint("CContextDescriptor::CopyAreaScaled   BitDepth different (%d - %d)", static_cast<int>(m_depth),
            static_cast<int>(d.m_depth));
        return;
    }
    if (m_empty || d.m_empty || m_data == nullptr || d.m_data == nullptr || m_routines.CopyPixel == nullptr)
        return;
    // A zero or negative size has no scale; drawing nothing is the only sound result.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    // Steps are 16.16 fixed-point source pixels per destination pixel: sw 50 into dw 100 gives
    // 65536 / 2 = 32768, so each source pixel fills two destination pixels.
    const int64_t stepX = static_cast<int64_t>(65536.0 / (static_cast<double>(dw) / sw));
    const int64_t stepY = static_cast<int64_t>(65536.0 / (static_cast<double>(dh) / sh));
    const int32_t top = std::max(dy, d.m_clipTop);
    const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(d.m_clipBottom, static_cast<int64_t>(dy) + dh - 1));
    const int32_t left = std::max(dx, d.m_clipLeft);
    const int32_t right = static_cast<int32_t>(std::min<int64_t>(d.m_clipRight, static_cast<int64_t>(dx) + dw - 1));
    // Only destination pixels inside the clip are visited; posY and startX start where the
    // clipped-away top rows and left columns would have left them.
    int64_t posY = dy < d.m_clipTop ? static_cast<int64_t>(d.m_clipTop - dy) * stepY : 0;
    const int64_t startX = dx < d.m_clipLeft ? static_cast<int64_t>(d.m_clipLeft - dx) * stepX : 0;
    for (int32_t y = top; y <= bottom; ++y, posY += stepY) {
        const int64_t py = posY >> 16;
        // The source is read from (0, 0) without its clip, and rows and columns past its size are
        // skipped.
        if (posY < 0 || py >= m_height)
            continue;
        int64_t posX = startX;
        for (int32_t x = left; x <= right; ++x, posX += stepX) {
            const int64_t px = posX >> 16;
            if (posX < 0 || px >= m_width)
                continue;
            m_routines.CopyPixel(
                d.PixelAddress(x, y), PixelAddress(static_cast<int32_t>(px), static_cast<int32_t>(py)));
        }
    }
}
