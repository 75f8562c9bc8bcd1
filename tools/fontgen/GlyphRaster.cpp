// GlyphRaster: renders the 256 Windows-1252 characters of a TrueType font as coverage cells.
#include "tools/fontgen/GlyphRaster.h"

#include "tools/textc/Cp1252.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace {

// The deleters let unique_ptr release FreeType on every return path; the face, declared later, is
// released before the library.
struct LibraryDeleter {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

GlyphCell Blank(int width, int height)
{
    GlyphCell c;
    // A zero or negative advance still gives a cell one pixel wide, and every coverage value
    // starts at 0.
    c.width = std::max(1, width);
    c.height = height;
    c.coverage.assign(static_cast<size_t>(c.width) * height, 0);
    return c;
}

} // namespace

bool RasterFont(const RasterOptions& options, std::vector<GlyphCell>& cells, std::string& error)
{
    FT_Library rawLib = nullptr;
    if (FT_Init_FreeType(&rawLib) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> lib(rawLib);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLib, options.fontFile.c_str(), 0, &rawFace) != 0) {
        error = "cannot open font " + options.fontFile;
        return false;
    }
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(options.pixelSize));
    // FreeType metrics are 26.6 fixed point; adding 63 and shifting by 6 rounds up, so an ascender
    // of 705 becomes 12 pixels.
    const int ascent = static_cast<int>((rawFace->size->metrics.ascender + 63) >> 6);
    const int descent = static_cast<int>((-rawFace->size->metrics.descender + 63) >> 6);
    const int m = options.margin;
    const int height = ascent + descent + 2 * m;

    auto render = [&](char32_t c, GlyphCell& cell) {
        if (FT_Load_Char(rawFace, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
            return false;
        const FT_GlyphSlot g = rawFace->glyph;
        // The advance is rounded to the nearest pixel by adding 32, then widened by extraWidth and
        // by the margin on both sides.
        const int advance = static_cast<int>((g->advance.x + 32) >> 6) + options.extraWidth + 2 * m;
        cell = Blank(advance, height);
        const FT_Bitmap& bm = g->bitmap;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                const int px = m + g->bitmap_left + static_cast<int>(x);
                // The baseline sits at row m + ascent in every cell; bitmap pixels that fall
                // outside the cell are dropped.
                const int py = m + ascent - g->bitmap_top + static_cast<int>(y);
                if (px < 0 || py < 0 || px >= cell.width || py >= height)
                    continue;
                uint8_t& dst = cell.coverage[static_cast<size_t>(py) * cell.width + px];
                dst = std::max(dst, bm.buffer[y * bm.pitch + x]);
            }
        return true;
    };

    GlyphCell space;
    // The space is rendered first because its width sizes the control-code cells and the boxes.
    if (!render(U' ', space)) {
        error = "font has no space";
        return false;
    }
    cells.assign(256, GlyphCell {});
    for (int code = 0; code < 256; ++code) {
        const char32_t u = Cp1252ToUnicode(static_cast<uint8_t>(code));
        if (code < 0x20 || code == 0x7F) {
            cells[code] = Blank(space.width, height);
        } else if (u == 0 || FT_Get_Char_Index(rawFace, u) == 0 || !render(u, cells[code])) {
            // An empty box marks a character the font cannot show.
            GlyphCell box = Blank(std::max(4, space.width + 2), height);
            // Codes with no Unicode value, no glyph in the font or a failed render all get this
            // box. It runs from about 70 percent of the ascent above the baseline down to the
            // baseline row: with ascent 12, top is m + 4 and bottom is m + 11, framed in columns 1
            // to width - 2.
            const int top = m + std::max(0, ascent - (ascent * 7) / 10), bottom = m + ascent - 1;
            for (int y = top; y <= bottom; ++y)
                for (int x = 1; x < box.width - 1; ++x)
                    if (y == top || y == bottom || x == 1 || x == box.width - 2)
                        box.coverage[static_cast<size_t>(y) * box.width + x] = 255;
            cells[code] = box;
        }
    }
    return true;
}
