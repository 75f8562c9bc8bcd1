// TextPlace: the rectangle a piece of text belongs in, and a test-only observer of every glyph drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CGfxPage;
class CImage;

// A rectangle in page pixels (not relative to the page's origin); right and bottom exclusive.
struct TextRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One glyph as CBitmapFont::DrawText puts it on a page.
struct GlyphDrawn {
    TextRect glyph; // the glyph's cell in page pixels
    uint8_t code = 0;
    const CImage* image = nullptr; // the glyph's picture (its ink may be smaller than the cell)
    bool hasPlace = false; // false: drawn outside every TextPlaceScope
    TextRect place; // the innermost place declared when the glyph was drawn
    std::string owner; // who declared that place ("Label 12 'Play'", "high-score names")
};

// Receives every glyph while installed. Drawing calls it synchronously; it must not draw.
class TextObserver {
public:
    virtual ~TextObserver() = default;
    virtual void OnGlyph(const GlyphDrawn& glyph) = 0;
};

// Installs the observer (null removes it). Without one, places and glyphs cost one test each.
void SetTextObserver(TextObserver* observer);
TextObserver* GetTextObserver();

// Declares, while it lives, the rectangle the text drawn next belongs in. The rectangle is in
// the page's current origin; scopes nest, the innermost one counts.
class TextPlaceScope {
public:
    TextPlaceScope(
        const CGfxPage* page, int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view owner);
    // The page's current clip rectangle is the place: what a widget may paint in.
    TextPlaceScope(const CGfxPage* page, std::string_view owner);
    ~TextPlaceScope();
    TextPlaceScope(const TextPlaceScope&) = delete;
    TextPlaceScope& operator=(const TextPlaceScope&) = delete;

private:
    bool m_pushed = false;
};

// Called by the font for each glyph it puts at (x, y) in the page's origin.
void NoteGlyphDrawn(const CGfxPage* page, int32_t x, int32_t y, const CImage* image, uint8_t code);
