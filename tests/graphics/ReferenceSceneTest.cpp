// A small scene drawn with every kind of operation on pages of each deep depth, compared with stored pictures.
// Set ZK_UPDATE_REFERENCE=1 to write the pictures anew (look at them with igfconv before committing).
#include "base/Stream.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/FullScreenPage.h"
#include "graphics/Image.h"
#include "graphics/WindowedPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The scene size; the stored pictures must have exactly these dimensions.
constexpr int kW = 96, kH = 64;

// Writes blue, green and red at byte (y*width+x)*3, so the image's rows must carry no padding, and
// x and y must lie inside the image.
void Put24(CImage& image, uint32_t x, uint32_t y, uint32_t rgb)
{
    uint8_t* p = image.GetData() + (y * image.Width() + x) * 3;
    p[0] = static_cast<uint8_t>(rgb);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb >> 16);
}

// Draws the scene; every source picture starts as 24 bits and is converted on its first draw.
void DrawScene(CGfxPage& page)
{
    // Six by four tiles of 16 pixels cover the whole 96x64 page; row and column 0 of each tile
    // take the border colour, forming a grid, and the blue term x*12+y*4 peaks at 240, so it stays
    // within one byte.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j) {
            CImage tile(16, 16, 24, 0, 0);
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t x = 0; x < 16; ++x)
                    Put24(tile, x, y,
                        (x == 0 || y == 0) ? 0x203040u
                                           : static_cast<uint32_t>((i * 40) << 16 | (j * 60) << 8 | (x * 12 + y * 4)));
            tile.PutImage(&page, i * 16, j * 16, 0);
        }
    CContextDescriptor ctx(&page, nullptr);
    // Two alpha fills, an outline, a diagonal and a scaled copy of part of the page onto itself,
    // with all colours given as 0xRRGGBB.
    ctx.FillAreaAlpha(16, 16, 32, 16, 0x000000, 64);
    ctx.FillAreaAlpha(60, 4, 30, 10, 0xFFFFFF, 128);
    ctx.Rect(2, 2, 40, 20, 0xFFFF00);
    ctx.Line(0, 63, 95, 30, 0x00FFFF);
    ctx.CopyAreaScaled(32, 32, 64, 40, 24, 20);

    CImage ball(12, 12, 24, 0, 0xFF00FF);
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 12; ++x) {
            const int dx = static_cast<int>(x) - 6, dy = static_cast<int>(y) - 6;
            // Pixels within a squared radius of 30 from the centre get red with green rising by
            // 0x0A per column; the rest take 0xFF00FF, the key passed to the constructor.
            Put24(ball, x, y, dx * dx + dy * dy <= 30 ? (0xE02020u + x * 0x000A00) : 0xFF00FFu);
        }
    ball.Compress();
    ball.PutImage(&page, 40, 36, PI_COMPRESSED);
    // This copy starts at x -4, off the left edge, and the next one at x 88 runs past the right
    // edge at 96, so clipping is exercised on both sides.
    ball.PutImage(&page, -4, 50, PI_COMPRESSED);
    ball.PutImage(&page, 88, 2, PI_TRANSPARENT | PI_MIRROR_X);

    CImage glow(20, 20, 8, 0, 0);
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 20; ++x) {
            const int dx = static_cast<int>(x) - 10, dy = static_cast<int>(y) - 10, d2 = dx * dx + dy * dy;
            // An 8-bit alpha map: inside radius 10 the value is 255 minus twice the squared
            // distance, at least 57; outside it is 0.
            glow.GetData()[y * 20 + x] = static_cast<uint8_t>(d2 >= 100 ? 0 : 255 - d2 * 2);
        }
    glow.Compress();
    // The alpha map is drawn through a 1x1 tint image that holds the colour in the page's native
    // format.
    CImage tint(1, 1, page.Depth(), 0, page.ToNative(0x40FF40));
    glow.PutImage(&page, 70, 40, PI_ALPHA_MAP, &tint);

    CBitmapFont font;
    for (char c : std::string("ZONDERIK")) {
        auto glyph = std::make_unique<CImage>(5, 7, 24, 0, 0);
        for (uint32_t y = 0; y < 7; ++y)
            for (uint32_t x = 0; x < 5; ++x)
                if (x == 0 || y == 0 || y == 6 || ((static_cast<uint32_t>(c) >> (x + y)) & 1))
                    Put24(*glyph, x, y, 0xFFFFFF);
        font.SetGlyph(static_cast<uint8_t>(c), std::move(glyph));
    }
    font.SetSpacing(1);
    // The origin shifts the text 3 pixels to the right and is reset to (0,0) before returning.
    page.SetOrigin(3, 0);
    font.DrawText(&page, 0, 56, "ZONDERIK ZONK", PI_AUTO);
    page.SetOrigin(0, 0);
}

class ReferenceSceneTest : public testing::TestWithParam<int> { };

TEST_P(ReferenceSceneTest, MatchesStoredPicture)
{
    const int depth = GetParam();
    WindowedPage windowed;
    FullScreenPage fullScreen;
    CGfxPage* page = &windowed;
    // A windowed page asked for 16 bits becomes 15 bits (see WindowedPageDepthRules), so the
    // 16-bit case draws on a full-screen page.
    if (depth == 16) {
        ASSERT_TRUE(fullScreen.Create(nullptr, kW, kH, 16));
        page = &fullScreen;
    } else {
        ASSERT_TRUE(windowed.Create(nullptr, kW, kH, depth));
    }
    DrawScene(*page);
    CImage shot(kW, kH, static_cast<uint8_t>(depth), 0, 0);
    ASSERT_EQ(shot.GetImage(page, 0, 0), 1);

    const std::string path = std::string(ZK_SOURCE_DIR) + "/tests/graphics/data/scene" + std::to_string(depth) + ".igf";
    const char* update = std::getenv("ZK_UPDATE_REFERENCE");
    // In update mode the capture overwrites the stored file and the comparison is skipped.
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_EQ(shot.Save(path), 1);
        GTEST_SKIP() << "wrote " << path;
    }
    FileStream in(path, SM_READ);
    ASSERT_TRUE(in.IsOpen()) << path;
    CImage expected(in);
    ASSERT_EQ(expected.Format(), depth);
    ASSERT_EQ(expected.Width(), kW);
    ASSERT_EQ(expected.Height(), kH);
    int differing = 0;
    // Every differing pixel is counted, but only the first five are reported one by one.
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            if (expected.GetPixel(x, y) != shot.GetPixel(x, y) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shot.GetPixel(x, y) << " instead of "
                              << expected.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, ReferenceSceneTest, testing::Values(15, 16, 24, 32),
    [](const testing::TestParamInfo<int>& info) { return "Depth" + std::to_string(info.param); });

} // namespace
