// Scroll bars of lists and trees: drawn arrows where no pictures were given, the pictures where they were.
#include "graphics/WindowedPage.h"
#include "gui/ListCtrl.h"
#include "gui/Scrollbar.h"
#include "gui/TreeCtrl.h"
#include "tests/gui/GuiTestSupport.h"

#include <cstring>

namespace {

// Paints go to a 640 by 480 page with 16 bits per pixel, opened as a frame before any test paints.
class ScrollbarLookTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_TRUE(page.Create(nullptr, 640, 480, 16));
        manager.BeginFrame(&page);
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        // Each pixel is 2 bytes within a row of Pitch bytes. memcpy reads them without assuming
        // alignment.
        uint16_t v;
        std::memcpy(&v, page.Bits() + y * page.Pitch() + x * 2, 2);
        return v;
    }
    // Pixels of the value in the part's upper and lower half, in page coordinates.
    std::pair<int, int> Count(const Component* part, uint32_t value) const
    {
        const GuiRect r = part->GetAbsoluteRect();
        int upper = 0, lower = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (Pixel(x, y) == value)
                    ++(y < (r.top + r.bottom) / 2 ? upper : lower);
        return { upper, lower };
    }
    GfxListCtrl* ListWithRows(int rows)
    {
        auto* list = Add<GfxListCtrl>(100, 100, 200, 120, ListMouseSelects, 1);
        list->AddColumn("Name", -1, 0);
        for (int i = 0; i < rows; ++i)
            list->AddItem("row", i);
        return list;
    }
    WindowedPage page;
};

TEST_F(ScrollbarLookTest, ArrowsWithoutPicturesAreDrawnPointingAwayFromTheThumb)
{
    auto* list = ListWithRows(20);
    manager.Paint();
    // The arrow colour is converted to the page's pixel format, so it can be compared with read
    // pixels.
    const uint32_t arrow = page.ToNative(GfxScrollbar::kArrowColour);
    const Component* up = list->GetScrollBar()->FindById(ScrollbarUpId);
    const Component* down = list->GetScrollBar()->FindById(ScrollbarDownId);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    // The up arrow's tip points to the top of the bar, so fewer arrow pixels sit in its upper
    // half. The down arrow is the other way round.
    const auto [upTop, upBottom] = Count(up, arrow);
    const auto [downTop, downBottom] = Count(down, arrow);
    // A triangle: its tip (few pixels) towards the end of the bar, its base towards the thumb.
    EXPECT_GT(upTop + upBottom, 12);
    EXPECT_LT(upTop, upBottom);
    EXPECT_GT(downTop + downBottom, 12);
    EXPECT_GT(downTop, downBottom);
}

TEST_F(ScrollbarLookTest, PicturesReplaceTheDrawnArrows)
{
    auto* tree = Add<GfxTreeCtrl>(100, 100, 200, 120, TreeMouseSelects, 1);
    for (int i = 0; i < 20; ++i)
        tree->AddNode("node", i);
    const uint16_t red = 0xF800, green = 0x07E0; // 5-6-5
    auto upPicture = MakeImage(20, 20, red);
    auto downPicture = MakeImage(20, 20, green);
    ScrollbarImages images;
    images.up[0] = upPicture.get();
    images.down[0] = downPicture.get();
    tree->GetScrollBar()->SetPartImages(images);
    manager.Paint();
    const Component* up = tree->GetScrollBar()->FindById(ScrollbarUpId);
    const Component* down = tree->GetScrollBar()->FindById(ScrollbarDownId);
    const uint32_t arrow = page.ToNative(GfxScrollbar::kArrowColour);
    const auto [upArrowTop, upArrowBottom] = Count(up, arrow);
    // With pictures set, no pixel of the drawn arrow colour remains in the up arrow.
    EXPECT_EQ(upArrowTop + upArrowBottom, 0);
    const auto [upTop, upBottom] = Count(up, page.ToNative(0xFF0000));
    // The 20 by 20 picture fills the up arrow: 400 pixels of its red. The same holds for the down
    // arrow with its green.
    EXPECT_EQ(upTop + upBottom, 400);
    const auto [downTop, downBottom] = Count(down, page.ToNative(0x00FF00));
    EXPECT_EQ(downTop + downBottom, 400);
}

} // namespace
