// The outlined screen fonts are drawn keyed, without alpha: a clean glyph shows the field below only through key
// pixels, and wherever a shown pixel meets the field within its cell it is outline-dark, never a grey or light
// antialiasing speck.
#include "graphics/BitmapFont.h"
#include "tests/data/GameData.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// 5-5-5 pixel to luma 0..255.
int Luma555(uint32_t v)
{
    const int r = ((v >> 10) & 31) * 255 / 31, g = ((v >> 5) & 31) * 255 / 31, b = (v & 31) * 255 / 31;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

class OutlinedFont : public testing::TestWithParam<const char*> { };

TEST_P(OutlinedFont, OnlyTheOutlineMeetsTheFieldWithinTheCell)
{
    CBitmapFont font;
    FileStream stream = OpenGameFile(std::string("gfx\\") + GetParam());
    ASSERT_TRUE(font.Load(stream, 16));
    std::ostringstream faults;
    int checked = 0;
    for (int code = 0x21; code < 256; ++code) {
        const CImage* g = font.GetGlyph(static_cast<uint8_t>(code));
        if (!g)
            continue;
        const int w = g->Width(), h = g->Height();
        auto shown = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && g->GetPixel(x, y) != 0; };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!shown(x, y))
                    continue;
                // Within the cell: a letter that spans its whole cell may touch its sides,
                // where the next glyph's own outline follows after one pixel.
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        edge |= x + dx >= 0 && x + dx < w && !shown(x + dx, y + dy);
                if (!edge)
                    continue;
                ++checked;
                // The deep blue-grey ring, at most lightly mixed with letter antialiasing.
                const int luma = Luma555(g->GetPixel(x, y));
                if (luma > 80)
                    faults << " code " << code << " at " << x << "," << y << " luma " << luma << ";";
            }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(faults.str(), "");
}

// Inside the ring the letters are light.
TEST_P(OutlinedFont, LettersAreWhiteInside)
{
    CBitmapFont font;
    FileStream stream = OpenGameFile(std::string("gfx\\") + GetParam());
    ASSERT_TRUE(font.Load(stream, 16));
    for (const char c : std::string("AHMWgk08")) {
        const CImage* g = font.GetGlyph(static_cast<uint8_t>(c));
        ASSERT_NE(g, nullptr);
        int brightest = 0;
        for (int y = 0; y < g->Height(); ++y)
            for (int x = 0; x < g->Width(); ++x)
                brightest = std::max(brightest, Luma555(g->GetPixel(x, y)));
        EXPECT_GE(brightest, 220) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, OutlinedFont, testing::Values("font1.fnh", "font2.fnh"),
    [](const testing::TestParamInfo<const char*>& info) { return testname::Words(info.param); });

} // namespace
