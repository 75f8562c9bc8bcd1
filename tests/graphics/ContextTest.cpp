// Tests of CContextDescriptor: colour conversion, pixel storage, lines, copies, scaling and page views.
#include "base/Debug.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "graphics/PixelReference.h"
#include "graphics/WindowedPage.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

// Maps a bit depth to the pixel format the tests create contexts with; 15 and 16 select the 5-5-5
// and 5-6-5 layouts, and any depth not listed, including 32, falls through to PF_XRGB32.
uint32_t FormatForDepth(uint32_t depth)
{
    switch (depth) {
    case 1:
        return PF_INDEX1;
    case 4:
        return PF_INDEX4;
    case 8:
        return PF_INDEX8;
    case 15:
        return PF_RGB555;
    case 16:
        return PF_RGB565;
    case 24:
        return PF_BGR24;
    default:
        return PF_XRGB32;
    }
}

// Largest raw value a pixel of the given depth can hold; the tests use it as a mask so values fit,
// e.g. 0x1A at depth 4 becomes 0xA. Depths not listed get all 32 bits.
uint32_t MaxValue(uint32_t depth)
{
    switch (depth) {
    case 1:
        return 1;
    case 4:
        return 15;
    case 8:
        return 255;
    case 15:
        return 0x7FFF;
    case 16:
        return 0xFFFF;
    case 24:
        return 0xFFFFFF;
    default:
        return 0xFFFFFFFF;
    }
}

// Fills every pixel with raw values from a generator seeded with seed. Two contexts of the same
// size and depth filled with the same seed therefore hold identical pixels, which the tests use to
// build a reference beside the context under test.
void FillRandom(CContextDescriptor& c, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x)
            c.PutDirectPixel(x, y, rng() & MaxValue(c.Depth()));
}

// Compares raw pixels over the size of a only, so b must be at least as large; it stops at the
// first difference.
bool SamePixels(const CContextDescriptor& a, const CContextDescriptor& b)
{
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.GetDirectPixel(x, y) != b.GetDirectPixel(x, y))
                return false;
    return true;
}

} // namespace

// One colour conversion case: the native value expected for rgb in a context of the given depth.
struct NativeCase {
    uint32_t depth;
    uint32_t rgb;
    uint32_t native;
};

// Lets gtest print a case readably in failure messages.
void PrintTo(const NativeCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << ", colour " << testname::Hex(c.rgb, 6) << " -> " << testname::Hex(c.native);
}

class ColorToNativeTest : public testing::TestWithParam<NativeCase> { };

TEST_P(ColorToNativeTest, ConvertsAndReadsBack)
{
    const NativeCase& c = GetParam();
    CContextDescriptor ctx;
    ASSERT_TRUE(ctx.Create(2, 2, FormatForDepth(c.depth)));
    // Worked case, depth 15 and 0x123456: each channel keeps its top five bits, 0x12>>3 = 2,
    // 0x34>>3 = 6 and 0x56>>3 = 10, giving 2<<10 | 6<<5 | 10 = 0x08CA. At depth 16 green keeps six
    // bits, 0x34>>2 = 13, giving 0x11AA. Depth 24 drops the top byte, depth 32 keeps it, and depth
    // 8 maps through the palette as created, which gives index 0 here.
    EXPECT_EQ(ctx.ColorToNative(c.rgb), c.native);
}

INSTANTIATE_TEST_SUITE_P(Depths, ColorToNativeTest,
    testing::Values(NativeCase { 15, 0xFF00FF, 0x7C1F }, NativeCase { 16, 0xFF00FF, 0xF81F },
        NativeCase { 15, 0x123456, 0x08CA }, NativeCase { 16, 0x123456, 0x11AA },
        NativeCase { 24, 0xAB123456, 0x123456 }, NativeCase { 32, 0xAB123456, 0xAB123456 },
        NativeCase { 8, 0x808080, 0 }),
    [](const testing::TestParamInfo<NativeCase>& info) {
        // Builds a unique test name from depth and colour, since each case differs in at least one
        // of them.
        return "Depth" + std::to_string(info.param.depth) + "_Colour" + testname::Hex(info.param.rgb, 6);
    });

TEST(ContextTest, GetPixelExpandsChannels)
{
    CContextDescriptor c15, c16;
    ASSERT_TRUE(c15.Create(1, 1, PF_RGB555));
    ASSERT_TRUE(c16.Create(1, 1, PF_RGB565));
    c15.PutDirectPixel(0, 0, 0x7FFF);
    c16.PutDirectPixel(0, 0, 0x07E0 | 0x0001); // green 63, blue 1
    // A 5-bit channel of 31 expands to 255, so full 5-5-5 white reads back as 0xFFFFFF.
    EXPECT_EQ(c15.GetPixel(0, 0), 0xFFFFFFu);
    // In 5-6-5, green 63 expands to 0xFF and blue 1 to 1 * 255 / 31 = 8 by integer division, so
    // the expected value is 0x00FF08.
    EXPECT_EQ(c16.GetPixel(0, 0), (0xFFu << 8) | (255 / 31));
}

TEST(ContextTest, PaletteDepthsMapThroughFindNearest)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(4, 1, PF_INDEX8));
    c.Palette()->SetColor(7, 255, 0, 0);
    // PutPixel stores the nearest palette entry: 0xF00000 is closest to the red set at index 7, so
    // index 7 is stored. GetPixel then maps it back to that entry's exact 0xFF0000.
    c.PutPixel(1, 0, 0xF00000);
    EXPECT_EQ(c.GetDirectPixel(1, 0), 7u);
    EXPECT_EQ(c.GetPixel(1, 0), 0xFF0000u);
}

// Raw storage case: writing value at (x, 0) must leave row 0 starting with the bytes listed in
// row.
struct StorageCase {
    uint32_t depth;
    int32_t x;
    uint32_t value;
    std::vector<uint8_t> row; // the first bytes of row 0 afterwards
};

void PrintTo(const StorageCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << ", x " << c.x << ", value " << testname::Hex(c.value) << " -> row bytes {";
    for (uint8_t b : c.row)
        *os << " " << testname::Hex(b, 2);
    *os << " }";
}

class StorageTest : public testing::TestWithParam<StorageCase> { };

// Expected layouts: depth 1 puts pixel 0 in the top bit of a byte and pixel 7 in the bottom bit,
// and depth 4 puts even pixels in the high nibble. Depths 15, 16 and 32 are little-endian, and
// depth 24 stores three little-endian bytes, so x = 1 starts at byte 3.
TEST_P(StorageTest, PutDirectPixelLayout)
{
    const StorageCase& s = GetParam();
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(8, 2, FormatForDepth(s.depth)));
    c.PutDirectPixel(s.x, 0, s.value);
    for (size_t i = 0; i < s.row.size(); ++i)
        EXPECT_EQ(c.Data()[i], s.row[i]) << "byte " << i;
    // On read-back, depth 1 turns any non-zero value into 1 (5 reads as 1), and other depths keep
    // only the bits the depth holds (0x1A at depth 4 reads as 0xA).
    const uint32_t readBack = s.depth == 1 ? (s.value ? 1 : 0) : s.value & MaxValue(s.depth);
    EXPECT_EQ(c.GetDirectPixel(s.x, 0), readBack);
}

INSTANTIATE_TEST_SUITE_P(Depths, StorageTest,
    testing::Values(StorageCase { 1, 0, 5, { 0x80 } }, StorageCase { 1, 7, 1, { 0x01 } },
        StorageCase { 4, 0, 0x1A, { 0xA0 } }, StorageCase { 4, 1, 0xB, { 0x0B } },
        StorageCase { 8, 2, 0x42, { 0, 0, 0x42 } }, StorageCase { 15, 1, 0x1234, { 0, 0, 0x34, 0x12 } },
        StorageCase { 16, 0, 0xBEEF, { 0xEF, 0xBE } }, StorageCase { 24, 1, 0x123456, { 0, 0, 0, 0x56, 0x34, 0x12 } },
        StorageCase { 32, 0, 0x89ABCDEF, { 0xEF, 0xCD, 0xAB, 0x89 } }),
    [](const testing::TestParamInfo<StorageCase>& info) {
        return "Depth" + std::to_string(info.param.depth) + "_X" + std::to_string(info.param.x) + "_Value"
            + testname::Hex(info.param.value);
    });

TEST(ContextTest, DirectPixelsIgnoreClipButStayInBuffer)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(4, 4, PF_RGB565));
    // The clip covers x and y 1..2 only, so (0, 0) lies outside it.
    c.SetClipRect(1, 1, 2, 2);
    c.PutDirectPixel(0, 0, 0x1234);
    EXPECT_EQ(c.GetDirectPixel(0, 0), 0x1234u);
    c.PutPixel(0, 0, 0xFFFFFF); // outside the clip: nothing
    EXPECT_EQ(c.GetDirectPixel(0, 0), 0x1234u);
    // GetPixel honours the clip and returns 0 outside it, even though the raw pixel holds 0x1234.
    EXPECT_EQ(c.GetPixel(0, 0), 0u);
    // Direct access ignores the clip but not the buffer: x = 4 and x = -1 lie outside the 4-pixel
    // row, so these writes are dropped and the read outside the buffer returns 0.
    c.PutDirectPixel(4, 0, 1);
    c.PutDirectPixel(-1, 0, 1);
    EXPECT_EQ(c.GetDirectPixel(4, 0), 0u);
}

TEST(ContextTest, UnsupportedDepthReportsDirectPixelAccess)
{
    // Depth 7 has no storage layout, so both direct accessors log the unsupported depth, and the
    // read returns 0.
    CImage image(4, 4, 7, 0, 0);
    CContextDescriptor c(&image, nullptr);
    DebugCapture cap;
    c.PutDirectPixel(0, 0, 1);
    EXPECT_TRUE(cap.Contains("CContextDescriptor::PutDirectPixel unsupported depth 7"));
    EXPECT_EQ(c.GetDirectPixel(0, 0), 0u);
    EXPECT_TRUE(cap.Contains("CContextDescriptor::GetDirectPixel unsupported depth 7"));
}

TEST(ContextTest, LineIsDrawnFromItsLowerPoint)
{
    // The same line is drawn in both directions to show the result does not depend on the order of
    // the end points.
    for (auto ends : { std::pair { 0, 1 }, std::pair { 1, 0 } }) {
        CContextDescriptor c;
        ASSERT_TRUE(c.Create(5, 3, PF_RGB565));
        if (ends.first == 0)
            c.Line(0, 0, 3, 1, 0xFFFFFF);
        else
            c.Line(3, 1, 0, 0, 0xFFFFFF);
        std::set<std::pair<int, int>> set;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                if (c.GetDirectPixel(x, y))
                    set.insert({ x, y });
        // From (0, 0) to (3, 1) the single row step happens only at the last column, so row 0 gets
        // x 0..2 and row 1 gets x 3.
        EXPECT_EQ(set, (std::set<std::pair<int, int>> { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 1 } }));
    }
}

TEST(ContextTest, SteepAndReverseLinesHaveOnePixelPerRow)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(10, 10, PF_RGB555));
    c.Line(1, 9, 4, 0, 0xFFFFFF); // x rises while y falls: drawn from (4, 0)
    // The line travels 9 rows but only 3 columns, so it is steep: it must step once per row, with
    // exactly one pixel in each row and both ends included.
    for (int y = 0; y < 10; ++y) {
        int n = 0;
        for (int x = 0; x < 10; ++x)
            n += c.GetDirectPixel(x, y) != 0;
        EXPECT_EQ(n, 1) << "row " << y;
    }
    EXPECT_NE(c.GetDirectPixel(4, 0), 0u);
    EXPECT_NE(c.GetDirectPixel(1, 9), 0u);
}

TEST(ContextTest, RectOutline)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(6, 6, PF_INDEX8));
    // White must exist in the palette so that 0xFFFFFF maps to index 1 and edge pixels read back
    // as 1.
    c.Palette()->SetColor(1, 255, 255, 255);
    c.Rect(1, 1, 4, 3, 0xFFFFFF);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Rect takes inclusive corners: rows 1 and 3 span x 1..4, and columns 1 and 4 span y
            // 1..3; every other pixel stays 0.
            const bool edge = (x >= 1 && x <= 4 && (y == 1 || y == 3)) || ((x == 1 || x == 4) && y >= 1 && y <= 3);
            EXPECT_EQ(c.GetDirectPixel(x, y), edge ? 1u : 0u) << x << "," << y;
        }
}

// Span fills of the sub-byte depths set exactly x1..x2, for every alignment.
TEST(ContextTest, SubByteSpanFillsAreExact)
{
    for (uint32_t depth : { 1u, 4u }) {
        // x1 runs over 0..9 and x2 up to 20, so spans start and end at every position inside a
        // byte. They cover up to three bytes at depth 1, with 8 pixels per byte, and up to 11
        // bytes at depth 4.
        for (int x1 = 0; x1 < 10; ++x1)
            for (int x2 = x1; x2 < 21; ++x2) {
                CContextDescriptor c;
                ASSERT_TRUE(c.Create(24, 1, FormatForDepth(depth)));
                // Entry MaxValue(depth), index 1 or 15, is made white so the white fill stores
                // that index.
                c.Palette()->SetColor(MaxValue(depth), 255, 255, 255);
                // The end points are passed in reverse order; the expected result is still x1..x2.
                c.HLine(x2, x1, 0, 0xFFFFFF);
                for (int x = 0; x < 24; ++x)
                    ASSERT_EQ(c.GetDirectPixel(x, 0), (x >= x1 && x <= x2) ? MaxValue(depth) : 0u)
                        << "depth " << depth << " span " << x1 << ".." << x2 << " x " << x;
            }
    }
}

TEST(ContextTest, HLineClipsToClipRectangle)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(10, 3, PF_BGR24));
    // The clip rectangle is inclusive: x 2..6 and y 0..2.
    c.SetClipRect(2, 0, 6, 2);
    // A span far wider than the context is cut to the clip, leaving only x 2..6 of row 1 set.
    c.HLine(-100, 100, 1, 0x010203);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(c.GetDirectPixel(x, 1), (x >= 2 && x <= 6) ? 0x010203u : 0u);
    c.HLine(0, 9, 3, 0xFFFFFF); // outside: nothing, no write past the buffer
}

TEST(ContextTest, CopyAreaDepthMismatchChangesNothing)
{
    CContextDescriptor a, b;
    ASSERT_TRUE(a.Create(4, 4, PF_RGB565));
    ASSERT_TRUE(b.Create(4, 4, PF_XRGB32));
    FillRandom(a, 1);
    DebugCapture cap;
    a.CopyArea(0, 0, 4, 4, 0, 0, &b);
    // The depths differ, 16 and 32, so nothing is copied and the mismatch is logged with both
    // depths.
    EXPECT_TRUE(cap.Contains("CContextDescriptor::CopyArea  BitDepth not matching  (16 != 32)"));
    EXPECT_EQ(b.GetDirectPixel(1, 1), 0u);
}

TEST(ContextTest, CopyAreaClipsSourceThenDestination)
{
    CContextDescriptor src, dst;
    ASSERT_TRUE(src.Create(20, 20, PF_RGB565));
    ASSERT_TRUE(dst.Create(20, 20, PF_RGB565));
    FillRandom(src, 2);
    // Source clipping moves the start from (-5, -5) to (0, 0) and shrinks the size from 10 to 5.
    // The destination start moves by the same 5, from (3, 4) to (8, 9).
    src.CopyArea(-5, -5, 10, 10, 3, 4, &dst);
    // Copied from (0, 0) to (8, 9), 5 x 5.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 8 && x < 13 && y >= 9 && y < 14;
            ASSERT_EQ(dst.GetDirectPixel(x, y), inside ? src.GetDirectPixel(x - 8, y - 9) : 0u) << x << "," << y;
        }
    CContextDescriptor dst2;
    ASSERT_TRUE(dst2.Create(20, 20, PF_RGB565));
    // The destination clip is x and y 10..19, inclusive.
    dst2.SetClipRect(10, 10, 19, 19);
    src.CopyArea(0, 0, 8, 8, 6, 7, &dst2); // destination clip cuts 4 columns and 3 rows
    CContextDescriptor expect;
    ASSERT_TRUE(expect.Create(20, 20, PF_RGB565));
    // Worked case: the copy would cover x 6..13 and y 7..14. The clip drops x 6..9 and y 7..9, so
    // the source starts at x 4 with width 4 and at y 3 with height 5, written at (10, 10).
    pixelref::CopyRect(src, 4, 3, 4, 5, 10, 10, expect);
    EXPECT_TRUE(SamePixels(dst2, expect));
}

// Copies of the packed depths are bit- and nibble-exact for every pair of alignments.
TEST(ContextTest, SubByteCopiesMatchReference)
{
    // Depths 8 and 24 are byte-aligned checks alongside the packed depths 1 and 4.
    for (uint32_t depth : { 1u, 4u, 8u, 24u }) {
        CContextDescriptor src;
        ASSERT_TRUE(src.Create(40, 3, FormatForDepth(depth)));
        FillRandom(src, depth);
        // sx and dx 0..8 cover every bit offset at depth 1 and both nibbles at depth 4. Widths 1,
        // 7, 8 and 17 cover less than, exactly and more than one byte of 1-bit pixels.
        for (int sx = 0; sx < 9; ++sx)
            for (int dx = 0; dx < 9; ++dx)
                for (int n : { 1, 7, 8, 17 }) {
                    CContextDescriptor fast, ref;
                    ASSERT_TRUE(fast.Create(40, 3, FormatForDepth(depth)));
                    ASSERT_TRUE(ref.Create(40, 3, FormatForDepth(depth)));
                    // Both destinations start with the same random content, so pixels outside the
                    // copied area must match too; this catches writes that spill past a partial
                    // byte.
                    FillRandom(fast, 99);
                    FillRandom(ref, 99);
                    src.CopyArea(sx, 1, n, 2, dx, 0, &fast);
                    pixelref::CopyRect(src, sx, 1, n, 2, dx, 0, ref);
                    ASSERT_TRUE(SamePixels(fast, ref)) << depth << " " << sx << " " << dx << " " << n;
                }
    }
}

TEST(ContextTest, CopyAreaWithinOneContextOverlapping)
{
    CContextDescriptor c, ref;
    ASSERT_TRUE(c.Create(10, 10, PF_RGB555));
    ASSERT_TRUE(ref.Create(10, 10, PF_RGB555));
    FillRandom(c, 5);
    FillRandom(ref, 5);
    CContextDescriptor copy;
    ASSERT_TRUE(copy.Create(10, 10, PF_RGB555));
    FillRandom(copy, 5);
    // With no destination given, the copy stays inside c; source x 0..5, y 0..5 and destination x
    // 2..7, y 3..8 overlap.
    c.CopyArea(0, 0, 6, 6, 2, 3);
    // The reference is copied from an untouched copy, so c must end up as if every source pixel
    // was read before any was overwritten.
    pixelref::CopyRect(copy, 0, 0, 6, 6, 2, 3, ref);
    EXPECT_TRUE(SamePixels(c, ref));
}

TEST(ContextTest, ScaledCopyStepsInFixedPoint)
{
    CContextDescriptor src, dst;
    ASSERT_TRUE(src.Create(40, 40, PF_XRGB32));
    ASSERT_TRUE(dst.Create(16, 16, PF_XRGB32));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            src.PutDirectPixel(x, y, static_cast<uint32_t>(y << 8 | x));
    src.CopyAreaScaled(40, 40, 0, 0, 16, 16, &dst); // step 163840
    // The step is 40 / 16 = 2.5 in 16.16 fixed point, 2.5 * 65536 = 163840. Destination column i
    // reads source column i * 2.5 truncated: 0, 2, 5, 7, 10.
    const int cols[] = { 0, 2, 5, 7, 10 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dst.GetDirectPixel(i, 0), static_cast<uint32_t>(cols[i]));
        EXPECT_EQ(dst.GetDirectPixel(0, i), static_cast<uint32_t>(cols[i] << 8));
    }
    // Last pixel: 15 * 2.5 = 37.5 truncates to 37 in both axes.
    EXPECT_EQ(dst.GetDirectPixel(15, 15), static_cast<uint32_t>(37 << 8 | 37));
}

TEST(ContextTest, ScaledCopyClipsAtDestinationAndRejectsMismatch)
{
    CContextDescriptor src, dst;
    ASSERT_TRUE(src.Create(8, 8, PF_RGB565));
    ASSERT_TRUE(dst.Create(8, 8, PF_RGB565));
    FillRandom(src, 3);
    src.CopyAreaScaled(8, 8, -4, -4, 16, 16, &dst); // 2x; (0,0) of dst is source (2, 2)
    EXPECT_EQ(dst.GetDirectPixel(0, 0), src.GetDirectPixel(2, 2));
    // Destination 7 is position 11 of the 16-wide scaled rectangle, which maps to source 11 / 2 =
    // 5.
    EXPECT_EQ(dst.GetDirectPixel(7, 7), src.GetDirectPixel(5, 5));
    src.CopyAreaScaled(0, 8, 0, 0, 8, 8, &dst); // no scale: nothing, no crash
    CContextDescriptor other;
    ASSERT_TRUE(other.Create(8, 8, PF_RGB555));
    DebugCapture cap;
    src.CopyAreaScaled(8, 8, 0, 0, 8, 8, &other);
    // The 5-6-5 and 5-5-5 contexts are rejected as different depths, 16 and 15.
    EXPECT_TRUE(cap.Contains("CContextDescriptor::CopyAreaScaled   BitDepth different (16 - 15)"));
}

TEST(ContextTest, PageViewStartsAtOrigin)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 640, 480, 32));
    page.SetClip(10, 20, 600, 400);
    page.SetOrigin(100, 50);
    CContextDescriptor c(&page, nullptr);
    EXPECT_FALSE(c.IsEmpty());
    EXPECT_EQ(c.Pitch(), page.Pitch());
    // The view's clip is the page clip moved by the origin: 10 - 100 = -90, 20 - 50 = -30, 600 -
    // 100 = 500, 400 - 50 = 350.
    EXPECT_EQ(c.ClipLeft(), -90);
    EXPECT_EQ(c.ClipTop(), -30);
    EXPECT_EQ(c.ClipRight(), 500);
    EXPECT_EQ(c.ClipBottom(), 350);
    c.PutPixel(0, 0, 0x123456);
    // Context (0, 0) lands at page row 50, column 100, with four bytes per pixel.
    const uint8_t* p = page.Bits() + 50 * page.Pitch() + 100 * 4;
    // Bytes are stored blue first, so 0x56 comes first and red 0x12 third.
    EXPECT_EQ(p[0], 0x56);
    EXPECT_EQ(p[2], 0x12);
    c.PutPixel(-91, 0, 0xFFFFFF); // left of the moved clip: nothing
    // x = -91 would land on page column 100 - 91 = 9, which must stay 0.
    EXPECT_EQ(page.Bits()[50 * page.Pitch() + 9 * 4], 0);
}

TEST(ContextTest, PageViewWithoutOriginUsesPageClip)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 64, 48, 16));
    page.SetClip(4, 4, 20, 20);
    CContextDescriptor c(&page, nullptr);
    // A 16-bit page is viewed as depth 15.
    EXPECT_EQ(c.Depth(), 15u);
    EXPECT_EQ(c.ClipLeft(), 4);
    EXPECT_EQ(c.ClipBottom(), 20);
    // A null page gives an empty view, and FromPage and FromImage return false when given null.
    CContextDescriptor none(static_cast<CGfxPage*>(nullptr), nullptr);
    EXPECT_FALSE(none.FromPage(nullptr, nullptr));
    EXPECT_FALSE(none.FromImage(nullptr, nullptr));
}

TEST(ContextTest, ImageViewUsesPackedRows)
{
    CImage image(3, 2, 24, 0, 0);
    CContextDescriptor c(&image, nullptr);
    EXPECT_EQ(c.Depth(), 24u);
    // The image view's pitch is width times bytes per pixel, 3 * 3 = 9, with no row padding.
    EXPECT_EQ(c.Pitch(), 9);
    c.PutPixel(1, 1, 0xABCDEF);
    EXPECT_EQ(image.GetPixel(1, 1), 0xABCDEFu);
}
