// The tile sheet: one distinct tile per cell code, still told apart when the level preview
// shrinks them to 16 x 16, and the six colours told apart by their marks, not only by hue.
#include "graphics/Image.h"
#include "tests/data/GameData.h"
#include "tools/artgen/Style.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Tile = std::vector<std::array<double, 3>>; // RGB 0..1, row by row

// The tiles of the sheet, each sampled to size x size as the level preview does (40: unchanged).
std::vector<Tile> Tiles(int size)
{
    FileStream f = OpenGameFile("gfx\\blocks.igf");
    CImage sheet;
    EXPECT_TRUE(sheet.Load(f));
    EXPECT_EQ(sheet.Format(), 16);
    std::vector<Tile> tiles(78, Tile(size * size));
    for (int k = 0; k < 78; ++k) {
        std::unique_ptr<CImage> tile = sheet.SubImage(40 * (k % 16), 40 * (k / 16), 40, 40);
        EXPECT_NE(tile, nullptr);
        if (!tile)
            continue;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint32_t p = tile->GetPixel(x * 40 / size, y * 40 / size);
                tiles[k][y * size + x] = { (p >> 11 & 31) / 31.0, (p >> 5 & 63) / 63.0, (p & 31) / 31.0 };
            }
    }
    return tiles;
}

// Pixels where some channel differs by more than a quarter of its range.
int ClearlyDifferent(const Tile& a, const Tile& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += std::fabs(a[i][0] - b[i][0]) > 0.25 || std::fabs(a[i][1] - b[i][1]) > 0.25
            || std::fabs(a[i][2] - b[i][2]) > 0.25;
    return n;
}

TEST(TileSheetTest, EveryCellCodeHasItsOwnTileAtPreviewSize)
{
    const std::vector<Tile> tiles = Tiles(16);
    for (int a = 0; a < 78; ++a)
        for (int b = a + 1; b < 78; ++b) {
            if (a == 70 && b == 71)
                continue; // two codes for the same enemy start (left and up): same picture
            // A visible feature, not a shade: at least six of the 256 preview pixels.
            EXPECT_GE(ClearlyDifferent(tiles[a], tiles[b]), 6) << "codes " << a << " and " << b;
        }
}

// Grey levels measured against the tile's own mean and contrast: the tile's light and dark
// shapes, whatever its hue or brightness - what a player sees who cannot tell the hues apart.
std::vector<double> Shape(const Tile& t)
{
    std::vector<double> g(t.size());
    double mean = 0, spread = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        g[i] = 0.3 * t[i][0] + 0.59 * t[i][1] + 0.11 * t[i][2];
        mean += g[i];
    }
    mean /= static_cast<double>(t.size());
    for (double v : g)
        spread += (v - mean) * (v - mean);
    spread = std::sqrt(spread / static_cast<double>(t.size())) + 1e-9;
    for (double& v : g)
        v = (v - mean) / spread;
    return g;
}

TEST(TileSheetTest, ColoursOfAFamilyDifferInShapeNotOnlyInColour)
{
    const std::vector<Tile> tiles = Tiles(40);
    // First codes of every family of six coloured members.
    const struct {
        const char* family;
        int first;
    } families[] = { { "block", -1 }, { "changer", 9 }, { "pushable", 16 }, { "deadly", 22 }, { "gate", 28 },
        { "key", 34 }, { "lock", 40 }, { "double", 48 }, { "soft", 58 } };
    for (const auto& fam : families)
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b) {
                // Coloured blocks are codes 1 and 4-8.
                auto code = [&](int k) { return fam.first < 0 ? (k == 0 ? 1 : k + 3) : fam.first + k; };
                const auto sa = Shape(tiles[code(a)]), sb = Shape(tiles[code(b)]);
                int changed = 0;
                for (size_t i = 0; i < sa.size(); ++i)
                    changed += std::fabs(sa[i] - sb[i]) > 1.0;
                // The marks differ in a patch of clearly lighter or darker pixels (a mark covers some
                // 100 to 150 of the 1600); drawn with one mark for every colour, most pairs change
                // in fewer than 20.
                EXPECT_GE(changed, 20) << fam.family << " colours " << a << " and " << b;
            }
}

// The marks themselves: rendered as masks, no two overlap much.
TEST(ColourMarkTest, SixMarksHaveSixShapes)
{
    std::vector<std::vector<bool>> masks;
    for (int k = 0; k < kColours; ++k) {
        Canvas c(24, 24);
        MarkPath(c.Cr(), k, 12, 12, 20);
        SetColor(c.Cr(), Rgb { 1, 1, 1 });
        cairo_fill(c.Cr());
        std::vector<bool> m(24 * 24);
        for (int i = 0; i < 24 * 24; ++i)
            m[i] = (c.Pixel(i % 24, i / 24) >> 24) >= 128;
        masks.push_back(m);
    }
    for (int a = 0; a < kColours; ++a)
        for (int b = a + 1; b < kColours; ++b) {
            int both = 0, either = 0;
            for (int i = 0; i < 24 * 24; ++i) {
                both += masks[a][i] && masks[b][i];
                either += masks[a][i] || masks[b][i];
            }
            EXPECT_LT(static_cast<double>(both) / either, 0.75) << "marks " << a << " and " << b;
        }
}

} // namespace
