// Tests of the display pages: geometry, clipping, depth rules, locking, palettes, presenting, primitives.
#include "base/Debug.h"
#include "graphics/FullScreenPage.h"
#include "graphics/Palette.h"
#include "graphics/WindowedPage.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the display: counts Present, EnterFullscreen and LeaveFullscreen calls, keeps the
// last frame and stretch flag, and lets a test make Present fail through ok or EnterFullscreen
// fail through canEnter.
class RecordingPresenter : public PagePresenter {
public:
    bool Present(const PagePixels& p, bool stretch) override
    {
        ++presents;
        last = p;
        lastStretch = stretch;
        // The first pixel byte is read during the call, so a test can check frame content without
        // holding on to p.bits; a null bits pointer records 0.
        firstByte = p.bits ? p.bits[0] : 0;
        return ok;
    }
    bool EnterFullscreen(int32_t, int32_t, int) override
    {
        ++entered;
        return canEnter;
    }
    void LeaveFullscreen() override { ++left; }
    uint32_t DisplayGreenMask() const override { return green; }

    int presents = 0, entered = 0, left = 0;
    bool ok = true, canEnter = true, lastStretch = false;
    // 0x7E0 is the green mask of a 5-6-5 display; a test sets 0x3E0, the 5-5-5 green mask, to get
    // a 15-bit full-screen page.
    uint32_t green = 0x7E0;
    uint8_t firstByte = 0;
    PagePixels last;
};

} // namespace

struct PitchCase {
    int32_t width;
    int depth;
    int32_t pitch;
};

void PrintTo(const PitchCase& c, std::ostream* os)
{
    *os << c.width << " pixels at depth " << c.depth << " -> pitch " << c.pitch;
}

class PitchTest : public testing::TestWithParam<PitchCase> { };

TEST_P(PitchTest, RowsRoundToFourBytes)
{
    // The pitch is width times bits per pixel, rounded up to whole bytes and then to a multiple of
    // four: 641 bytes become 644, 9 one-bit pixels take 2 bytes and become 4, and depth 15 counts
    // as 16 bits, so 3 pixels take 6 bytes and become 8.
    EXPECT_EQ(CGfxPage::PitchFor(GetParam().width, GetParam().depth), GetParam().pitch);
}

INSTANTIATE_TEST_SUITE_P(Widths, PitchTest,
    testing::Values(PitchCase { 641, 8, 644 }, PitchCase { 3, 24, 12 }, PitchCase { 9, 1, 4 }, PitchCase { 33, 1, 8 },
        PitchCase { 9, 4, 8 }, PitchCase { 3, 15, 8 }, PitchCase { 640, 16, 1280 }, PitchCase { 5, 32, 20 }),
    [](const testing::TestParamInfo<PitchCase>& info) {
        // No two cases share a width and depth pair, so these names are unique, as gtest requires.
        return "Width" + std::to_string(info.param.width) + "_Depth" + std::to_string(info.param.depth);
    });

TEST(PageTest, SetClipWholePageOrdersAndClamps)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 640, 480, 32));
    // Left 700 and right 20 are put in order, giving left 20; the right edge 700 and the bottom
    // 500 are then clamped to the last column 639 and the last row 479.
    page.SetClip(700, 10, 20, 500);
    EXPECT_EQ(page.ClipLeft(), 20);
    EXPECT_EQ(page.ClipTop(), 10);
    EXPECT_EQ(page.ClipRight(), 639);
    EXPECT_EQ(page.ClipBottom(), 479);
    // All-negative bounds fall back to the whole page.
    page.SetClip(-1, -1, -1, -1);
    EXPECT_EQ(page.ClipLeft(), 0);
    EXPECT_EQ(page.ClipRight(), 639);
    EXPECT_EQ(page.ClipBottom(), 479);
}

TEST(PageTest, WindowedPageDepthRules)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 10, 10, 16));
    // A 16-bit request on a windowed page is stored as 15 bits, so ToNative packs 5-5-5: red 31
    // shifted by 10 gives 0x7C00, and adding blue 31 gives 0x7C1F.
    EXPECT_EQ(page.Depth(), 15);
    EXPECT_EQ(page.ModeFlags(), PAGE_RGB555);
    EXPECT_EQ(page.ToNative(0xFF00FF), 0x7C1Fu);
    // A zero size is raised to one pixel in each direction instead of failing.
    ASSERT_TRUE(page.Create(nullptr, 0, 0, 8));
    EXPECT_EQ(page.Width(), 1);
    EXPECT_EQ(page.Height(), 1);
    DebugCapture cap;
    EXPECT_FALSE(page.Create(nullptr, 10, 10, 12));
    EXPECT_TRUE(cap.Contains("CWinGPage::Create Unsupported Bit Depth 12."));
}

TEST(PageTest, FullScreenPageTakesDisplayFormat)
{
    RecordingPresenter p565, p555;
    p555.green = 0x3E0;
    FullScreenPage a, b;
    ASSERT_TRUE(a.Create(&p565, 640, 480, 15));
    // The depth follows the presenter's green mask, not the request: 0x7E0 turns a 15-bit request
    // into 16 bits, and 0x3E0 below turns 16 into 15.
    EXPECT_EQ(a.Depth(), 16);
    EXPECT_EQ(a.ModeFlags(), 0xA0000000u);
    ASSERT_TRUE(b.Create(&p555, 640, 480, 16));
    EXPECT_EQ(b.Depth(), 15);
    EXPECT_EQ(b.ModeFlags(), 0xC0000000u);
    FullScreenPage c;
    // Without a presenter the page is still created, with mode flags 0.
    ASSERT_TRUE(c.Create(nullptr, 8, 8, 32));
    EXPECT_EQ(c.ModeFlags(), 0u);
    DebugCapture cap;
    FullScreenPage d;
    EXPECT_FALSE(d.Create(nullptr, 8, 8, 4));
    EXPECT_TRUE(cap.Contains("Fehler: CDirectXPage.Create Unsupported Bit Depth."));
}

TEST(PageTest, FullScreenEntersAndLeavesThroughPresenter)
{
    RecordingPresenter p;
    {
        FullScreenPage page;
        ASSERT_TRUE(page.Create(&p, 32, 16, 32));
        // Create enters full screen exactly once, and the page's destructor at the end of this
        // block leaves it once.
        EXPECT_EQ(p.entered, 1);
        ASSERT_EQ(page.Lock(), 1);
        EXPECT_TRUE(page.IsLocked());
        page.PutPixel(0, 0, 0xAB, 1);
        page.Unlock();
        EXPECT_FALSE(page.IsLocked());
        ASSERT_EQ(page.Present(), 1);
        EXPECT_EQ(p.presents, 1);
        EXPECT_EQ(p.last.width, 32);
        // 32 pixels at 32 bits give a pitch of 128 bytes, and the frame carries the 8-8-8 red
        // mask.
        EXPECT_EQ(p.last.pitch, 128);
        EXPECT_EQ(p.last.redMask, 0xFF0000u);
        EXPECT_EQ(p.firstByte, 0xAB);
        p.ok = false;
        // When the presenter fails, Present returns 0.
        EXPECT_EQ(page.Present(), 0);
    }
    EXPECT_EQ(p.left, 1);
    RecordingPresenter refuse;
    refuse.canEnter = false;
    FullScreenPage page;
    // If the presenter refuses full screen, Create fails.
    EXPECT_FALSE(page.Create(&refuse, 32, 16, 32));
}

TEST(PageTest, AccessBracketReusesExistingLock)
{
    FullScreenPage page;
    ASSERT_TRUE(page.Create(nullptr, 8, 8, 16));
    // With no lock held, BeginAccess takes one and reports state 2, and EndAccess releases it;
    // with a lock already held it reports 1, and EndAccess leaves that lock in place.
    page.BeginAccess();
    EXPECT_EQ(page.AccessState(), 2);
    EXPECT_TRUE(page.IsLocked());
    page.EndAccess();
    EXPECT_FALSE(page.IsLocked());
    page.Lock();
    page.BeginAccess();
    EXPECT_EQ(page.AccessState(), 1);
    page.EndAccess();
    EXPECT_TRUE(page.IsLocked());
}

TEST(PageTest, PalettesPerPageKind)
{
    CPalette pal;
    pal.SetColor(1, 10, 20, 30);
    pal.SetColor(200, 1, 2, 3);
    WindowedPage windowed;
    ASSERT_TRUE(windowed.Create(nullptr, 4, 4, 4));
    windowed.SetPalette(pal);
    CPalette back;
    windowed.GetPalette(back);
    EXPECT_EQ(back.GetBlue(1), 30);
    EXPECT_EQ(back.GetRed(200), 0); // only 16 entries at depth 4
    RecordingPresenter p;
    WindowedPage windowed8;
    ASSERT_TRUE(windowed8.Create(&p, 4, 4, 8));
    windowed8.SetPalette(pal);
    windowed8.Paint(true);
    EXPECT_TRUE(p.lastStretch);
    // The 8-bit paint hands over all 256 entries as consecutive red, green and blue bytes, so the
    // blue of index 200 sits at 200*3+2.
    ASSERT_EQ(p.last.paletteCount, 256u);
    EXPECT_EQ(p.last.palette[200 * 3 + 2], 3);

    FullScreenPage fullScreen;
    ASSERT_TRUE(fullScreen.Create(nullptr, 4, 4, 8));
    CPalette initial;
    fullScreen.GetPalette(initial);
    // A new 8-bit full-screen page starts with a grey ramp: entry n holds n in each channel, here
    // 77.
    EXPECT_EQ(initial.GetRed(77), 77);
    EXPECT_EQ(initial.GetBlue(77), 77);
    fullScreen.SetPalette(pal);
    fullScreen.GetPalette(back);
    EXPECT_EQ(back.GetGreen(1), 20);
}

TEST(PageTest, PaintUsesGivenWindowWhenAsked)
{
    RecordingPresenter own, other;
    WindowedPage page;
    ASSERT_TRUE(page.Create(&own, 4, 4, 32));
    EXPECT_EQ(page.GetWindow(), &own);
    // When its third argument is given, Paint goes to that presenter instead of the page's own;
    // Present afterwards still uses the page's own presenter.
    EXPECT_EQ(page.Paint(false, true, &other), 1);
    EXPECT_EQ(other.presents, 1);
    EXPECT_EQ(own.presents, 0);
    EXPECT_EQ(page.Present(), 1);
    EXPECT_EQ(own.presents, 1);
}

TEST(PageTest, PrimitivesClipAndUseOrigin)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 10, 10, 8));
    page.SetClip(1, 1, 8, 8);
    page.SetOrigin(2, 3);
    // With the origin added, x -100..100 becomes -98..102, and the clip 1..8 cuts both axes, so
    // only columns 1..8 of rows 1..3 change.
    page.FillRect(-100, -100, 100, 0, 7); // rows -97..3 with origin: only page rows 1..3
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(page.Bits()[y * page.Pitch() + x], (y >= 1 && y <= 3 && x >= 1 && x <= 8) ? 7 : 0)
                << x << "," << y;
    page.PutPixel(0, 0, 9, 1); // absolute, outside the clip
    EXPECT_EQ(page.Bits()[0], 0);
    page.Rect(0, 2, 3, 4, 5); // page (2,5)-(5,7)
    EXPECT_EQ(page.Bits()[5 * page.Pitch() + 2], 5);
    EXPECT_EQ(page.Bits()[7 * page.Pitch() + 5], 5);
    // Rect draws only the outline, so the inner pixel (3,6) stays 0.
    EXPECT_EQ(page.Bits()[6 * page.Pitch() + 3], 0);
}

TEST(PageTest, PackedPageLinesAreExact)
{
    for (int depth : { 1, 4 }) {
        WindowedPage page;
        ASSERT_TRUE(page.Create(nullptr, 20, 2, depth));
        // HLine covers both ends, columns 3 and 13 included.
        page.HLine(3, 13, 0, 1, 1);
        for (int x = 0; x < 20; ++x) {
            const uint8_t* row = page.Bits();
            // Depth 1 keeps the leftmost pixel in the top bit of each byte; depth 4 keeps even
            // pixels in the high nibble and odd pixels in the low one.
            const int v
                = depth == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : ((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4);
            EXPECT_EQ(v, (x >= 3 && x <= 13) ? 1 : 0) << depth << " " << x;
        }
    }
}

TEST(PageTest, DiagonalLineVisitsOnePixelPerColumn)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 8, 8, 32));
    // A line from (0,0) to (7,3) is longer in x, so it sets one pixel in each of the 8 columns and
    // ends on (7,3), whose first byte is at 3*pitch+7*4.
    page.Line(0, 0, 7, 3, 1, 1);
    int n = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            n += page.Bits()[y * page.Pitch() + 4 * x];
    // Each set pixel adds 1 through its first byte only, so the sum counts the pixels.
    EXPECT_EQ(n, 8);
    EXPECT_EQ(page.Bits()[3 * page.Pitch() + 28], 1);
}
