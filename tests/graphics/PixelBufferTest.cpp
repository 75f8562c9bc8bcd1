// Tests of CPixelBuffer: formats, allocation, attachment and in-place conversion.
#include "graphics/PixelBuffer.h"
#include "base/Debug.h"
#include "graphics/ContextDescriptor.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

// Expected results for one format code: bits per pixel, bytes needed for a row of 9 pixels, and
// palette entries after Create.
struct FormatCase {
    uint32_t format;
    uint32_t depth;
    int32_t minRowFor9; // minimum row length of a 9-pixel row
    uint32_t paletteEntries;
};

// A format code as its name; codes outside the table as "Format" and the number.
static std::string FormatName(uint32_t format)
{
    // Indexed by format code; null slots and codes past the end fall through to the numeric name,
    // so 10 becomes "Format10".
    static const char* const kNames[] = { nullptr, "Index8", "ARGB1555", "RGB555", "RGB565", "BGR24", "XRGB32",
        "ARGB32", "Alpha8", "ARGB4444", nullptr, "Index4", "Index1", "Index2" };
    if (format < std::size(kNames) && kNames[format] != nullptr)
        return kNames[format];
    return "Format" + std::to_string(format);
}

void PrintTo(const FormatCase& f, std::ostream* os)
{
    *os << FormatName(f.format) << " (" << f.format << ") -> depth " << f.depth << ", 9 pixels in " << f.minRowFor9
        << " bytes, " << f.paletteEntries << " palette entries";
}

class FormatTest : public testing::TestWithParam<FormatCase> { };

TEST_P(FormatTest, DepthRowLengthAndPalette)
{
    const FormatCase& f = GetParam();
    EXPECT_EQ(CPixelBuffer::FormatDepth(f.format), f.depth);
    EXPECT_EQ(CPixelBuffer::FormatMinRowBytes(f.format, 9), f.minRowFor9);
    CPixelBuffer b;
    ASSERT_TRUE(b.Create(9, 3, f.format));
    EXPECT_TRUE(b.OwnsData());
    // Create uses the minimum row length as the pitch, with no padding: 9 pixels of Index2 are 18
    // bits, so 3 bytes.
    EXPECT_EQ(b.Pitch(), f.minRowFor9);
    // Only the indexed formats get a palette, with 2 to the power of the depth entries: 256, 16, 4
    // and 2.
    EXPECT_EQ(b.Palette() ? b.Palette()->Count() : 0u, f.paletteEntries);
}

// Code 10 has no name, depth 0 and row length 0, yet Create still succeeds for it.
INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
    testing::Values(FormatCase { 1, 8, 9, 256 }, FormatCase { 2, 16, 18, 0 }, FormatCase { 3, 15, 18, 0 },
        FormatCase { 4, 16, 18, 0 }, FormatCase { 5, 24, 27, 0 }, FormatCase { 6, 32, 36, 0 },
        FormatCase { 7, 32, 36, 0 }, FormatCase { 8, 8, 9, 0 }, FormatCase { 9, 16, 18, 0 },
        FormatCase { 11, 4, 5, 16 }, FormatCase { 12, 1, 2, 2 }, FormatCase { 13, 2, 3, 4 },
        FormatCase { 10, 0, 0, 0 }),
    [](const testing::TestParamInfo<FormatCase>& info) { return FormatName(info.param.format); });

TEST(PixelBufferTest, AttachViewsWithoutOwning)
{
    uint8_t memory[64] = {};
    CPixelBuffer b;
    // With pitch 0 Attach derives the pitch from the format, so 4 pixels of 2 bytes give 8; an
    // explicit pitch of 16 is kept as given.
    b.Attach(4, 4, 0, PF_RGB565, memory);
    EXPECT_EQ(b.Pitch(), 8);
    EXPECT_FALSE(b.OwnsData());
    EXPECT_FALSE(b.ConvertTo(PF_XRGB32)); // not owned: refused
    b.Attach(4, 4, 16, PF_RGB565, memory);
    EXPECT_EQ(b.Pitch(), 16);
}

TEST(PixelBufferTest, UnsupportedPairIsRefusedAndKeepsPixels)
{
    CPixelBuffer b;
    ASSERT_TRUE(b.Create(2, 2, PF_RGB565));
    b.Data()[0] = 0x34;
    DebugCapture cap;
    EXPECT_FALSE(b.ConvertTo(PF_RGB555)); // 4 -> 3 is not among the accepted pairs
    EXPECT_TRUE(cap.Contains("Unsupported Conversion 4 to 3."));
    EXPECT_EQ(b.Format(), uint32_t { PF_RGB565 });
    // A refused conversion leaves both the format and the pixel bytes untouched.
    EXPECT_EQ(b.Data()[0], 0x34);
}

struct ConvertCase {
    uint32_t from, to;
    std::vector<uint8_t> pixel; // one source pixel
    std::vector<uint8_t> expected; // the converted pixel
};

void PrintTo(const ConvertCase& c, std::ostream* os)
{
    *os << FormatName(c.from) << " -> " << FormatName(c.to) << ", bytes {";
    for (uint8_t b : c.pixel)
        *os << " " << testname::Hex(b, 2);
    *os << " } -> {";
    for (uint8_t b : c.expected)
        *os << " " << testname::Hex(b, 2);
    *os << " }";
}

class ConvertToTest : public testing::TestWithParam<ConvertCase> { };

TEST_P(ConvertToTest, OnePixel)
{
    const ConvertCase& c = GetParam();
    CPixelBuffer b;
    ASSERT_TRUE(b.Create(1, 1, c.from));
    // Only one source pixel's bytes are written, and only as many result bytes as expected are
    // compared, so the padding of the 1x1 row is never checked.
    std::copy(c.pixel.begin(), c.pixel.end(), b.Data());
    ASSERT_TRUE(b.ConvertTo(c.to));
    EXPECT_EQ(b.Format(), c.to);
    EXPECT_EQ(std::vector<uint8_t>(b.Data(), b.Data() + c.expected.size()), c.expected);
}

// Multi-byte results are little-endian: 5-5-5 magenta is the word 0x7C1F, stored as 0x1F then
// 0x7C, and 32-bit pixels are stored as blue, green, red, alpha.
INSTANTIATE_TEST_SUITE_P(Pairs, ConvertToTest,
    testing::Values(ConvertCase { 3, 4, { 0xFF, 0x7F }, { 0xFF, 0xFF } }, // white 5-5-5 -> 5-6-5
        ConvertCase { 3, 7, { 0x1F, 0x00 }, { 0xFF, 0, 0, 0xFF } }, // blue, opaque
        ConvertCase { 5, 3, { 0xFF, 0x00, 0xFF }, { 0x1F, 0x7C } }, // magenta bytes B,G,R
        ConvertCase { 6, 8, { 1, 2, 3, 4 }, { 0xFF } }, // no alpha: opaque
        ConvertCase { 7, 8, { 1, 2, 3, 0x40 }, { 0x40 } }, // alpha kept
        ConvertCase { 7, 9, { 0xFF, 0xFF, 0xFF, 0x80 }, { 0xFF, 0x8F } }, // 4-4-4-4
        ConvertCase { 8, 7, { 0x80 }, { 0, 0, 0, 0x80 } }, // alpha map
        ConvertCase { 6, 2, { 0, 0, 0xFF, 0 }, { 0x00, 0xFC } }, // red, opaque bit
        ConvertCase { 12, 5, { 0x80 }, { 0, 0, 0 } }, // index 1 of the black palette
        ConvertCase { 11, 1, { 0xA5 }, { 0x0A } }), // index copied
    [](const testing::TestParamInfo<ConvertCase>& info) {
        return FormatName(info.param.from) + "_To_" + FormatName(info.param.to);
    });

TEST(PixelBufferTest, IndexSourcesReadThroughPalette)
{
    CPixelBuffer b;
    ASSERT_TRUE(b.Create(2, 1, PF_INDEX4));
    b.Palette()->SetColor(3, 10, 20, 30);
    b.Data()[0] = 0x03; // pixel 0 -> index 0, pixel 1 -> index 3
    ASSERT_TRUE(b.ConvertTo(PF_BGR24));
    // Pixel 1 takes bytes 3 to 5 in blue, green, red order, so blue 30 lands at byte 3 and red 10
    // at byte 5; the palette is dropped by the conversion.
    EXPECT_EQ(b.Data()[3], 30);
    EXPECT_EQ(b.Data()[5], 10);
    EXPECT_EQ(b.Palette(), nullptr);
}

TEST(PixelBufferTest, KeyedConversionMakesKeyTransparent)
{
    CPixelBuffer b;
    ASSERT_TRUE(b.Create(2, 1, PF_BGR24));
    const uint8_t px[] = { 0xFF, 0x00, 0xFF, 0x10, 0x20, 0x30 };
    std::copy(px, px + 6, b.Data());
    // The first pixel's bytes FF 00 FF read as 0xFF00FF, which equals the key, so its alpha byte
    // becomes 0; the second pixel stays opaque.
    ASSERT_TRUE(b.ConvertTo(PF_ARGB32, 0, true, 0xFF00FF));
    EXPECT_EQ(b.Data()[3], 0);
    EXPECT_EQ(b.Data()[7], 0xFF);
}

TEST(PixelBufferTest, RectangleConversionStaysInsideAndKeepsSize)
{
    CPixelBuffer b;
    ASSERT_TRUE(b.Create(4, 3, PF_RGB555));
    for (int i = 0; i < 24; ++i)
        b.Data()[i] = static_cast<uint8_t>(i);
    // After the pitch, the keying flag and the key come x, y, width and height: x 3 plus width 2
    // exceeds the 4 columns.
    EXPECT_FALSE(b.ConvertTo(PF_XRGB32, 0, false, 0, 3, 0, 2, 1)); // reaches past the right edge
    // Converts the 2x2 block at (1,1) with a pitch of 20 bytes; the width stays 4 even though only
    // 2 columns come from the source.
    ASSERT_TRUE(b.ConvertTo(PF_XRGB32, 20, false, 0, 1, 1, 2, 2));
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Pitch(), 20);
    // Row 0 of the result is source row 1 from column 1: word 0x0B0A.
    const uint32_t w = 0x0B0A;
    // The source pitch is 8, so row 1, column 1 starts at byte 10, which holds 10 and 11; blue 10
    // of 31 scales to 82. Row 2 starts at byte 18, giving the word 0x1312 and blue 18, which
    // scales to 148.
    EXPECT_EQ(b.Data()[0], ((w & 31) * 255 / 31));
    EXPECT_EQ(b.Data()[20 + 0], ((0x1312 & 31) * 255 / 31));
}

TEST(PixelBufferTest, ContextFollowsConversion)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(2, 2, PF_RGB555));
    ASSERT_TRUE(c.ConvertTo(PF_BGR24));
    // A context descriptor converts its buffer too, and afterwards it reads and writes direct
    // pixels in the new 24-bit layout.
    EXPECT_EQ(c.Depth(), 24u);
    c.PutDirectPixel(1, 1, 0x123456);
    EXPECT_EQ(c.GetDirectPixel(1, 1), 0x123456u);
}
