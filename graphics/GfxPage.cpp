// CGfxPage: page geometry, clipping, colour conversion and the native-value drawing primitives.
#include "graphics/GfxPage.h"

#include "base/Debug.h"
#include "graphics/Palette.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// Implements the common page. SetGeometry sizes and zero-fills the page's own memory and resets
// the clip, Teardown undoes that, and Pixels describes the memory and channel masks for a
// presenter. The drawing primitives take native values from ToNative, add the origin unless
// absolute is set, and clip against the inclusive clip rectangle. Line, FillRect and Rect come
// down to PutPixel and HLine calls made with absolute set, so the origin is added only once. The
// virtual lock, access and palette hooks do nothing here and are overridden by derived pages.
CGfxPage::CGfxPage() = default;

CGfxPage::~CGfxPage()
{
    Teardown();
}

PagePresenter* CGfxPage::PresentTarget()
{
    return m_presentTarget;
}
PagePresenter* CGfxPage::GetWindow()
{
    return m_window;
}
void CGfxPage::SetPalette(const CPalette&) { }
void CGfxPage::GetPalette(CPalette&) { }
int CGfxPage::Lock()
{
    return 1;
}
void CGfxPage::Unlock() { }
void CGfxPage::BeginAccess() { }
void CGfxPage::EndAccess() { }

int CGfxPage::Present()
{
    if (m_presentTarget == nullptr || m_bits == nullptr)
        return 1;
    return m_presentTarget->Present(Pixels(), false) ? 1 : 0;
}

// Computes in 64 bits so that 4 x width cannot overflow before rounding. For example, width 13 at
// depth 24 gives 39 bytes, which round up to 40; unknown depths give pitch 0.
int32_t CGfxPage::PitchFor(int32_t width, int depth)
{
    int64_t bytes;
    switch (depth) {
    case 1:
        bytes = (static_cast<int64_t>(width) + 7) / 8;
        break;
    case 4:
        bytes = (static_cast<int64_t>(width) + 1) / 2;
        break;
    case 8:
        bytes = width;
        break;
    case 15:
    case 16:
        bytes = 2 * static_cast<int64_t>(width);
        break;
    case 24:
        bytes = 3 * static_cast<int64_t>(width);
        break;
    case 32:
        bytes = 4 * static_cast<int64_t>(width);
        break;
    default:
        bytes = 0;
        break;
    }
    return static_cast<int32_t>((bytes + 3) & ~int64_t { 3 });
}

void CGfxPage::SetGeometry(PagePresenter* window, int32_t width, int32_t height, int depth)
{
    m_window = window;
    m_presentTarget = window;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_depth = static_cast<uint8_t>(depth);
    m_pitch = PitchFor(m_width, depth);
    // Adds 16 spare bytes past height x pitch, so even with zero width or height the vector is
    // non-empty and m_bits is non-null after SetGeometry.
    m_memory.assign(static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height) + 16, 0);
    m_bits = m_memory.data();
    m_clipLeft = 0;
    m_clipTop = 0;
    // A zero width gives clip right -1, which makes an empty clip that rejects every x.
    m_clipRight = m_width - 1;
    m_clipBottom = m_height - 1;
}

void CGfxPage::Teardown()
{
    m_memory.clear();
    m_memory.shrink_to_fit();
    m_bits = nullptr;
    m_originX = m_originY = 0;
    m_depth = 0;
    m_modeFlags = 0;
    m_width = m_height = m_pitch = 0;
    m_clipLeft = m_clipTop = m_clipRight = m_clipBottom = 0;
    m_presentTarget = nullptr;
    m_window = nullptr;
}

PagePixels CGfxPage::Pixels() const
{
    PagePixels p;
    p.bits = m_bits;
    p.width = m_width;
    p.height = m_height;
    p.pitch = m_pitch;
    p.depth = m_depth;
    switch (m_depth) {
    case 15:
        p.redMask = 0x7C00;
        p.greenMask = 0x3E0;
        p.blueMask = 0x1F;
        break;
    case 16:
        p.redMask = 0xF800;
        p.greenMask = 0x7E0;
        p.blueMask = 0x1F;
        break;
    case 24:
    case 32:
        p.redMask = 0xFF0000;
        p.greenMask = 0xFF00;
        p.blueMask = 0xFF;
        break;
    default:
        break;
    }
    if (const CPalette* pal = PagePalette()) {
        p.palette = pal->Entries();
        // The count is capped at 2^depth (256 at depth 8); pages deeper than 8 bits report 0
        // entries.
        p.paletteCount = std::min<uint32_t>(pal->Count(), m_depth <= 8 ? (1u << m_depth) : 0u);
    }
    return p;
}

void CGfxPage::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The all -1 sentinel is tested before ordering and clamping, so it gives the whole page
    // instead of a clamped one-pixel clip at (0, 0).
    if (left == -1 && top == -1 && right == -1 && bottom == -1) {
        m_clipLeft = 0;
        m_clipTop = 0;
        m_clipRight = m_width - 1;
        m_clipBottom = m_height - 1;
        return;
    }
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // The floor of 0 keeps std::clamp's lo <= hi precondition on an empty page.
    const int32_t maxX = std::max(m_width - 1, 0);
    const int32_t maxY = std::max(m_height - 1, 0);
    m_clipLeft = std::clamp(left, 0, maxX);
    m_clipRight = std::clamp(right, 0, maxX);
    m_clipTop = std::clamp(top, 0, maxY);
    m_clipBottom = std::clamp(bottom, 0, maxY);
}

uint32_t CGfxPage::ToNative(uint32_t c) const
{
    switch (m_depth) {
    case 15:
        // Keeps the top bits of each 8-bit channel. Example: 0x00FF8040 gives red 0x7C00, green 16
        // << 5 = 0x200 and blue 8, which together make 0x7E08.
        return ((c >> 9) & 0x7C00) | ((c >> 6) & 0x3E0) | ((c >> 3) & 0x1F);
    case 16:
        return ((c >> 8) & 0xF800) | ((c >> 5) & 0x7E0) | ((c >> 3) & 0x1F);
    case 24:
    case 32:
        return c;
    default:
        return 0;
    }
}

void CGfxPage::PutPixel(int32_t x, int32_t y, uint32_t value, int absolute)
{
    if (!absolute) {
        x += m_originX;
        y += m_originY;
    }
    if (m_bits == nullptr || x < m_clipLeft || x > m_clipRight || y < m_clipTop || y > m_clipBottom)
        return;
    uint8_t* row = m_bits + static_cast<ptrdiff_t>(y) * m_pitch;
    switch (m_depth) {
    case 1: {
        // Depth 1 is stored most significant bit first: x = 10 touches bit 0x20 of byte 1.
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        if (value)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= static_cast<uint8_t>(~bit);
        break;
    }
    case 4: {
        uint8_t& b = row[x >> 1];
        // Odd x writes the low nibble and even x the high one, keeping the neighbouring pixel.
        if (x & 1)
            b = static_cast<uint8_t>((b & 0xF0) | (value & 0x0F));
        else
            b = static_cast<uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
        break;
    }
    case 8:
        row[x] = static_cast<uint8_t>(value);
        break;
    case 15:
    case 16: {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(row + 2 * x, &v, 2);
        break;
    }
    case 24:
        row[3 * x] = static_cast<uint8_t>(value);
        row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(value >> 16);
        break;
    case 32:
        std::memcpy(row + 4 * x, &value, 4);
        break;
    default:
        DebugPrint("CGfxPage::PutPixel unsupported depth %d", m_depth);
        break;
    }
}

void CGfxPage::HLine(int32_t x1, int32_t x2, int32_t y, uint32_t value, int absolute)
{
    if (!absolute) {
        x1 += m_originX;
        x2 += m_originX;
        y += m_originY;
    }
    if (x1 > x2)
        std::swap(x1, x2);
    if (m_bits == nullptr || y < m_clipTop || y > m_clipBottom || x2 < m_clipLeft || x1 > m_clipRight)
        return;
    x1 = std::max(x1, m_clipLeft);
    x2 = std::min(x2, m_clipRight);
    // When a single column survives clipping it goes through PutPixel, which handles every depth.
    if (x1 == x2) {
        PutPixel(x1, y, value, 1);
        return;
    }
    uint8_t* row = m_bits + static_cast<ptrdiff_t>(y) * m_pitch;
    switch (m_depth) {
    case 1:
    case 4:
        // Sub-byte depths share bytes between pixels, so each pixel is set through PutPixel's bit
        // or nibble masking.
        for (int32_t x = x1; x <= x2; ++x)
            PutPixel(x, y, value, 1);
        break;
    case 8:
        std::memset(row + x1, static_cast<uint8_t>(value), static_cast<size_t>(x2 - x1 + 1));
        break;
    case 15:
    case 16: {
        uint16_t* p = reinterpret_cast<uint16_t*>(row) + x1;
        std::fill(p, p + (x2 - x1 + 1), static_cast<uint16_t>(value));
        break;
    }
    case 24:
        for (int32_t x = x1; x <= x2; ++x) {
            row[3 * x] = static_cast<uint8_t>(value);
            row[3 * x + 1] = static_cast<uint8_t>(value >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(value >> 16);
        }
        break;
    case 32: {
        uint32_t* p = reinterpret_cast<uint32_t*>(row) + x1;
        std::fill(p, p + (x2 - x1 + 1), value);
        break;
    }
    default:
        DebugPrint("CGfxPage::HLine unsupported depth %d", m_depth);
        break;
    }
}

void CGfxPage::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int absolute)
{
    if (!absolute) {
        x1 += m_originX;
        x2 += m_originX;
        y1 += m_originY;
        y2 += m_originY;
    }
    if (x1 == x2 && y1 == y2) {
        PutPixel(x1, y1, value, 1);
        return;
    }
    if (y1 == y2) {
        HLine(x1, x2, y1, value, 1);
        return;
    }
    if (x1 == x2) {
        // Vertical lines clip their y range up front; PutPixel still rejects a column that lies
        // outside the clip.
        const int32_t top = std::max(std::min(y1, y2), m_clipTop);
        const int32_t bottom = std::min(std::max(y1, y2), m_clipBottom);
        for (int32_t y = top; y <= bottom; ++y)
            PutPixel(x1, y, value, 1);
        return;
    }
    // The deltas are 64-bit so endpoints near the int32 limits cannot overflow. err accumulates
    // the minor delta, as in Bresenham's algorithm.
    const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
    const int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
    const int32_t stepX = x2 > x1 ? 1 : -1;
    const int32_t stepY = y2 > y1 ? 1 : -1;
    int64_t err = 0;
    int32_t x = x1, y = y1;
    // A shallow line steps x on every pixel and steps y whenever err reaches dx. Example: (0,0) to
    // (4,2) plots (0,0), (1,0), (2,1), (3,1) and (4,2).
    if (dy < dx) {
        for (int64_t i = 0; i <= dx; ++i) {
            PutPixel(x, y, value, 1);
            err += dy;
            x += stepX;
            if (err >= dx) {
                y += stepY;
                err -= dx;
            }
        }
    } else {
        // A steep line steps y on every pixel. x steps when err reaches dy, and err is reduced
        // only after y has moved.
        for (int64_t i = 0; i <= dy; ++i) {
            PutPixel(x, y, value, 1);
            err += dx;
            if (err >= dy)
                x += stepX;
            y += stepY;
            if (err >= dy)
                err -= dy;
        }
    }
}

void CGfxPage::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, int absolute)
{
    if (!absolute) {
        x1 += m_originX;
        x2 += m_originX;
        y1 += m_originY;
        y2 += m_originY;
    }
    if (y1 > y2)
        std::swap(y1, y2);
    const int32_t left = std::min(x1, x2);
    const int32_t right = std::max(x1, x2);
    // Rows outside the clip draw nothing; skipping them keeps huge rectangles cheap.
    y1 = std::max(y1, m_clipTop);
    y2 = std::min(y2, m_clipBottom);
    // Each row goes through HLine with absolute set; HLine clips x and drops the row when nothing
    // is left or when there is no memory.
    for (int32_t y = y1; y <= y2; ++y)
        HLine(left, right, y, value, 1);
}

void CGfxPage::Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value)
{
    // The origin is always applied here, and the edges are then drawn in absolute coordinates so
    // it is not added twice. Each corner is drawn by both an HLine and a Line.
    x1 += m_originX;
    x2 += m_originX;
    y1 += m_originY;
    y2 += m_originY;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    HLine(x1, x2, y1, value, 1);
    HLine(x1, x2, y2, value, 1);
    Line(x1, y1, x1, y2, value, 1);
    Line(x2, y1, x2, y2, value, 1);
}
