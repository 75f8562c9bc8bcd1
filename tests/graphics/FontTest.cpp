// Tests of CBitmapFont: measuring, the ".fnh" reader and writer, and drawing.
#include "../support/ScratchDir.h"
#include "base/Stream.h"
#include "graphics/BitmapFont.h"
#include "graphics/WindowedPage.h"

#include <gtest/gtest.h>

namespace {

// Makes a w x h glyph image of the given format, with every byte up to h * RowBytes set to fill,
// row padding included.
std::unique_ptr<CImage> Glyph(uint16_t w, uint16_t h, uint8_t format = 15, uint8_t fill = 0)
{
    auto image = std::make_unique<CImage>(w, h, format, 0, 0);
    std::fill(image->GetData(), image->GetData() + h * image->RowBytes(), fill);
    return image;
}

// A ".fnh" file: 32-byte header with the count at 23, then the glyph records.
std::string FontFile(uint16_t count, const std::string& glyphs)
{
    // The count is stored little-endian in bytes 23 and 24; every other header byte is zero.
    std::string header(32, '\0');
    header[23] = static_cast<char>(count);
    header[24] = static_cast<char>(count >> 8);
    return header + glyphs;
}

// A glyph record is width and height as little-endian 16-bit values, then the raw pixel bytes,
// whose length the caller must match to the size and depth.
std::string GlyphRecord(uint16_t w, uint16_t h, const std::string& pixels)
{
    std::string s;
    s += static_cast<char>(w);
    s += static_cast<char>(w >> 8);
    s += static_cast<char>(h);
    s += static_cast<char>(h >> 8);
    return s + pixels;
}

} // namespace

TEST(FontTest, ProportionalWidthSumsGlyphsAndSpacing)
{
    CBitmapFont font;
    MemoryStream in(FontFile(0, ""));
    // Loading a file, even one with zero glyphs, makes the font proportional.
    ASSERT_TRUE(font.Load(in, 16));
    EXPECT_FALSE(font.IsFixedPitch());
    EXPECT_EQ(font.TextWidth("abc"), 0);
    font.SetGlyph('a', Glyph(7, 9));
    font.SetGlyph('b', Glyph(8, 12));
    // Widths 7 and 8 plus one pixel between the two glyphs give 16.
    EXPECT_EQ(font.TextWidth("ab"), 16);
    EXPECT_EQ(font.TextWidth("a?b"), 16); // no glyph: nothing
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_EQ(font.TextWidth("zz"), 0);
}

TEST(FontTest, FixedPitchWidthUsesCell)
{
    CBitmapFont font;
    font.SetFixed(8, 10);
    // The expected values fit one cell per character plus one pixel between neighbours: 3 * 8 + 2
    // = 26.
    EXPECT_EQ(font.TextWidth("abc"), 26); // with or without glyphs
    font.SetGlyph('x', Glyph(11, 3));
    EXPECT_EQ(font.MaxWidth(), 11);
    // Once a glyph 11 wide exists, the cell follows MaxWidth: 2 * 11 + 1 = 23.
    EXPECT_EQ(font.TextWidth("ab"), 23);
}

TEST(FontTest, HeightOfTextAndOfProbe)
{
    CBitmapFont font;
    font.SetGlyph('A', Glyph(3, 10));
    font.SetGlyph('g', Glyph(3, 13));
    font.SetGlyph(0xC4, Glyph(3, 14)); // A umlaut
    font.SetGlyph('q', Glyph(3, 20)); // not in the probe
    // Without text, the height comes from a fixed probe set: 'A', 'g' and 0xC4 are in it but 'q'
    // is not, so the result is 14 rather than 20.
    EXPECT_EQ(font.TextHeight(nullptr), 14);
    EXPECT_EQ(font.TextHeight("Ag"), 13);
    EXPECT_EQ(font.TextHeight(""), 0);
    EXPECT_EQ(font.TextHeight("q"), 20);
}

TEST(FontTest, LoadReadsGlyphsInGivenFormat)
{
    const std::string file = FontFile(
        3, GlyphRecord(0, 0, "") + GlyphRecord(2, 1, "\x01\x02\x03\x04") + GlyphRecord(1, 2, "\x05\x06\x07\x08"));
    CBitmapFont font;
    MemoryStream in(file);
    ASSERT_TRUE(font.Load(in, 16));
    ASSERT_NE(font.GetGlyph(1), nullptr);
    EXPECT_EQ(font.GetGlyph(1)->Format(), 15);
    // Pixel (1, 0) of glyph 1 is the second byte pair, 03 04, read little-endian as 0x0403.
    EXPECT_EQ(font.GetGlyph(1)->GetPixel(1, 0), 0x0403u);
    EXPECT_EQ(font.GetGlyph(2)->GetPixel(0, 1), 0x0807u);
    EXPECT_EQ(font.MaxWidth(), 2);
    EXPECT_EQ(font.MaxHeight(), 2);
    // Codes at or past the count have no glyph.
    EXPECT_EQ(font.GetGlyph(3), nullptr);
}

TEST(FontTest, DamagedFilesLeaveFontAsItWas)
{
    const std::string cases[] = {
        "", // no header
        FontFile(2, GlyphRecord(1, 1, "\x01\x02")), // second glyph missing
        FontFile(1, GlyphRecord(0xFFFF, 0xFFFF, "\x01\x02")), // size the stream does not hold
        FontFile(0xFFFF, GlyphRecord(1, 1, "\x01\x02")), // absurd count
    };
    // Each damaged input must make Load fail and leave the earlier state: the font is still fixed
    // pitch and glyph 'a' is still present.
    for (const std::string& bytes : cases) {
        CBitmapFont font;
        font.SetGlyph('a', Glyph(5, 5));
        MemoryStream in(bytes);
        EXPECT_FALSE(font.Load(in, 15));
        EXPECT_TRUE(font.IsFixedPitch());
        EXPECT_NE(font.GetGlyph('a'), nullptr);
    }
    FileStream closed;
    CBitmapFont font;
    // A stream that was never opened also fails.
    EXPECT_FALSE(font.Load(closed, 15));
}

TEST(FontTest, WriterRoundTripsAndConvertsToFileFormat)
{
    CBitmapFont font;
    font.SetGlyph('A', Glyph(3, 2, 16, 0xFF));
    font.SetGlyph('B', Glyph(2, 4, 15, 0x11));
    MemoryStream out;
    ASSERT_TRUE(font.Save(out, 16));
    const std::string& bytes = out.Bytes();
    // Codes 0 through 'B' are written, so the count is 'B' + 1 = 67 with a zero high byte.
    EXPECT_EQ(static_cast<uint8_t>(bytes[23]), 'B' + 1);
    EXPECT_EQ(bytes[24], 0);
    EXPECT_EQ(bytes.substr(0, 23), std::string(23, '\0'));
    MemoryStream in(bytes);
    CBitmapFont loaded;
    ASSERT_TRUE(loaded.Load(in, 16));
    ASSERT_NE(loaded.GetGlyph('A'), nullptr);
    EXPECT_EQ(loaded.GetGlyph('A')->GetPixel(2, 1), 0x7FFFu); // 5-6-5 white written as 5-5-5
    // A 5-5-5 glyph is written unchanged, so its 0x11 bytes read back as 0x1111.
    EXPECT_EQ(loaded.GetGlyph('B')->GetPixel(1, 3), 0x1111u);
    // Codes below the last glyph are written as 0 x 0 records and read back as empty glyphs.
    ASSERT_NE(loaded.GetGlyph('@'), nullptr);
    EXPECT_EQ(loaded.GetGlyph('@')->Width(), 0);
}

TEST(FontTest, WriterToPathReplacesFile)
{
    ScratchDir dir;
    CBitmapFont font;
    font.SetGlyph(0, Glyph(1, 1, 8, 3));
    ASSERT_TRUE(font.Save(dir / "f.fnh", 8));
    // The file holds 32 header bytes, 4 bytes of width and height, and one 8-bit pixel.
    EXPECT_EQ(dir.Read("f.fnh").size(), 32u + 4 + 1);
}

TEST(FontTest, DrawTextAdvancesAndSkipsMissingGlyphs)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 32, 4, 8));
    CBitmapFont font;
    font.SetGlyph('a', Glyph(2, 1, 8, 5));
    auto b = Glyph(3, 1, 8, 6);
    b->GetData()[1] = 0; // key 0: transparent without a list
    font.SetGlyph('b', std::move(b));
    font.SetFixed(0, 0); // clears: rebuild as proportional through a file instead
    MemoryStream in(FontFile(0, ""));
    ASSERT_TRUE(font.Load(in, 8));
    font.SetGlyph('a', Glyph(2, 1, 8, 5));
    auto g = Glyph(3, 1, 8, 6);
    g->GetData()[1] = 0;
    font.SetGlyph('b', std::move(g));
    // A null text draws nothing and returns false.
    EXPECT_FALSE(font.DrawText(&page, 0, 0, nullptr));
    // Drawing starts at (1, 1). The missing '?' adds no width, so only the one-pixel spacing
    // separates 'a' and 'b'.
    ASSERT_TRUE(font.DrawText(&page, 1, 1, "a?b"));
    const uint8_t* row = page.Bits() + page.Pitch();
    // 'a' at 1..2, gap at 3, 'b' at 4..6 with its middle pixel transparent.
    const uint8_t expected[] = { 0, 5, 5, 0, 6, 0, 6, 0 };
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(row[x], expected[x]) << x;
}
