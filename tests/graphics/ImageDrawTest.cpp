// Tests of CImage::PutImage: clipping, conversion on first draw, every flag, compressed and alpha paths.
#include "../support/ScratchDir.h"
#include "base/Debug.h"
#include "graphics/FullScreenPage.h"
#include "graphics/Image.h"
#include "graphics/WindowedPage.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace {

uint32_t PagePixel(const CGfxPage& page, int x, int y)
{
    const uint8_t* p = page.Bits() + y * page.Pitch();
    switch (page.Depth()) {
    case 8:
        return p[x];
    case 15:
    case 16:
        return p[2 * x] | p[2 * x + 1] << 8;
    case 24:
        return p[3 * x] | p[3 * x + 1] << 8 | p[3 * x + 2] << 16;
    default:
        return p[4 * x] | p[4 * x + 1] << 8 | p[4 * x + 2] << 16 | static_cast<uint32_t>(p[4 * x + 3]) << 24;
    }
}

void SetPixel(CImage& image, uint32_t x, uint32_t y, uint32_t v)
{
    const uint32_t b = CImage::GetFaktor(image.Format());
    uint8_t* p = image.GetData() + (y * image.Width() + x) * b;
    for (uint32_t i = 0; i < b; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t ValueMask(int format)
{
    return format == 8 ? 0xFF : format == 15 ? 0x7FFF : format == 16 ? 0xFFFF : format == 24 ? 0xFFFFFF : 0xFFFFFFFF;
}

// An image with random pixels of which about a third are the key.
CImage RandomSprite(uint16_t w, uint16_t h, uint8_t format, uint32_t seed)
{
    std::mt19937 rng(seed);
    const uint32_t key = format == 8 ? 0xE3 : format == 15 ? 0x7C1F : format == 16 ? 0xF81F : 0xFF00FF;
    CImage image(w, h, format, 0, key);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v = rng() & ValueMask(format);
            if (v == key || rng() % 3 == 0)
                v = (rng() % 5 == 0) ? (v ^ 1) : key;
            SetPixel(image, x, y, v);
        }
    return image;
}

struct TestPage {
    WindowedPage windowed;
    FullScreenPage fullScreen;
    CGfxPage* page = nullptr;
    explicit TestPage(int depth, int w = 64, int h = 48)
    {
        if (depth == 16) {
            EXPECT_TRUE(fullScreen.Create(nullptr, w, h, 16));
            page = &fullScreen;
        } else {
            EXPECT_TRUE(windowed.Create(nullptr, w, h, depth));
            page = &windowed;
        }
    }
    CGfxPage* operator->() { return page; }
};

bool SamePages(const CGfxPage& a, const CGfxPage& b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (PagePixel(a, x, y) != PagePixel(b, x, y))
                return false;
    return true;
}

void FillPage(CGfxPage& page, uint32_t seed)
{
    std::mt19937 rng(seed);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x)
            page.PutPixel(x, y, rng() & ValueMask(page.Depth()), 1);
}

} // namespace

// Every image row holds 0x100 + x, so a page pixel shows which image column landed on it: drawn at
// x = -10, the first ten columns are cut and page column 0 gets 0x100 + 10. A freshly created page
// reads 0 where nothing was drawn, which the checks of column 30 and of rows 4 and 45 rely on,
// since the 40 rows drawn from y = 5 cover rows 5 to 44.
TEST(PutImageTest, ClipsAtLeftEdge)
{
    FullScreenPage page;
    ASSERT_TRUE(page.Create(nullptr, 640, 480, 16));
    CImage image(40, 40, 16, 0, 0);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 40; ++x)
            SetPixel(image, x, y, 0x100 + x);
    ASSERT_EQ(image.PutImage(&page, -10, 5, 0), 1);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(PagePixel(page, x, 5), 0x100u + 10 + x);
    EXPECT_EQ(PagePixel(page, 30, 5), 0u);
    EXPECT_EQ(PagePixel(page, 0, 4), 0u);
    EXPECT_EQ(PagePixel(page, 0, 44), 0x100u + 10);
    EXPECT_EQ(PagePixel(page, 0, 45), 0u);
}

// The 16-bit image meets a 15-bit page, so PutImage converts the image itself and leaves it at 15.
// The two pixels are full white and full green at 16 bits, and the page gets the same colours at
// 15 bits.
TEST(PutImageTest, ConvertsOnceToPageDepth)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 16, 16, 15));
    CImage image(2, 1, 16, 0, 0);
    SetPixel(image, 0, 0, 0xFFFF);
    SetPixel(image, 1, 0, 0x07E0);
    ASSERT_EQ(image.PutImage(&page, 0, 0), 1);
    EXPECT_EQ(image.Format(), 15);
    EXPECT_EQ(PagePixel(page, 0, 0), 0x7FFFu);
    EXPECT_EQ(PagePixel(page, 1, 0), 0x03E0u);
    // A second draw finds the image already at the page depth: the same pixels again.
    ASSERT_EQ(image.PutImage(&page, 4, 0), 1);
    // Image pixel 1 drawn at x = 4 lands on page column 4 + 1 = 5.
    EXPECT_EQ(PagePixel(page, 5, 0), 0x03E0u);
}

// Converting 16 to 32 bits is refused (see ConvertFailTest), so PutImage reports 0, logs the depth
// mismatch and leaves both the page and the image format as they were.
TEST(PutImageTest, FailedConversionDrawsNothing)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 16, 16, 32));
    CImage image(2, 2, 16, 0, 0);
    SetPixel(image, 0, 0, 0xFFFF);
    DebugCapture cap;
    EXPECT_EQ(image.PutImage(&page, 0, 0), 0);
    EXPECT_TRUE(cap.Contains("Image.PutImage: Depth 16 is not equal to actual screen 32."));
    EXPECT_EQ(PagePixel(page, 0, 0), 0u);
    EXPECT_EQ(image.Format(), 16);
    // An image built without pixels has nothing to draw and also reports 0.
    CImage empty;
    EXPECT_EQ(empty.PutImage(&page, 0, 0), 0);
}

// A draw that clipping removes entirely still reports success, even at a position far outside the
// page.
TEST(PutImageTest, WhollyClippedDrawsNothingAndSucceeds)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 16, 16, 24));
    page.SetClip(4, 4, 8, 8);
    CImage image(4, 4, 24, 0, 0);
    SetPixel(image, 3, 3, 0xFFFFFF);
    EXPECT_EQ(image.PutImage(&page, 0, 0), 1); // ends at (3, 3): left of and above the clip
    EXPECT_EQ(PagePixel(page, 3, 3), 0u);
    // Drawn at (1, 1), image pixel (3, 3) lands on (4, 4), the clip's top left corner, so the clip
    // rectangle includes its left and top edges.
    EXPECT_EQ(image.PutImage(&page, 1, 1), 1);
    EXPECT_EQ(PagePixel(page, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(image.PutImage(&page, 1000000, -1000000), 1);
}

// SetOrigin offsets every draw: the image drawn at (1, 1) lands at (1 + 5, 1 + 6) = (6, 7).
TEST(PutImageTest, OriginMovesTheImage)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 16, 16, 8));
    page.SetOrigin(5, 6);
    CImage image(1, 1, 8, 0, 0);
    image.GetData()[0] = 9;
    image.PutImage(&page, 1, 1);
    EXPECT_EQ(PagePixel(page, 6, 7), 9u);
}

// Without a compress list, PI_AUTO copies every pixel, the key included. After Compress, the same
// flag skips the key pixel: the 0 left there by FillRect survives, while the non-key pixel is
// still written.
TEST(PutImageTest, AutoWithoutListDrawsKeyToo)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 4, 1, 32));
    CImage image(2, 1, 32, 0, 0xFF00FF);
    SetPixel(image, 0, 0, 0xFF00FF);
    SetPixel(image, 1, 0, 0x123456);
    image.PutImage(&page, 0, 0, PI_AUTO);
    EXPECT_EQ(PagePixel(page, 0, 0), 0xFF00FFu);
    image.Compress();
    page.FillRect(0, 0, 3, 0, 0, 1);
    image.PutImage(&page, 0, 0, PI_AUTO);
    EXPECT_EQ(PagePixel(page, 0, 0), 0u);
    EXPECT_EQ(PagePixel(page, 1, 0), 0x123456u);
}

// The image's only pixel is never written and differs from the key 0x1234, so it is drawn and
// halves the white page. At 16 bits the result 0x7BCF holds red 15, green 30 and blue 15. At 15
// bits 0x3DEF holds 15 in each channel.
TEST(PutImageTest, HalfBlendMasks)
{
    for (int depth : { 15, 16 }) {
        TestPage page(depth, 4, 1);
        const uint32_t white = depth == 16 ? 0xFFFF : 0x7FFF;
        page->PutPixel(0, 0, white, 1);
        CImage image(1, 1, static_cast<uint8_t>(depth), 0, 0x1234);
        image.PutImage(page.page, 0, 0, PI_TRANSPARENT | PI_HALF);
        EXPECT_EQ(PagePixel(*page.page, 0, 0), depth == 16 ? 0x7BCFu : 0x3DEFu);
    }
}

// The image is drawn in full where the mask pixel equals the mask's key 0xF81F. Elsewhere it is
// drawn at half brightness, the same 0x7BCF that HalfBlendMasks gives for white at 16 bits.
TEST(PutImageTest, MaskGivesHalfBrightnessOutsideMaskKey)
{
    FullScreenPage page;
    ASSERT_TRUE(page.Create(nullptr, 4, 1, 16));
    CImage image(2, 1, 16, 0, 0);
    SetPixel(image, 0, 0, 0xFFFF);
    SetPixel(image, 1, 0, 0xFFFF);
    CImage mask(2, 1, 16, 0, 0xF81F);
    SetPixel(mask, 0, 0, 0xF81F);
    SetPixel(mask, 1, 0, 0x0000);
    image.PutImage(&page, 0, 0, PI_TRANSPARENT | PI_MASK, &mask);
    EXPECT_EQ(PagePixel(page, 0, 0), 0xFFFFu);
    EXPECT_EQ(PagePixel(page, 1, 0), 0x7BCFu);
    DebugCapture cap;
    // Asking for PI_MASK with no mask image only logs an error.
    image.PutImage(&page, 0, 0, PI_TRANSPARENT | PI_MASK, nullptr);
    EXPECT_TRUE(cap.Contains("Fehler: Image.PutImage No MaskImage found for Mask Operation."));
}

TEST(PutImageTest, MirroringPicksOppositeColumnsAndRows)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 8, 8, 24));
    page.SetClip(2, 2, 7, 7);
    CImage image(4, 3, 24, 0, 0xFF00FF);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            SetPixel(image, x, y, y << 8 | x);
    // Placed at (1, 1): column 0 and row 0 are clipped; o = 1, s = 1.
    image.PutImage(&page, 1, 1, PI_TRANSPARENT | PI_MIRROR_X | PI_MIRROR_Y);
    // Page (2, 2) is visible column 0 / row 0: image column 4-1-1 = 2, row 3-1-1 = 1.
    EXPECT_EQ(PagePixel(page, 2, 2), 1u << 8 | 2);
    // Page (4, 3) is visible column 2 and row 1, so it shows image column 2 - 2 = 0 and row 1 - 1
    // = 0. That pixel is 0, which is not the key, so it is drawn.
    EXPECT_EQ(PagePixel(page, 4, 3), 0u << 8 | 0);
    // Mirroring X alone, the image covers columns 4 to 7 and rows 4 to 6. Page column 4 shows
    // image column 3, and column 7, still inside the clip, shows column 0. Rows are not flipped.
    image.PutImage(&page, 4, 4, PI_TRANSPARENT | PI_MIRROR_X);
    EXPECT_EQ(PagePixel(page, 4, 4), 0u << 8 | 3);
    EXPECT_EQ(PagePixel(page, 7, 6), 2u << 8 | 0);
}

// Drawing through the compress list gives exactly the per-pixel transparent copy, at every depth
// and at positions that clip on every side.
TEST(PutImageTest, CompressedEqualsTransparentEverywhere)
{
    for (int depth : { 8, 15, 16, 24, 32 }) {
        // Each depth gets its own seed, and so its own key pattern.
        CImage sprite = RandomSprite(150, 9, static_cast<uint8_t>(depth), static_cast<uint32_t>(depth));
        sprite.Compress();
        std::mt19937 rng(7);
        for (int trial = 0; trial < 40; ++trial) {
            TestPage a(depth, 100, 20), b(depth, 100, 20);
            FillPage(*a.page, trial);
            FillPage(*b.page, trial);
            // With x in -160 to 99 and y in -12 to 23, the 150 by 9 sprite on a 100 by 20 page is
            // cut on the left, the right, the top or the bottom, or lies wholly outside. Every
            // third trial also clips both pages.
            const int32_t x = static_cast<int32_t>(rng() % 260) - 160;
            const int32_t y = static_cast<int32_t>(rng() % 36) - 12;
            if (trial % 3 == 0) {
                a->SetClip(5, 3, 80, 15);
                b->SetClip(5, 3, 80, 15);
            }
            // Both draws must report success, even when nothing is visible.
            ASSERT_EQ(sprite.PutImage(a.page, x, y, PI_COMPRESSED), 1);
            ASSERT_EQ(sprite.PutImage(b.page, x, y, PI_TRANSPARENT), 1);
            ASSERT_TRUE(SamePages(*a.page, *b.page)) << "depth " << depth << " at " << x << "," << y;
        }
    }
}

// The working directory moves into the scratch directory, so any file that PutImage writes there
// is caught by the is_empty check. It is restored at the end.
TEST(PutImageTest, CompressedWithoutListWritesItsImage)
{
    ScratchDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 8, 8, 8));
    CImage image(2, 2, 8, 0, 0);
    image.GetData()[0] = 5;
    DebugCapture cap;
    // PI_COMPRESSED without a list logs an error and still reports 1. Page pixel (0, 0) stays 0,
    // so the image's value 5 is not drawn there.
    EXPECT_EQ(image.PutImage(&page, 0, 0, PI_COMPRESSED), 1);
    EXPECT_EQ(PagePixel(page, 0, 0), 0u);
    EXPECT_TRUE(cap.Contains("Fehler: Image.PutCompressed No CompressList found."));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())); // no dump file left behind
    ASSERT_EQ(chdir(old), 0);
}

TEST(PutImageTest, AlphaMapBlendsInColourImageKey)
{
    struct Case {
        int depth;
        uint32_t color, page, expected;
    };
    // Alpha 0x80: d = 16, each channel (colour x 16 + page x 16) >> 5.
    const Case cases[] = {
        { 16, 0xF800, 0x001F, (15u << 11) | 15u },
        { 15, 0x7C00, 0x03E0, (15u << 10) | (15u << 5) },
        { 24, 0xFF0000, 0x0000FF, 0x7F007Fu },
        { 32, 0x00FF00, 0xAB000000, 0xAB007F00u },
    };
    for (const Case& c : cases) {
        TestPage page(c.depth, 4, 1);
        for (int x = 0; x < 4; ++x)
            page->PutPixel(x, 0, c.page, 1);
        CImage map(4, 1, 8, 0, 0);
        // Alpha 0x80 is the blended case, 7 too weak to change the page, 0 the map's key, and 0xFF
        // is left unchecked.
        const uint8_t alpha[] = { 0x80, 7, 0x00, 0xFF };
        std::copy(alpha, alpha + 4, map.GetData());
        map.Compress(); // key 0: the zero pixel is transparent
        // The one-pixel colour image carries the colour only as its key: its pixel is never
        // written, yet the blend uses c.color. For 24 bits, red (255 x 16 + 0) >> 5 = 127 and blue
        // (0 + 255 x 16) >> 5 = 127 give 0x7F007F. At 32 bits the page's top byte 0xAB is kept.
        CImage colour(1, 1, static_cast<uint8_t>(c.depth), 0, c.color);
        ASSERT_EQ(map.PutImage(page.page, 0, 0, PI_ALPHA_MAP, &colour), 1);
        EXPECT_EQ(map.Format(), 8); // alpha maps are never converted
        EXPECT_EQ(PagePixel(*page.page, 0, 0), c.expected) << c.depth;
        EXPECT_EQ(PagePixel(*page.page, 1, 0), c.page) << c.depth; // alpha 7: nothing
        EXPECT_EQ(PagePixel(*page.page, 2, 0), c.page) << c.depth; // transparent run
    }
}

TEST(PutImageTest, AlphaMaskBlendsImageOverPage)
{
    FullScreenPage page;
    ASSERT_TRUE(page.Create(nullptr, 4, 1, 16));
    for (int x = 0; x < 4; ++x)
        page.PutPixel(x, 0, 0x0000, 1);
    CImage image(3, 1, 16, 0, 0);
    for (uint32_t x = 0; x < 3; ++x)
        SetPixel(image, x, 0, 0xFFFF);
    CImage mask(3, 1, 8, 0, 0);
    const uint8_t m[] = { 0xFF, 0x80, 0x00 };
    std::copy(m, m + 3, mask.GetData());
    mask.Compress();
    ASSERT_EQ(image.PutImage(&page, 0, 0, PI_ALPHA_MASK, &mask), 1);
    // m = 31: red (31 x 31) >> 5 = 30, green (63 x 31) >> 5 = 61 with its lowest bit cleared = 60.
    EXPECT_EQ(PagePixel(page, 0, 0), (30u << 11) | (60u << 5) | 30u);
    // Mask 0x80 gives m = 16: red (31 x 16) >> 5 = 15, and green (63 x 16) >> 5 = 31, with its
    // lowest bit cleared, gives 30.
    EXPECT_EQ(PagePixel(page, 1, 0), (15u << 11) | (30u << 5) | 15u);
    // Mask byte 0 is the mask's key, so that column is skipped and the page keeps its 0.
    EXPECT_EQ(PagePixel(page, 2, 0), 0u);
    DebugCapture cap;
    image.PutImage(&page, 0, 0, PI_ALPHA_MASK, nullptr);
    EXPECT_TRUE(cap.Contains("Fehler: Image.PutCompressedAlphaMask No MaskImage found."));
}

TEST(PutImageTest, PackedPagesCopyBytesOrReport)
{
    WindowedPage page;
    // A 4-bit page holds two pixels per byte.
    ASSERT_TRUE(page.Create(nullptr, 16, 2, 4));
    CImage image(4, 1, 4, 0, 0);
    image.GetData()[0] = 0x12;
    image.GetData()[1] = 0x34;
    // The two image bytes go to page row 1, from byte 1 on, since x = 2 is byte 2 / 2 = 1.
    ASSERT_EQ(image.PutImage(&page, 2, 1), 1);
    EXPECT_EQ(page.Bits()[page.Pitch() + 1], 0x12);
    EXPECT_EQ(page.Bits()[page.Pitch() + 2], 0x34);
    DebugCapture cap;
    // On a 4-bit page, the transparent and compressed paths only log that they are unsupported.
    image.PutImage(&page, 0, 0, PI_TRANSPARENT);
    EXPECT_TRUE(cap.Contains("4-bit transparent not supported yet"));
    image.PutImage(&page, 0, 0, PI_COMPRESSED);
    EXPECT_TRUE(cap.Contains("4-bit-Compressed not supported yet"));
    // An 8-bit alpha map is never converted, and a 4-bit page cannot take its bytes.
    CImage map(16, 2, 8, 0, 0);
    std::fill(map.GetData(), map.GetData() + 32, 0xFF);
    // The map covers page pixels 8 to 15, which are bytes 4 to 7. The call reports success, yet
    // those bytes stay 0.
    EXPECT_EQ(map.PutImage(&page, 8, 0, PI_ALPHA_MAP), 1);
    EXPECT_EQ(page.Bits()[7], 0);
}

// A 15-bit FullScreenPage has PAGE_LOCKED_ONLY set, so PutImage has to lock it to draw. Afterwards
// the page is left as found: unlocked if it was unlocked, locked if it was locked, with
// AccessState back at 0.
TEST(PutImageTest, AccessBracketRestoresLockState)
{
    FullScreenPage page;
    ASSERT_TRUE(page.Create(nullptr, 8, 8, 15));
    EXPECT_NE(page.ModeFlags() & PAGE_LOCKED_ONLY, 0u);
    CImage image(2, 2, 16, 0, 0);
    image.PutImage(&page, 0, 0);
    EXPECT_FALSE(page.IsLocked());
    page.Lock();
    image.PutImage(&page, 0, 0);
    EXPECT_TRUE(page.IsLocked());
    EXPECT_EQ(page.AccessState(), 0);
}
