// GlyphRaster: renders the 256 Windows-1252 characters of a TrueType font as coverage cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One character cell: width x height coverage values 0..255, row by row. Every cell of a font
// has the same height (ascent + descent), with the baseline at the same row.
struct GlyphCell {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

struct RasterOptions {
    std::string fontFile; // a TrueType file, e.g. DejaVuSans.ttf
    int pixelSize = 12; // em size in pixels
    int extraWidth = 0; // added to every advance (may be negative)
    int margin = 0; // empty pixels around the letter on every side (room for an outline)
};

// Renders codes 0..255. Control codes (below 0x20 and 0x7F) become blank cells of the space's
// width; the five codes Windows-1252 leaves undefined get an empty box. False (error set) when
// the font cannot be opened.
bool RasterFont(const RasterOptions& options, std::vector<GlyphCell>& cells, std::string& error);
