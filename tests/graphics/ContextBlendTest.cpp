// Tests of the context's blends: translucent fills, constant-alpha and keyed copies, mask blends.
#include "base/Debug.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/ContextRoutines.h"
#include "graphics/PixelReference.h"
#include "graphics/RowKernels.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The same seed and mask always give the same pixels, so two surfaces can start identical and be
// compared after fast and reference routines run. The mask keeps values inside the format's bits.
void FillRandom(CContextDescriptor& c, uint32_t seed, uint32_t mask)
{
    std::mt19937 rng(seed);
    for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x)
            c.PutDirectPixel(x, y, rng() & mask);
}

// Compares only over a's width and height, so b must be at least as large.
bool SamePixels(const CContextDescriptor& a, const CContextDescriptor& b)
{
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.GetDirectPixel(x, y) != b.GetDirectPixel(x, y))
                return false;
    return true;
}

// Pairs a pixel format with the mask of the bits a pixel of that format may use.
struct Fmt {
    uint32_t format;
    uint32_t mask;
};
constexpr Fmt k555 { PF_RGB555, 0x7FFF }, k565 { PF_RGB565, 0xFFFF }, k24 { PF_BGR24, 0xFFFFFF },
    k32 { PF_XRGB32, 0xFFFFFFFF };

// Gives parameterised tests readable names; an unknown format falls back to its number.
std::string FmtName(const Fmt& f)
{
    switch (f.format) {
    case PF_RGB555:
        return "RGB555";
    case PF_RGB565:
        return "RGB565";
    case PF_BGR24:
        return "BGR24";
    case PF_XRGB32:
        return "XRGB32";
    }
    return "Format" + std::to_string(f.format);
}

// Lets the test framework print an Fmt in failure messages instead of raw bytes.
void PrintTo(const Fmt& f, std::ostream* os)
{
    *os << FmtName(f) << ", mask " << testname::Hex(f.mask);
}

// Turns the wide kernels on or off for one test and back on afterwards.
struct KernelWidth {
    explicit KernelWidth(bool wide) { rowk::UseWideKernels(wide); }
    // Always restores wide kernels, whatever the test chose, so a narrow run does not leak into
    // later tests.
    ~KernelWidth() { rowk::UseWideKernels(true); }
};

} // namespace

TEST(FillAreaAlphaTest, DarkensWhite565ToDocumentedValue)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(2, 2, PF_RGB565));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            c.PutDirectPixel(x, y, 0xFFFF);
    // Alpha weights the fill color, so white over black keeps 191/255 of each channel: red 31 ×
    // 191 / 255 = 23, green 63 × 191 / 255 = 47, blue 23, which packs to 0xBDF7.
    c.FillAreaAlpha(0, 0, 2, 2, 0x000000, 64);
    EXPECT_EQ(c.GetDirectPixel(1, 1), 0xBDF7u);
}

TEST(FillAreaAlphaTest, DeepDepthsHaveNoFill)
{
    // 24- and 32-bit formats have no FillAlpha routine in the routine table, so the fill must
    // leave every pixel exactly as it was.
    for (Fmt f : { k24, k32 }) {
        CContextDescriptor c;
        ASSERT_TRUE(c.Create(4, 4, f.format));
        FillRandom(c, 1, f.mask);
        CContextDescriptor ref;
        ASSERT_TRUE(ref.Create(4, 4, f.format));
        FillRandom(ref, 1, f.mask);
        c.FillAreaAlpha(0, 0, 4, 4, 0xFFFFFF, 128);
        EXPECT_TRUE(SamePixels(c, ref));
    }
}

// The vectorised fill equals the per-pixel formula for every alpha, over every alignment and
// tail length, on every channel value.
class KernelWidthTest : public testing::TestWithParam<bool> { };

TEST_P(KernelWidthTest, FastFillMatchesReferenceForEveryAlpha)
{
    KernelWidth width(GetParam());
    for (Fmt f : { k555, k565 }) {
        CContextDescriptor fast, ref;
        ASSERT_TRUE(fast.Create(37, 4, f.format));
        ASSERT_TRUE(ref.Create(37, 4, f.format));
        for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
            // Reseeding with alpha makes fast and ref start identical for each alpha.
            FillRandom(fast, alpha, f.mask);
            FillRandom(ref, alpha, f.mask);
            // Multiplying by a large odd constant spreads colors over the 24-bit range across the
            // 256 alphas.
            const uint32_t color = (alpha * 2654435761u) & 0xFFFFFF;
            // Starting at alpha % 5 moves the start through five alignments. Width 37 then runs
            // past the right edge and is clipped to 37 − start, the width given to the reference,
            // which also varies the tail length.
            fast.FillAreaAlpha(alpha % 5, 0, 37, 4, color, alpha);
            pixelref::FillAlpha(ref, alpha % 5, 0, 37 - alpha % 5, 4, ref.ColorToNative(color), alpha);
            ASSERT_TRUE(SamePixels(fast, ref)) << "format " << f.format << " alpha " << alpha;
        }
    }
}

TEST(FillAreaAlphaTest, RowKernelCoversEveryPixelValue)
{
    // Two bytes per entry, one entry for each possible 16-bit pixel, stored low byte first.
    std::vector<uint8_t> row(2 * 65536);
    for (uint32_t alpha : { 1u, 64u, 128u, 200u, 255u })
        for (uint32_t color : { 0x0000u, 0x7FFFu, 0x1234u }) {
            for (uint32_t v = 0; v < 65536; ++v) {
                row[2 * v] = static_cast<uint8_t>(v);
                row[2 * v + 1] = static_cast<uint8_t>(v >> 8);
            }
            rowk::FillAlphaRow565(row.data(), 65536, color, alpha);
            for (uint32_t v = 0; v < 65536; ++v)
                ASSERT_EQ(row[2 * v] | row[2 * v + 1] << 8, pixelref::Blend(16, v, color, alpha)) << v;
        }
}

TEST(FillAreaAlphaTest, ClipsToClipRectangle)
{
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(10, 10, PF_RGB555));
    // The expectation shows the clip bounds are inclusive: x 2 to 5 and y 3 to 6.
    c.SetClipRect(2, 3, 5, 6);
    // The oversized fill is cut to the clip rectangle; alpha 255 white gives full 555 white,
    // 0x7FFF, there.
    c.FillAreaAlpha(-50, -50, 200, 200, 0xFFFFFF, 255);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(c.GetDirectPixel(x, y), (x >= 2 && x <= 5 && y >= 3 && y <= 6) ? 0x7FFFu : 0u);
}

class AreaAlphaTest : public testing::TestWithParam<Fmt> { };

TEST_P(AreaAlphaTest, ConstantAlphaCopyMatchesReference)
{
    const Fmt f = GetParam();
    CContextDescriptor src, fast, ref;
    ASSERT_TRUE(src.Create(16, 8, f.format));
    ASSERT_TRUE(fast.Create(16, 8, f.format));
    ASSERT_TRUE(ref.Create(16, 8, f.format));
    for (uint32_t alpha : { 0u, 1u, 64u, 160u, 255u }) {
        FillRandom(src, 10 + alpha, f.mask);
        FillRandom(fast, 20 + alpha, f.mask);
        FillRandom(ref, 20 + alpha, f.mask);
        // Width 10 from x −2 is clipped to source columns 0 to 7, and the destination moves right
        // by the same 2, to 7. Height 10 from row 1 leaves 7 rows of the 8-row source, matching
        // the reference rectangle.
        src.CopyAreaAlpha(-2, 1, 10, 10, 5, 0, alpha, &fast);
        pixelref::CopyRectAlpha(src, 0, 1, 8, 7, 7, 0, alpha, ref);
        ASSERT_TRUE(SamePixels(fast, ref)) << "alpha " << alpha;
    }
}

TEST_P(AreaAlphaTest, KeyedCopySkipsKeyAndBlendsRest)
{
    const Fmt f = GetParam();
    CContextDescriptor src, fast, ref;
    ASSERT_TRUE(src.Create(12, 6, f.format));
    ASSERT_TRUE(fast.Create(12, 6, f.format));
    ASSERT_TRUE(ref.Create(12, 6, f.format));
    // The key is a 24-bit RGB color; the reference gets it converted to the source's native form.
    const uint32_t key = 0xFF00FF;
    for (uint32_t alpha : { 1u, 160u, 255u }) {
        FillRandom(src, 30 + alpha, f.mask);
        for (int x = 0; x < 12; x += 3)
            src.PutPixel(x, x % 6, key);
        FillRandom(fast, 40 + alpha, f.mask);
        FillRandom(ref, 40 + alpha, f.mask);
        src.CopyAreaKeyAlpha(0, 0, 12, 6, 0, 0, alpha, key, &fast);
        pixelref::CopyRectKeyAlpha(src, 0, 0, 12, 6, 0, 0, alpha, src.ColorToNative(key), ref);
        ASSERT_TRUE(SamePixels(fast, ref)) << "alpha " << alpha;
    }
}

// Runs both AreaAlphaTest cases once for each of the four depths, named by FmtName.
INSTANTIATE_TEST_SUITE_P(Depths, AreaAlphaTest, testing::Values(k555, k565, k24, k32),
    [](const testing::TestParamInfo<Fmt>& info) { return FmtName(info.param); });

TEST(AreaAlphaTest, KeyedCopySkips565Magenta)
{
    CContextDescriptor src, dst;
    ASSERT_TRUE(src.Create(2, 1, PF_RGB565));
    ASSERT_TRUE(dst.Create(2, 1, PF_RGB565));
    // 0xF81F is 0xFF00FF packed to 565, red and blue at 31 and green 0, so it matches the key.
    src.PutDirectPixel(0, 0, 0xF81F);
    src.PutDirectPixel(1, 0, 0xFFFF);
    dst.PutDirectPixel(0, 0, 0x1234);
    // At alpha 255 the non-key pixel is copied unchanged, while the keyed pixel leaves the
    // destination's 0x1234 in place.
    src.CopyAreaKeyAlpha(0, 0, 2, 1, 0, 0, 255, 0xFF00FF, &dst);
    EXPECT_EQ(dst.GetDirectPixel(0, 0), 0x1234u);
    EXPECT_EQ(dst.GetDirectPixel(1, 0), 0xFFFFu);
}

TEST(AreaAlphaTest, SlowPathAtFullAndZeroAlpha)
{
    CContextDescriptor src, a, b;
    ASSERT_TRUE(src.Create(8, 8, PF_INDEX8));
    ASSERT_TRUE(a.Create(8, 8, PF_INDEX8));
    ASSERT_TRUE(b.Create(8, 8, PF_INDEX8));
    FillRandom(src, 1, 0xFF);
    FillRandom(a, 2, 0xFF);
    FillRandom(b, 2, 0xFF);
    src.CopyAreaAlpha(1, 1, 5, 5, 2, 2, 255, &a);
    // An 8-bit indexed source takes the slow path; at alpha 255 it must equal a plain copy.
    src.CopyArea(1, 1, 5, 5, 2, 2, &b);
    EXPECT_TRUE(SamePixels(a, b));
    CContextDescriptor c;
    ASSERT_TRUE(c.Create(8, 8, PF_INDEX8));
    FillRandom(c, 2, 0xFF);
    // b is refilled because the CopyArea above changed it; alpha 0 must leave c as filled.
    FillRandom(b, 2, 0xFF);
    src.CopyAreaAlpha(0, 0, 8, 8, 0, 0, 0, &c);
    EXPECT_TRUE(SamePixels(c, b));
}

TEST(AreaAlphaTest, SlowPathBlendsThroughThePalette)
{
    CContextDescriptor src, dst;
    ASSERT_TRUE(src.Create(1, 1, PF_INDEX8));
    ASSERT_TRUE(dst.Create(1, 1, PF_INDEX8));
    for (CContextDescriptor* c : { &src, &dst }) {
        c->Palette()->SetColor(1, 200, 200, 200);
        c->Palette()->SetColor(2, 100, 100, 100);
    }
    src.PutDirectPixel(0, 0, 1);
    dst.PutDirectPixel(0, 0, 0);
    src.CopyAreaAlpha(0, 0, 1, 1, 0, 0, 128, &dst); // (200 x 128 + 0) / 255 = 100
    // The blended gray is matched back to a palette index, and entry 2 holds exactly 100, 100,
    // 100.
    EXPECT_EQ(dst.GetDirectPixel(0, 0), 2u);
}

TEST(AreaAlphaTest, DepthMismatchMessages)
{
    CContextDescriptor a, b, c;
    ASSERT_TRUE(a.Create(2, 2, PF_RGB555));
    ASSERT_TRUE(b.Create(2, 2, PF_RGB565));
    ASSERT_TRUE(c.Create(2, 2, PF_INDEX8));
    DebugCapture cap;
    // Each message names the source depth first and the destination depth second; mismatched
    // depths are reported, not blended.
    a.CopyAreaAlpha(0, 0, 2, 2, 0, 0, 10, &b);
    EXPECT_TRUE(cap.Contains("CContextDescriptor::_CopyAreaAlpha555 depth not matching 15 != 16"));
    b.CopyAreaAlpha(0, 0, 2, 2, 0, 0, 10, &a);
    EXPECT_TRUE(cap.Contains("CContextDescriptor::_CopyAreaAlpha565 depth not matching 16 != 15"));
    c.CopyAreaAlpha(0, 0, 2, 2, 0, 0, 10, &a);
    EXPECT_TRUE(cap.Contains("CContextDescriptor::_CopyAreaAlphaSlow depth not matching 8 != 15"));
}

TEST(RoutineTableTest, SlotsFollowTheDepth)
{
    struct Row {
        uint32_t format;
        bool copyPixel, blend, scaledMask, keyAlpha, fillAlpha, keyed;
    };
    // Which optional routine slots each format fills; the five slots checked below must be present
    // for every format.
    const Row rows[] = {
        { PF_INDEX1, false, false, false, false, false, false },
        { PF_INDEX4, false, false, false, false, false, true },
        { PF_INDEX8, true, false, false, false, false, true },
        { PF_RGB555, true, true, true, true, true, true },
        { PF_RGB565, true, true, false, true, true, true },
        { PF_BGR24, true, true, true, true, false, true },
        { PF_XRGB32, true, true, true, true, false, true },
    };
    for (const Row& r : rows) {
        CContextDescriptor c;
        ASSERT_TRUE(c.Create(2, 2, r.format));
        const ContextRoutines& t = c.Routines();
        EXPECT_TRUE(t.PutRaw && t.FillSpan && t.GetRgb && t.CopySpan && t.AreaAlpha) << r.format;
        EXPECT_EQ(t.CopyPixel != nullptr, r.copyPixel) << r.format;
        EXPECT_EQ(t.BlendPixel != nullptr, r.blend) << r.format;
        EXPECT_EQ(t.ScaledAlphaMask != nullptr, r.scaledMask) << r.format;
        EXPECT_EQ(t.SpanKeyAlpha != nullptr, r.keyAlpha) << r.format;
        EXPECT_EQ(t.FillAlpha != nullptr, r.fillAlpha) << r.format;
        EXPECT_EQ(t.CopySpanKeyed != nullptr, r.keyed) << r.format;
    }
}

TEST(RoutineTableTest, MaskAndKeyedRoutines)
{
    CContextDescriptor src, dst, mask;
    ASSERT_TRUE(src.Create(4, 1, PF_BGR24));
    ASSERT_TRUE(dst.Create(4, 1, PF_BGR24));
    ASSERT_TRUE(mask.Create(4, 1, PF_ALPHA8));
    for (int x = 0; x < 4; ++x) {
        src.PutDirectPixel(x, 0, 0xC8C8C8);
        dst.PutDirectPixel(x, 0, 0x000000);
    }
    mask.PutDirectPixel(0, 0, 0);
    mask.PutDirectPixel(1, 0, 255);
    mask.PutDirectPixel(2, 0, 128);
    mask.PutDirectPixel(3, 0, 1);
    // Global alpha is 255, so each pixel's weight is its mask value alone, against a black
    // destination.
    src.Routines().SpanAlphaMask(src, 0, 0, 4, 1, 0, 0, 255, mask, dst);
    EXPECT_EQ(dst.GetDirectPixel(0, 0), 0u);
    EXPECT_EQ(dst.GetDirectPixel(1, 0), 0xC8C8C8u);
    EXPECT_EQ(dst.GetDirectPixel(2, 0), 0x646464u); // 200 x 128 / 255 = 100
    EXPECT_EQ(dst.GetDirectPixel(3, 0), 0u); // 200 x 1 / 255 = 0

    CContextDescriptor s8, d8;
    ASSERT_TRUE(s8.Create(4, 1, PF_INDEX8));
    ASSERT_TRUE(d8.Create(4, 1, PF_INDEX8));
    for (int x = 0; x < 4; ++x) {
        s8.PutDirectPixel(x, 0, x == 2 ? 9 : 5);
        d8.PutDirectPixel(x, 0, 1);
    }
    // Source pixels equal to key 9 are skipped, so x 2 keeps its 1 while x 1 takes the source's 5.
    s8.Routines().CopySpanKeyed(s8, 0, 0, 4, 0, 0, 9, d8);
    EXPECT_EQ(d8.GetDirectPixel(1, 0), 5u);
    EXPECT_EQ(d8.GetDirectPixel(2, 0), 1u);

    uint8_t px[3] = { 10, 20, 30 };
    const uint8_t other[3] = { 1, 2, 3 };
    // A zero mask leaves the pixel untouched; with mask 7 the third byte takes the other pixel's
    // value.
    src.Routines().CopyPixelMasked(px, other, 0);
    EXPECT_EQ(px[0], 10);
    src.Routines().CopyPixelMasked(px, other, 7);
    EXPECT_EQ(px[2], 3);
}

TEST(RoutineTableTest, ScaledAlphaMaskBlendsOnThirtyTwoSteps)
{
    CContextDescriptor src, dst, mask;
    ASSERT_TRUE(src.Create(2, 2, PF_RGB555));
    ASSERT_TRUE(dst.Create(4, 4, PF_RGB555));
    ASSERT_TRUE(mask.Create(2, 2, PF_ALPHA8));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            src.PutDirectPixel(x, y, 0x7FFF);
            mask.PutDirectPixel(x, y, 255);
        }
    // The 2x2 source is scaled over the 4x4 destination; white at weight 16 of 32 over black gives
    // 31 × 16 / 32 = 15 per channel.
    src.Routines().ScaledAlphaMask(src, 2, 2, 0, 0, 4, 4, 16, mask, dst); // weight 16 of 32
    EXPECT_EQ(dst.GetDirectPixel(3, 3), (15u << 10) | (15u << 5) | 15u);
    CContextDescriptor wrong;
    ASSERT_TRUE(wrong.Create(3, 3, PF_ALPHA8));
    // Recreating dst clears it to zero, so the mismatched mask must leave it unchanged.
    ASSERT_TRUE(dst.Create(4, 4, PF_RGB555));
    src.Routines().ScaledAlphaMask(src, 2, 2, 0, 0, 4, 4, 16, wrong, dst); // mask of another size
    EXPECT_EQ(dst.GetDirectPixel(0, 0), 0u);
}

TEST_P(KernelWidthTest, AlphaMapRowsMatchReference)
{
    KernelWidth width(GetParam());
    std::mt19937 rng(11);
    for (uint32_t depth : { 15u, 16u, 24u, 32u }) {
        // 15- and 16-bit pixels take 2 bytes; 24 and 32 bits take 3 and 4.
        const uint32_t bpp = depth <= 16 ? 2 : depth / 8;
        // Lengths around 8 and a long run test both the vector body and every tail length.
        for (int32_t n : { 1, 7, 8, 9, 37, 256 }) {
            std::vector<uint8_t> alpha(static_cast<size_t>(n)), row(static_cast<size_t>(n) * bpp);
            for (auto& a : alpha)
                a = static_cast<uint8_t>(rng());
            for (auto& b : row)
                b = static_cast<uint8_t>(rng());
            // Clearing the top bit of each high byte keeps 555 inputs valid.
            if (depth == 15)
                for (int32_t i = 0; i < n; ++i)
                    row[2 * i + 1] &= 0x7F;
            const uint32_t color = rng() & (depth == 15 ? 0x7FFF : depth == 16 ? 0xFFFF : 0xFFFFFF);
            std::vector<uint8_t> fast = row;
            if (depth == 15)
                rowk::AlphaMapRow555(fast.data(), alpha.data(), n, color);
            else if (depth == 16)
                rowk::AlphaMapRow565(fast.data(), alpha.data(), n, color);
            else
                rowk::AlphaMapRowBytes(fast.data(), alpha.data(), n, color, bpp);
            for (int32_t i = 0; i < n; ++i) {
                uint32_t d = 0, got = 0;
                for (uint32_t k = 0; k < bpp; ++k) {
                    // Pixels are reassembled low byte first, both before and after the kernel.
                    d |= static_cast<uint32_t>(row[i * bpp + k]) << (8 * k);
                    got |= static_cast<uint32_t>(fast[i * bpp + k]) << (8 * k);
                }
                ASSERT_EQ(got, pixelref::AlphaMapPixel(depth, d, color, alpha[static_cast<size_t>(i)]))
                    << depth << " n " << n << " i " << i;
            }
        }
    }
}

// Every KernelWidthTest case runs once with wide kernels and once without.
INSTANTIATE_TEST_SUITE_P(WideAndNarrow, KernelWidthTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Wide" : "Narrow"); });
