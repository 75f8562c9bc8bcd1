// Lists and trees paint one mark, on the selected row: after a click and key moves, the row under the pointer
// looks like any other row.
#include "graphics/BitmapFont.h"
#include "graphics/WindowedPage.h"
#include "gui/ListBox.h"
#include "gui/ListCtrl.h"
#include "gui/TreeCtrl.h"
#include "tests/gui/GuiTestSupport.h"

#include <cstring>

namespace {

enum class Kind { List, Box, Tree };

struct MarkCase {
    const char* name;
    Kind kind;
};

void PrintTo(const MarkCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectionMarkTest : public GuiFixture, public ::testing::WithParamInterface<MarkCase> {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_TRUE(page.Create(nullptr, 640, 480, 16));
        manager.BeginFrame(&page);
        font.SetFixed(6, 12); // no glyphs: the rows' texts draw nothing
    }
    // Five rows of 16 pixels in a list area from (2, 2), the pointer resting on row 1 after the click.
    ItemView* Make()
    {
        ItemView* view = nullptr;
        switch (GetParam().kind) {
        case Kind::List: {
            auto* list = Add<GfxListCtrl>(0, 0, 224, 84, ListMouseSelects, 3);
            list->AddColumn("Name", -1, 0);
            for (int i = 0; i < 5; ++i)
                list->AddItem("row", i);
            view = list;
            break;
        }
        case Kind::Box: {
            auto* box = Add<GfxListBox>(0, 0, 224, 84, 3, ListBoxMouseSelects);
            box->SetItemSize(16, 200);
            for (int i = 0; i < 5; ++i)
                box->AddItem("item", i);
            view = box;
            break;
        }
        case Kind::Tree: {
            auto* tree = Add<GfxTreeCtrl>(0, 0, 224, 84, TreeMouseSelects, 3);
            for (int i = 0; i < 5; ++i)
                tree->AddNode("node", i);
            view = tree;
            break;
        }
        }
        view->SetFont(&font);
        manager.SetFocus(view);
        return view;
    }
    uint32_t Pixel(int32_t x, int32_t y) const
    {
        uint16_t v;
        std::memcpy(&v, page.Bits() + y * page.Pitch() + x * 2, 2);
        return v;
    }
    // What row r shows at two points: inside the row and on its top line.
    std::pair<uint32_t, uint32_t> Row(int32_t r) const
    {
        return { Pixel(100, 2 + 16 * r + 8), Pixel(100, 2 + 16 * r) };
    }

    WindowedPage page;
    CBitmapFont font;
};

TEST_P(SelectionMarkTest, OnlyTheSelectedRowIsMarkedNotTheOneUnderThePointer)
{
    Make();
    Click(20, 2 + 16 + 8); // row 1, and the pointer stays there
    Press(KEY_DOWN);
    Press(KEY_DOWN); // row 3
    manager.Paint();
    const auto plain = Row(0);
    EXPECT_EQ(Row(1), plain) << "the row under the pointer is marked";
    EXPECT_EQ(Row(2), plain);
    EXPECT_NE(Row(3), plain) << "the selected row is not marked";
    EXPECT_EQ(Row(4), plain);
}

INSTANTIATE_TEST_SUITE_P(Views, SelectionMarkTest,
    ::testing::Values(
        MarkCase { "ListCtrl", Kind::List }, MarkCase { "ListBox", Kind::Box }, MarkCase { "TreeCtrl", Kind::Tree }),
    [](const testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

} // namespace
