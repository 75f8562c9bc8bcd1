// TextRenderer: FreeType face handling, glyph measuring and blending into RGB buffers.
#include "platform/TextRenderer.h"

#include "base/Codepage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

std::string DefaultFontPath()
{
    // Fixed paths to the DejaVu bold faces; Open returns false when the file is absent.
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

std::string MonospaceFontPath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
}

// Owns the FreeType library and face; the destructor frees the face before its library, which also
// covers Open's early returns.
struct TextRenderer::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int32_t ascender = 0;
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

TextRenderer::TextRenderer() = default;
TextRenderer::~TextRenderer() = default;

bool TextRenderer::Open(const std::string& fontPath, int cellHeight)
{
    // The old face is dropped first, so any failure below leaves the renderer closed with cell
    // height 0.
    m_impl.reset();
    m_cellHeight = 0;
    if (cellHeight <= 0)
        return false;
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0)
        return false;
    if (FT_New_Face(impl->library, fontPath.c_str(), 0, &impl->face) != 0)
        return false;
    FT_Size_RequestRec request {};
    request.type = FT_SIZE_REQUEST_TYPE_CELL;
    // FreeType sizes are 26.6 fixed point, 64 units per pixel; a cell request fits ascender plus
    // descender into cellHeight.
    request.height = cellHeight * 64;
    if (FT_Request_Size(impl->face, &request) != 0)
        return false;
    // Rounded up to whole pixels: an ascender of 1000 units (15.6 pixels) gives 16. DrawChar puts
    // the baseline this far below the cell's top.
    impl->ascender = static_cast<int32_t>((impl->face->size->metrics.ascender + 63) >> 6);
    m_impl = std::move(impl);
    m_cellHeight = cellHeight;
    return true;
}

bool TextRenderer::IsOpen() const
{
    return m_impl != nullptr;
}

void TextRenderer::Measure(uint8_t ch, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = m_cellHeight;
    if (!m_impl)
        return;
    const FT_UInt index = FT_Get_Char_Index(m_impl->face, CodePointFrom1252(ch));
    // Without a face or a loadable glyph the width stays 0; otherwise the advance is rounded to
    // the nearest pixel, 600 units giving 9.
    if (FT_Load_Glyph(m_impl->face, index, FT_LOAD_DEFAULT) != 0)
        return;
    *width = static_cast<int32_t>((m_impl->face->glyph->advance.x + 32) >> 6);
}

int32_t TextRenderer::TextWidth(const std::string& text)
{
    int32_t total = 0;
    for (const char c : text) {
        int32_t w, h;
        Measure(static_cast<uint8_t>(c), &w, &h);
        total += w;
    }
    return total;
}

namespace {

// Per channel for blue, green and red: below weighted by 255 minus coverage, the colour by
// coverage, rounded; colour 0xFF at coverage 128 over 0 gives (32640 + 127) / 255 = 128. The
// result's top byte is always 0.
inline uint32_t Blend(uint32_t below, uint32_t color, uint32_t coverage)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t b = (below >> shift) & 0xFF;
        const uint32_t c = (color >> shift) & 0xFF;
        out |= ((b * (255 - coverage) + c * coverage + 127) / 255) << shift;
    }
    return out;
}

} // namespace

int32_t TextRenderer::DrawChar(uint32_t* buffer, int32_t bw, int32_t bh, int32_t x, int32_t y, uint8_t ch,
    uint32_t color, bool opaque, uint32_t background)
{
    if (!m_impl || !buffer)
        return 0;
    const FT_UInt index = FT_Get_Char_Index(m_impl->face, CodePointFrom1252(ch));
    if (FT_Load_Glyph(m_impl->face, index, FT_LOAD_RENDER) != 0)
        return 0;
    const FT_GlyphSlot g = m_impl->face->glyph;
    const int32_t advance = static_cast<int32_t>((g->advance.x + 32) >> 6);
    if (opaque) {
        // The fill covers advance by cell height, clipped to the buffer, and clears the
        // background's top byte.
        for (int32_t yy = std::max(0, y); yy < std::min(bh, y + m_cellHeight); ++yy)
            for (int32_t xx = std::max(0, x); xx < std::min(bw, x + advance); ++xx)
                buffer[static_cast<size_t>(yy) * bw + xx] = background & 0xFFFFFF;
    }
    const FT_Bitmap& bm = g->bitmap;
    // Only 8-bit grey coverage bitmaps are blended; any other mode draws no glyph but still
    // returns the advance.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY)
        return advance;
    const int32_t left = x + g->bitmap_left;
    // bitmap_top is the glyph's height above the baseline, which lies ascender pixels below y.
    const int32_t top = y + m_impl->ascender - g->bitmap_top;
    for (uint32_t r = 0; r < bm.rows; ++r) {
        const int32_t py = top + static_cast<int32_t>(r);
        if (py < 0 || py >= bh)
            continue;
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (uint32_t c = 0; c < bm.width; ++c) {
            const int32_t px = left + static_cast<int32_t>(c);
            // Zero coverage leaves the pixel exactly as it was.
            if (px < 0 || px >= bw || src[c] == 0)
                continue;
            uint32_t& dst = buffer[static_cast<size_t>(py) * bw + px];
            dst = Blend(dst, color, src[c]);
        }
    }
    return advance;
}

void TextRenderer::DrawText(
    uint32_t* buffer, int32_t bw, int32_t bh, int32_t x, int32_t y, const std::string& text, uint32_t color)
{
    for (const char c : text)
        x += DrawChar(buffer, bw, bh, x, y, static_cast<uint8_t>(c), color);
}
