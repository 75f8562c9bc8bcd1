// TextRenderer: system-font text drawn through FreeType into 32-bit 0x00RRGGBB pixel buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The font the platform draws its texts with (the loading text).
std::string DefaultFontPath();
// A monospaced face for text in columns (the console); from fonts-dejavu-core like the default.
std::string MonospaceFontPath();

// A font face at one cell height. Characters are Windows-1252 bytes. Glyphs are
// antialiased: edge pixels blend the text colour over what is below them.
class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // cellHeight: ascender plus descender in pixels. False when FreeType or the font fails.
    bool Open(const std::string& fontPath, int cellHeight);
    bool IsOpen() const;

    // The advance width and the cell height of a character, in pixels.
    void Measure(uint8_t ch, int32_t* width, int32_t* height);
    int32_t TextWidth(const std::string& text);
    int32_t CellHeight() const { return m_cellHeight; }

    // Draws a character with its cell's top-left corner at (x, y) into a buffer of
    // bufferWidth x bufferHeight pixels (clipped). opaque: the cell (advance x cell height)
    // is first filled with background. Result: the advance width.
    int32_t DrawChar(uint32_t* buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x, int32_t y, uint8_t ch,
        uint32_t color, bool opaque = false, uint32_t background = 0);
    void DrawText(uint32_t* buffer, int32_t bufferWidth, int32_t bufferHeight, int32_t x, int32_t y,
        const std::string& text, uint32_t color);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int32_t m_cellHeight = 0;
};
