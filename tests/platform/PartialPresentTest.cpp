// Tests of partial presentation: the changed bands of two frames and the nearest-neighbour block scaler.
#include "platform/PageDiff.h"
#include "platform/Scaling.h"

#include "ParamName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 16 x 12 page of 16-bit pixels, all zero.
struct Frame {
    static constexpr int32_t kW = 16, kH = 12, kPitch = 40; // pitch wider than the row
    std::vector<uint8_t> bytes = std::vector<uint8_t>(static_cast<size_t>(kPitch) * kH, 0);
    void Set(int32_t x, int32_t y, uint16_t v) { std::memcpy(&bytes[static_cast<size_t>(y) * kPitch + 2 * x], &v, 2); }
};

TEST(ChangedBands, EqualFramesHaveNone)
{
    Frame a, b;
    b.bytes[Frame::kW * 2 + 1] = 0x55; // beyond the row's pixels, in the pitch's padding
    EXPECT_TRUE(ChangedBands(a.bytes.data(), b.bytes.data(), Frame::kW, Frame::kH, Frame::kPitch, 16).empty());
}

TEST(ChangedBands, NearRowsMergeAndColumnsSpanEveryChange)
{
    Frame a, b;
    b.Set(3, 1, 7);
    b.Set(9, 4, 7); // 2 unchanged rows after row 1: same band
    b.Set(15, 11, 7); // 6 rows further: a band of its own
    const std::vector<PageBand> bands
        = ChangedBands(a.bytes.data(), b.bytes.data(), Frame::kW, Frame::kH, Frame::kPitch, 16, 4);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0], (PageBand { 3, 1, 10, 5 }));
    EXPECT_EQ(bands[1], (PageBand { 15, 11, 16, 12 }));
}

TEST(ChangedBands, ChangeInTheHighByteOfAPixelCountsThatPixel)
{
    Frame a, b;
    b.bytes[2 * 5 + 1] = 0x80; // pixel 5 of row 0, its second byte
    const std::vector<PageBand> bands
        = ChangedBands(a.bytes.data(), b.bytes.data(), Frame::kW, Frame::kH, Frame::kPitch, 16);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0], (PageBand { 5, 0, 6, 1 }));
}

TEST(ChangedBands, PixelsNarrowerThanAByteChangeWholeRows)
{
    std::vector<uint8_t> a(4 * 3, 0), b = a;
    b[4 * 2 + 1] = 0x10; // 4 bits per pixel, row 2
    const std::vector<PageBand> bands = ChangedBands(a.data(), b.data(), 8, 3, 4, 4);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0], (PageBand { 0, 2, 8, 3 }));
}

struct SpanCase {
    int32_t p0, p1, page, output, o0, o1;
};

class OutputSpanTest : public ::testing::TestWithParam<SpanCase> { };

TEST_P(OutputSpanTest, CoversExactlyTheOutputPixelsShowingThePagePixels)
{
    const SpanCase c = GetParam();
    int32_t o0 = -1, o1 = -1;
    OutputSpan(c.p0, c.p1, c.page, c.output, &o0, &o1);
    EXPECT_EQ(o0, c.o0);
    EXPECT_EQ(o1, c.o1);
    // Every output pixel inside shows a page pixel inside, the ones just outside do not.
    for (int32_t o = o0; o < o1; ++o) {
        const int32_t p = static_cast<int32_t>(static_cast<int64_t>(o) * c.page / c.output);
        EXPECT_TRUE(p >= c.p0 && p < c.p1) << o;
    }
    if (o0 > 0) {
        EXPECT_LT(static_cast<int64_t>(o0 - 1) * c.page / c.output, c.p0);
    }
    if (o1 < c.output) {
        EXPECT_GE(static_cast<int64_t>(o1) * c.page / c.output, c.p1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OutputSpanTest,
    ::testing::Values(SpanCase { 0, 640, 640, 1280, 0, 1280 }, SpanCase { 3, 4, 640, 1280, 6, 8 },
        SpanCase { 5, 9, 480, 1440, 15, 27 }, SpanCase { 1, 2, 640, 1000, 2, 4 }, SpanCase { 0, 1, 640, 320, 0, 1 },
        SpanCase { 1, 2, 640, 320, 1, 1 }),
    [](const testing::TestParamInfo<SpanCase>& info) {
        const SpanCase& c = info.param;
        return "Pixels" + testname::Number(c.p0) + "To" + testname::Number(c.p1) + "Of" + testname::Number(c.page)
            + "On" + testname::Number(c.output);
    });

TEST(ScaleBlock, DrawsOnlyTheBlockTwiceAsLargeAndReportsItsRectangle)
{
    // A 4 x 3 page shown at 2x from (1, 1) in a 10 x 8 output; block = page pixels (1, 1)..(3, 2).
    constexpr int32_t kOw = 10, kOh = 8;
    std::vector<uint32_t> out(static_cast<size_t>(kOw) * kOh, 0xDEAD);
    const uint32_t block[] = { 0x11, 0x12, 0x21, 0x22 };
    const ScaleRect shown = ScaleBlock(
        block, 2, 1, 1, 3, 3, 4, 3, ScaleRect { 1, 1, 8, 6 }, reinterpret_cast<uint8_t*>(out.data()), kOw * 4);
    EXPECT_EQ(shown.x, 3);
    EXPECT_EQ(shown.y, 3);
    EXPECT_EQ(shown.w, 4);
    EXPECT_EQ(shown.h, 4);
    for (int32_t y = 0; y < kOh; ++y)
        for (int32_t x = 0; x < kOw; ++x) {
            uint32_t want = 0xDEAD;
            if (x >= 3 && x < 7 && y >= 3 && y < 7)
                want = block[((y - 3) / 2) * 2 + (x - 3) / 2];
            EXPECT_EQ(out[static_cast<size_t>(y) * kOw + x], want) << x << "," << y;
        }
}

} // namespace
