// Tests of the igfconv conversions: key colour as magenta both ways, near-magenta colours, alpha maps, sequences.
#include "../support/ScratchDir.h"
#include "graphics/Animation.h"
#include "tools/igfconv/IgfPng.h"

#include <gtest/gtest.h>

namespace {

// Packs colours given as 0xAARRGGBB into R, G, B, A bytes per pixel, row by row.
igfpng::Rgba Picture(uint32_t w, uint32_t h, std::initializer_list<uint32_t> argb)
{
    igfpng::Rgba p;
    p.width = w;
    p.height = h;
    for (uint32_t c : argb) {
        p.pixels.push_back(static_cast<uint8_t>(c >> 16));
        p.pixels.push_back(static_cast<uint8_t>(c >> 8));
        p.pixels.push_back(static_cast<uint8_t>(c));
        p.pixels.push_back(static_cast<uint8_t>(c >> 24));
    }
    return p;
}

} // namespace

TEST(IgfConvTest, MagentaAndTransparencyBecomeKeyAndBack)
{
    // Pixel 0 is opaque magenta, pixel 1 fully transparent, pixel 2 opaque white and pixel 3 an
    // ordinary opaque colour.
    const auto picture = Picture(4, 1, { 0xFFFF00FF, 0x00123456, 0xFFFFFFFF, 0xFF102030 });
    for (uint8_t format : { 15, 16, 24, 32 }) {
        CImage image;
        CPalette palette;
        uint32_t nudged = 0;
        std::string error;
        ASSERT_TRUE(igfpng::FromRgba(picture, format, image, palette, nudged, error)) << error;
        // Both opaque magenta and alpha 0 must become the image's key at each of the four depths.
        EXPECT_EQ(image.GetPixel(0, 0), image.Key());
        EXPECT_EQ(image.GetPixel(1, 0), image.Key());
        EXPECT_NE(image.GetPixel(2, 0), image.Key());
        const igfpng::Rgba back = igfpng::ToRgba(image, nullptr, false);
        EXPECT_EQ(back.pixels[4], 0xFF); // key pixel written as opaque magenta
        EXPECT_EQ(back.pixels[5], 0x00);
        EXPECT_EQ(back.pixels[6], 0xFF);
        EXPECT_EQ(back.pixels[8], 0xFF); // white stays white
        const igfpng::Rgba alpha = igfpng::ToRgba(image, nullptr, true);
        // With alpha requested, key pixel 0 gets alpha 0 at byte 3, and white pixel 2 gets 255 at
        // byte 11.
        EXPECT_EQ(alpha.pixels[3], 0);
        EXPECT_EQ(alpha.pixels[11], 255);
    }
}

TEST(IgfConvTest, NearMagentaIsMovedOffTheKey)
{
    const auto picture = Picture(1, 1, { 0xFFF803F8 }); // lands on 0xF81F at 5-6-5
    CImage image;
    CPalette palette;
    uint32_t nudged = 0;
    std::string error;
    ASSERT_TRUE(igfpng::FromRgba(picture, 16, image, palette, nudged, error));
    // 0xF803F8 keeps 31, 0 and 31 at 5-6-5 and would equal the key 0xF81F. The lowest blue bit is
    // therefore cleared, and the nudge is counted.
    EXPECT_EQ(nudged, 1u);
    EXPECT_EQ(image.GetPixel(0, 0), 0xF81Eu);
}

TEST(IgfConvTest, ChannelsSurviveRoundTrip)
{
    for (uint8_t format : { 15, 16 }) {
        CImage image(64, 1, format, 0, 0xFFFFFFFF);
        for (uint32_t x = 0; x < 64; ++x) {
            // Each of the 64 pixels varies every channel differently. At 5-5-5, red rises 0..31,
            // green falls and blue takes x >> 1; at 5-6-5, green takes all 64 values.
            const uint32_t v = format == 15 ? (x & 31) << 10 | (31 - (x & 31)) << 5 | (x >> 1)
                                            : (x & 31) << 11 | x << 5 | (31 - (x & 31));
            // Native pixels are written directly as little-endian byte pairs.
            image.GetData()[2 * x] = static_cast<uint8_t>(v);
            image.GetData()[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        }
        CImage again;
        CPalette palette;
        uint32_t nudged = 0;
        std::string error;
        ASSERT_TRUE(igfpng::FromRgba(igfpng::ToRgba(image, nullptr, false), format, again, palette, nudged, error));
        for (uint32_t x = 0; x < 64; ++x) {
            // A value that lands on the key is nudged during conversion, so it is left out of the
            // comparison.
            if (image.GetPixel(x, 0) != again.Key()) {
                EXPECT_EQ(again.GetPixel(x, 0), image.GetPixel(x, 0)) << int(format) << " " << x;
            }
        }
    }
}

TEST(IgfConvTest, PaletteImagesAndAlphaMaps)
{
    const auto picture = Picture(3, 1, { 0xFFFF00FF, 0xFF0000FF, 0x80FFFFFF });
    CImage image;
    CPalette palette;
    uint32_t nudged = 0;
    std::string error;
    ASSERT_TRUE(igfpng::FromRgba(picture, 8, image, palette, nudged, error));
    // At depth 8 the key becomes index 0.
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    // The opaque blue pixel maps to a palette entry whose blue is 0xFF.
    EXPECT_EQ(palette.GetBlue(image.GetPixel(1, 0)), 0xFF);
    CImage map;
    ASSERT_TRUE(igfpng::AlphaMapFromRgba(picture, map, error));
    EXPECT_EQ(map.Format(), 8);
    // The alpha map stores each pixel's alpha in an 8-bit image, so the half-transparent third
    // pixel reads 0x80.
    EXPECT_EQ(map.GetPixel(2, 0), 0x80u);
}

TEST(IgfConvTest, PngFilesAndSequences)
{
    ScratchDir dir;
    std::string error;
    const auto picture = Picture(2, 2, { 0xFFFF00FF, 0xFF112233, 0xFF445566, 0xFFFFFFFF });
    ASSERT_TRUE(igfpng::WritePng(dir / "a.png", picture, error)) << error;
    igfpng::Rgba read;
    ASSERT_TRUE(igfpng::ReadPng(dir / "a.png", read, error)) << error;
    // Writing a PNG and reading it back must give the same RGBA bytes.
    EXPECT_EQ(read.pixels, picture.pixels);
    EXPECT_FALSE(igfpng::ReadPng(dir / "none.png", read, error));

    CAnimation seq;
    for (int i = 0; i < 3; ++i) {
        auto frame = std::make_unique<CImage>();
        CPalette palette;
        uint32_t nudged;
        ASSERT_TRUE(igfpng::FromRgba(picture, 16, *frame, palette, nudged, error));
        seq.AddFrame(std::move(frame));
    }
    ASSERT_TRUE(seq.Save(dir / "seq.igf", 16));
    igfpng::IgfFile file;
    ASSERT_TRUE(igfpng::ReadIgf(dir / "seq.igf", file, error)) << error;
    ASSERT_EQ(file.images.size(), 3u);
    EXPECT_EQ(file.images[2]->Format(), 15); // 5-6-5 frames were written as 5-5-5
    const igfpng::Rgba back = igfpng::ToRgba(*file.images[2], nullptr, false);
    // Pixel 0 was magenta, so it comes back as the key written as magenta; bytes 12 and 13 belong
    // to white pixel 3.
    EXPECT_EQ(back.pixels[0], 0xFF);
    EXPECT_EQ(back.pixels[1], 0x00);
    EXPECT_EQ(back.pixels[12], 0xFF);
    EXPECT_EQ(back.pixels[13], 0xFF);
    // Missing files fail to read, just as for PNG.
    EXPECT_FALSE(igfpng::ReadIgf(dir / "missing.igf", file, error));
}
