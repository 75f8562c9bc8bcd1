// CBitmapFont: up to 256 glyph images drawn one after the other; the ".fnh" reader and writer.
#pragma once

#include "graphics/Image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CGfxPage;
class Stream;

// Font file (".fnh", little-endian): 23 bytes not used (written as zeros), u16 glyph count n
// at offset 23, 7 bytes not used, then n glyphs for codes 0..n-1: u16 width, u16 height,
// height x RowBytes pixel bytes in a format the file does not name (the reader is told it;
// 16 is read as 15). Codes are single bytes (Windows-1252).
class CBitmapFont {
public:
    CBitmapFont(); // empty, fixed pitch with a 0 x 0 cell, spacing 1
    virtual ~CBitmapFont();
    CBitmapFont(const CBitmapFont&) = delete;
    CBitmapFont& operator=(const CBitmapFont&) = delete;

    // Virtual slots, in order. text null: TextHeight measures the probe "AZ\xC4\xD6\xDCyg\\".
    virtual int32_t TextWidth(const char* text) const;
    virtual int32_t TextHeight(const char* text) const;
    virtual int32_t GetSpacing() const { return m_spacing; }

    void Clear(); // no glyphs, fixed pitch, 0 x 0
    void SetFixed(int32_t width, int32_t height); // Clear, then a fixed cell of width x height
    // Reads a ".fnh" file with glyph pixels of the given format (16 read as 15) and closes the
    // stream. False, font unchanged, when the stream is not open or the data is short/absurd.
    [[nodiscard]] bool Load(Stream& stream, uint8_t format);
    // Writes the glyphs as a ".fnh" file: count = highest code with a glyph + 1, codes without
    // glyph as 0 x 0. Glyphs not in the given format (16 taken as 15) are written converted;
    // false when one cannot be converted, when a glyph is wider or taller than 65535,
    // or the file cannot be written (the old file then stays).
    [[nodiscard]] bool Save(Stream& stream, uint8_t format) const;
    [[nodiscard]] bool Save(const std::string& path, uint8_t format) const;

    // The font owns the image from now on; a fixed-pitch font widens its cell to the image.
    void SetGlyph(uint8_t code, std::unique_ptr<CImage> image);
    CImage* GetGlyph(uint8_t code) const { return m_glyphs[code].get(); }

    // Draws the text's glyphs with PutImage from (x, y), advancing by cell or glyph width plus
    // spacing. PI_AUTO becomes PI_TRANSPARENT for glyphs without list. False for a null text.
    bool DrawText(CGfxPage* page, int32_t x, int32_t y, const char* text, uint32_t flags = PI_AUTO,
        CImage* maskImage = nullptr) const;

    // The font's own ellipsis glyph (code 0x85) when it has one, else three full stops.
    std::string Ellipsis() const;
    // text when it is at most maxWidth pixels wide; else its longest start (trailing spaces
    // dropped) with the ellipsis after it that fits, or as much of the ellipsis as fits.
    std::string FitText(const std::string& text, int32_t maxWidth) const;

    bool IsFixedPitch() const { return m_fixedPitch != 0; }
    int32_t MaxWidth() const { return m_maxWidth; }
    int32_t MaxHeight() const { return m_maxHeight; }
    void SetSpacing(int32_t spacing) { m_spacing = spacing; }

private:
    std::array<std::unique_ptr<CImage>, 256> m_glyphs;
    uint8_t m_fixedPitch = 1;
    int32_t m_maxHeight = 0;
    int32_t m_maxWidth = 0;
    int32_t m_spacing = 1;
};
