// Tests of ListCtrl, ListBox and TreeCtrl: layout, mouse selection with double clicks, keys, wheel and the tree.
#include "gui/ListBox.h"
#include "gui/ListCtrl.h"
#include "gui/Scrollbar.h"
#include "gui/TreeCtrl.h"
#include "tests/gui/GuiTestSupport.h"

class ListCtrlTest : public GuiFixture {
protected:
    // A list area of 200 x 80 at (2, 2) inside the sunken border, rows of 16 pixels.
    GfxListCtrl* MakeList(int32_t rows, int32_t style = ListMouseSelects)
    {
        auto* list = Add<GfxListCtrl>(0, 0, 224, 84, style, 3);
        // Width -1 gives the single column the whole 200-pixel area. Each row's value is ten times
        // its index, so row 3 holds 30.
        list->AddColumn("Name", -1, 0);
        for (int32_t i = 0; i < rows; ++i)
            list->AddItem("row" + std::to_string(i), i * 10);
        return list;
    }
    // Pointer over row r (as seen with topIndex 0).
    void ClickRow(int32_t r)
    {
        // Moving first makes the list hot, so the press and release that follow reach it; all
        // three land 8 pixels into the 16-pixel row, on its middle.
        Mouse(20, 2 + r * 16 + 8);
        Mouse(20, 2 + r * 16 + 8, GuiButtonLeft);
        Mouse(20, 2 + r * 16 + 8, 0);
    }
};

// Ten rows with five visible give a scroll range of 0 to 5. Selecting row 7 from top 0 scrolls
// only as far as needed, 7 - 5 + 1 = 3, and selecting row 1 above the view makes it the top row.
TEST_F(ListCtrlTest, LayoutAndScrollingSelectionIntoView)
{
    auto* list = MakeList(10);
    EXPECT_EQ(list->ClassName(), "ListCtrl");
    EXPECT_EQ(list->GetVisibleRows(), 5);
    EXPECT_EQ(list->GetScrollBar()->GetMax(), 5);
    list->SetSelection(7);
    EXPECT_EQ(list->GetTopIndex(), 3);
    EXPECT_EQ(log.Last(MsgListSelChanged)->p1, 7);
    list->SetSelection(1);
    EXPECT_EQ(list->GetTopIndex(), 1);
    log.Clear();
    // Neither repeating the current selection nor an index past the last row sends
    // MsgListSelChanged.
    list->SetSelection(1); // already selected
    list->SetSelection(10); // past the end
    EXPECT_EQ(log.Count(MsgListSelChanged), 0);
}

TEST_F(ListCtrlTest, ColumnsShareTheRemainingWidth)
{
    // Fixed widths of 50 and 30 leave 200 - 80 = 120 for the -1 column, and each x is the sum of
    // the widths before it.
    auto* list = Add<GfxListCtrl>(0, 0, 224, 84, 0, 3);
    list->AddColumn("a", 50, 0);
    list->AddColumn("b", -1, 0);
    list->AddColumn("c", 30, 0);
    const auto& c = list->Columns();
    EXPECT_EQ((std::vector<int32_t> { c[0].width, c[1].width, c[2].width }), (std::vector<int32_t> { 50, 120, 30 }));
    EXPECT_EQ((std::vector<int32_t> { c[0].x, c[1].x, c[2].x }), (std::vector<int32_t> { 0, 50, 170 }));
    // AddItem returns the new row's index. Text and values set on later columns read back, while a
    // row or column out of range reads as empty text or 0.
    EXPECT_EQ(list->AddItem("x", 1), 0);
    list->SetItemText(0, 2, "z");
    list->SetItemValue(0, 1, 9);
    EXPECT_EQ(list->GetItemText(0, 2), "z");
    EXPECT_EQ(list->GetItemValue(0, 1), 9);
    EXPECT_EQ(list->GetItemText(5, 0), "");
    EXPECT_EQ(list->GetItemValue(0, 7), 0);
    EXPECT_EQ(list->FindItem(0, "x"), 0);
    EXPECT_EQ(list->FindItem(0, "y"), -1);
    // A list with no columns has nowhere to put an item, so AddItem returns -1.
    GfxListCtrl empty(0, 0, 100, 100, 0, 4);
    EXPECT_EQ(empty.AddItem("x", 1), -1);
}

TEST_F(ListCtrlTest, HoldingTheButtonOverOtherRowsKeepsTheSelection)
{
    // Pressing on row 1 selects it. Dragging to row 3 with the button held moves only the hot row,
    // and releasing there leaves the list armed.
    auto* list = MakeList(5);
    Mouse(20, 2 + 16 + 8);
    Mouse(20, 2 + 16 + 8, GuiButtonLeft);
    EXPECT_EQ(list->GetSelection(), 1);
    Mouse(20, 2 + 48 + 8, GuiButtonLeft);
    EXPECT_EQ(list->GetSelection(), 1);
    EXPECT_EQ(list->GetHot(), 3);
    Mouse(20, 2 + 48 + 8, 0);
    EXPECT_TRUE(list->IsArmed());
}

// A second click on the same row 300 ms later reports a double click, with the row in p1 and no
// second selection change. After 501 ms it is a plain click, and two clicks on different rows 100
// ms apart are two selection changes.
TEST_F(ListCtrlTest, DoubleClickWithinTheSystemTime)
{
    MakeList(5);
    ClickRow(2);
    host.tick += 300;
    ClickRow(2);
    EXPECT_EQ(log.Only({ MsgListSelChanged, MsgListDoubleClick }),
        (std::vector<int32_t> { MsgListSelChanged, MsgListDoubleClick }));
    EXPECT_EQ(log.Last(MsgListDoubleClick)->p1, 2);
    log.Clear();
    host.tick += 501;
    ClickRow(2);
    EXPECT_EQ(log.Count(MsgListDoubleClick), 0);
    log.Clear();
    host.tick += 100;
    ClickRow(3);
    host.tick += 100;
    ClickRow(1);
    EXPECT_EQ(log.Only({ MsgListSelChanged, MsgListDoubleClick }),
        (std::vector<int32_t> { MsgListSelChanged, MsgListSelChanged }));
}

// With three rows, row 4 is empty space, so a click there clears both the selection and the hot
// row and reports -1. The later click on row 1 is not paired with the first click on row 1, even
// though only 50 ms separate them, because the empty click came between.
TEST_F(ListCtrlTest, ClickBelowTheLastRowClearsTheSelection)
{
    auto* list = MakeList(3);
    ClickRow(1);
    ClickRow(4);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->GetHot(), -1);
    EXPECT_EQ(log.Last(MsgListSelChanged)->p1, -1);
    log.Clear();
    host.tick += 50;
    ClickRow(1);
    EXPECT_EQ(log.Count(MsgListDoubleClick), 0);
    EXPECT_EQ(list->GetSelection(), 1);
}

// One key press on a ten-row list that shows five rows, with the selection before and after and
// whether the list passed the key on as MsgKeyDown. For example, key 201 from row 7 gives 2 and
// key 209 from row 3 gives 8, a move of five rows, while 209 from row 7 stops at the last row, 9.
struct KeyCase {
    int32_t start; // selection before the key, -1 none
    int32_t key;
    int32_t selection; // after
    bool generic; // passed on as MsgKeyDown
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing case,
// including the key's name.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << "selection " << c.start << ", key " << c.key << " (" << testname::Key(c.key) << ") -> selection "
        << c.selection << (c.generic ? ", passed on" : "");
}

class ListKeyTest : public ListCtrlTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(ListKeyTest, CursorKeys)
{
    const KeyCase c = GetParam();
    auto* list = MakeList(10);
    manager.SetFocus(list);
    // A start of -1 leaves the list with no selection.
    if (c.start >= 0)
        list->SetSelection(c.start);
    // The log is cleared so that only a MsgKeyDown caused by this key is counted.
    log.Clear();
    KeyDown(c.key);
    EXPECT_EQ(list->GetSelection(), c.selection);
    EXPECT_EQ(log.Count(MsgKeyDown), c.generic ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListKeyTest,
    ::testing::Values(KeyCase { 3, 200, 2, false }, KeyCase { 0, 200, 0, true }, KeyCase { -1, 200, -1, false },
        KeyCase { 3, 208, 4, false }, KeyCase { 9, 80, 9, true }, KeyCase { -1, 208, -1, true },
        KeyCase { 7, 201, 2, false }, KeyCase { -1, 201, 0, false }, KeyCase { 3, 209, 8, false },
        KeyCase { 7, 209, 9, false }, KeyCase { -1, 209, 4, false }, KeyCase { 5, 199, 0, false },
        KeyCase { 0, 71, 0, true }, KeyCase { 2, 207, 9, false }, KeyCase { 9, 207, 9, true }),
    [](const testing::TestParamInfo<KeyCase>& info) {
        const KeyCase& c = info.param;
        // Test names may hold only letters, digits and underscores, so -1 is spelled FromNone.
        // Every case differs in start or key, which keeps the names unique.
        return (c.start < 0 ? std::string("FromNone") : "From" + std::to_string(c.start)) + "_" + testname::Key(c.key);
    });

TEST_F(ListCtrlTest, EnterAndWheel)
{
    auto* list = MakeList(10);
    manager.SetFocus(list);
    // With no selection, Enter sends no MsgListEnter; with row 4 selected, numpad Enter reports
    // that row in p1.
    KeyDown(KEY_ENTER);
    EXPECT_EQ(log.Count(MsgListEnter), 0);
    list->SetSelection(4);
    KeyDown(KEY_NUMPADENTER);
    EXPECT_EQ(log.Last(MsgListEnter)->p1, 4);
    list->SetSelection(0);
    // The wheel acts only on the hot list, so the pointer is moved over it first. Wheel(false)
    // then scrolls three rows and Wheel(true) scrolls back to 0.
    Mouse(20, 20);
    Wheel(false);
    EXPECT_EQ(list->GetTopIndex(), 3);
    Wheel(true);
    EXPECT_EQ(list->GetTopIndex(), 0);
    Mouse(500, 400); // not hot: the wheel does nothing
    Wheel(false);
    EXPECT_EQ(list->GetTopIndex(), 0);
}

TEST_F(ListCtrlTest, ClearResetsSelectionAndCloneHasItsOwnScrollBar)
{
    auto* list = MakeList(10);
    list->SetSelection(3);
    // The clone copies the ten rows and builds its own scroll bar as its one child rather than
    // sharing the original's.
    auto copy = list->Clone();
    auto* listCopy = dynamic_cast<GfxListCtrl*>(copy.get());
    ASSERT_NE(listCopy, nullptr);
    EXPECT_EQ(listCopy->GetCount(), 10);
    EXPECT_NE(listCopy->GetScrollBar(), list->GetScrollBar());
    EXPECT_EQ(listCopy->ChildCount(), 1u);
    // Clear drops every row and resets the selection to -1.
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetSelection(), -1);
}

TEST_F(ListCtrlTest, AutoHideScrollBarWhenAllRowsFit)
{
    // Three rows fit in the five visible, so with ListAutoHideScroll the bar has zero width. At
    // eight rows it takes its 20 pixels at x 200, the width of the list area.
    auto* list = MakeList(3, ListAutoHideScroll);
    EXPECT_EQ(list->GetScrollBar()->GetSize().x, 0);
    for (int i = 0; i < 5; ++i)
        list->AddItem("more", 0);
    EXPECT_EQ(list->GetScrollBar()->GetSize().x, 20);
    EXPECT_EQ(list->GetScrollBar()->GetPosition().x, 200);
}

class ListBoxTest : public GuiFixture { };

TEST_F(ListBoxTest, GridPointerAndColumnKeys)
{
    // 4 columns of 50 x 20 in a 200 x 80 list area.
    auto* box = Add<GfxListBox>(0, 0, 224, 84, 3, ListBoxMouseSelects | ListBoxColumns);
    // Item height 20 and width 50 give 200 / 50 = 4 columns, and item i sits in column i % 4, row
    // i / 4.
    box->SetItemSize(20, 50);
    EXPECT_EQ(box->GetColumns(), 4);
    for (int i = 0; i < 10; ++i)
        box->AddItem("item" + std::to_string(i), 100 + i);
    // The point (120, 30) in the list area lies in column 120 / 50 = 2 and row 30 / 20 = 1, which
    // is item 1 * 4 + 2 = 6; its value 106 comes in p2.
    Mouse(2 + 120, 2 + 30);
    Mouse(2 + 120, 2 + 30, GuiButtonLeft);
    Mouse(2 + 120, 2 + 30, 0);
    EXPECT_EQ(box->GetSelection(), 6);
    EXPECT_EQ(log.Last(MsgListSelChanged)->p2, 106);
    manager.SetFocus(box);
    // In column layout, Up and Down move by a whole row of four items, from 6 to 2 and back.
    KeyDown(KEY_UP);
    EXPECT_EQ(box->GetSelection(), 2);
    KeyDown(KEY_DOWN);
    EXPECT_EQ(box->GetSelection(), 6);
    log.Clear();
    Mouse(400, 400); // leaving is consumed: no generic leave message
    EXPECT_EQ(log.From(3).size(), 0u);
    EXPECT_EQ(box->GetHot(), -1);
    GuiRect r;
    // Item 5 is in column 1, row 1, so its rectangle starts at (50, 20). An index out of range
    // reads as value 0.
    ASSERT_TRUE(box->GetItemRect(5, r));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(box->FindItem("item3"), 3);
    EXPECT_EQ(box->GetItemValue(42), 0);
}

TEST_F(ListBoxTest, ImageItemsNameTheirImage)
{
    GfxListBox box(0, 0, 100, 100, 1, 0);
    auto image = MakeImage(4, 4, 0x1234);
    // AddImageItem stores an item whose text names the image, and ImageFor turns that text back
    // into the image. Text that names no stored image gives null.
    const int32_t index = box.AddImageItem(image.get(), 5);
    EXPECT_EQ(box.ImageFor(box.GetItemText(index)), image.get());
    EXPECT_EQ(box.ImageFor("nonsense"), nullptr);
    EXPECT_EQ(box.ImageFor("99"), nullptr);
}

class TreeTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Each test starts with two collapsed top-level nodes, fruit (apple, pear) and veg (leek),
        // holding values 1 to 5, and with the tree focused so keys reach it.
        tree = Add<GfxTreeCtrl>(0, 0, 224, 84, TreeMouseSelects | TreeShowButtons, 5);
        fruit = tree->AddNode("fruit", 1);
        apple = tree->InsertNode(fruit, "apple", 2);
        tree->InsertNode(fruit, "pear", 3);
        veg = tree->AddNode("veg", 4);
        tree->InsertNode(veg, "leek", 5);
        manager.SetFocus(tree);
    }
    // Row r of the list area (topIndex 0), at x in the list area.
    void ClickAt(int32_t x, int32_t r)
    {
        // x counts from the list area's left edge. As in the list tests, the pointer hovers before
        // the press and release.
        Mouse(2 + x, 2 + r * 16 + 8);
        Mouse(2 + x, 2 + r * 16 + 8, GuiButtonLeft);
        Mouse(2 + x, 2 + r * 16 + 8, 0);
    }
    GfxTreeCtrl* tree = nullptr;
    TreeNode* fruit = nullptr;
    TreeNode* apple = nullptr;
    TreeNode* veg = nullptr;
};

TEST_F(TreeTest, NodesStartCollapsedAndRowsFollowExpansion)
{
    // GetNodeByIndex counts every node in tree order (fruit, apple, pear, veg, leek), shown or
    // not, while the visible count covers only the two top-level rows.
    EXPECT_EQ(tree->GetNodeCount(), 5);
    EXPECT_EQ(tree->GetVisibleCount(), 2);
    EXPECT_EQ(tree->GetNodeByIndex(1), apple);
    EXPECT_EQ(tree->FindByText("leek"), tree->GetNodeByIndex(4));
    EXPECT_FALSE(tree->IsShown(apple));
    // Expanding fruit reports its value 1 in p2 and shows four rows: fruit, apple, pear, veg.
    tree->Expand(fruit);
    EXPECT_EQ(log.Last(MsgTreeExpanded)->p2, 1);
    EXPECT_EQ(tree->GetVisibleCount(), 4);
    EXPECT_EQ(tree->RowOf(veg), 3);
    EXPECT_EQ(tree->NodeAtRow(1), apple);
    EXPECT_EQ(tree->PrevVisible(veg)->text, "pear");
    EXPECT_EQ(tree->GetParent(apple), fruit);
    EXPECT_EQ(tree->GetParent(fruit), nullptr);
    GuiRect button, text;
    // Apple is on row 1, one level deep, so its button starts at x 12 and y 16 and its text
    // follows the 16-pixel button. A node without an icon has no icon rectangle.
    ASSERT_TRUE(tree->GetButtonRect(apple, button));
    EXPECT_EQ(button.left, 12);
    EXPECT_EQ(button.top, 16);
    ASSERT_TRUE(tree->GetTextRect(apple, text));
    EXPECT_EQ(text.left, 12 + 16);
    GuiRect icon;
    EXPECT_FALSE(tree->GetIconRect(apple, icon));
}

TEST_F(TreeTest, LeftCollapsesThenSelectsTheParent)
{
    tree->Expand(fruit);
    tree->SelectNode(fruit);
    // Right on a node that is already expanded is not consumed and goes on as MsgKeyDown.
    KeyDown(KEY_RIGHT); // already expanded: a generic key
    EXPECT_EQ(log.Count(MsgKeyDown), 1);
    tree->SelectNode(apple);
    KeyDown(KEY_LEFT); // apple has no children: its parent is selected
    EXPECT_EQ(tree->GetSelected(), fruit);
    log.Clear();
    // Left on the expanded fruit collapses it. The next Left finds a collapsed top-level node with
    // nothing to do and passes the key on.
    KeyDown(KEY_LEFT);
    EXPECT_TRUE(tree->IsCollapsed(fruit));
    EXPECT_EQ(log.Count(MsgTreeCollapsed), 1);
    KeyDown(KEY_LEFT); // a top-level node has no parent to select
    EXPECT_EQ(tree->GetSelected(), fruit);
    EXPECT_EQ(log.Count(MsgKeyDown), 1);
    KeyDown(KEY_RIGHT);
    EXPECT_FALSE(tree->IsCollapsed(fruit));
}

TEST_F(TreeTest, DownOnTheLastRowIsConsumedWithoutSelecting)
{
    // While collapsed, veg is the last visible row, so Down has nowhere to go, yet the key is
    // still consumed rather than passed on.
    tree->SelectNode(veg);
    log.Clear();
    KeyDown(KEY_DOWN);
    EXPECT_EQ(tree->GetSelected(), veg);
    EXPECT_EQ(log.Count(MsgKeyDown), 0);
    // Home selects row 0, reported in p1.
    KeyDown(KEY_HOME);
    EXPECT_EQ(tree->GetSelected(), fruit);
    EXPECT_EQ(log.Last(MsgTreeSelChanged)->p1, 0);
}

TEST_F(TreeTest, DoubleClickTogglesThenReports)
{
    // With fruit collapsed, row 1 is veg. The second click 200 ms later first expands veg and then
    // reports a double click on row 1, leaving fruit, veg and leek visible.
    ClickAt(60, 1);
    EXPECT_EQ(tree->GetSelected(), veg);
    host.tick += 200;
    log.Clear();
    ClickAt(60, 1);
    EXPECT_EQ(log.Only({ MsgTreeSelChanged, MsgTreeExpanded, MsgTreeDoubleClick }),
        (std::vector<int32_t> { MsgTreeExpanded, MsgTreeDoubleClick }));
    EXPECT_EQ(log.Last(MsgTreeDoubleClick)->p1, 1);
    EXPECT_EQ(tree->GetVisibleCount(), 3);
}

TEST_F(TreeTest, ExpandButtonTogglesWithoutSelecting)
{
    // x 8 on row 0 lies on fruit's expand button, which toggles the node and leaves the selection
    // empty.
    ClickAt(8, 0);
    EXPECT_FALSE(tree->IsCollapsed(fruit));
    EXPECT_EQ(tree->GetSelected(), nullptr);
    ClickAt(8, 0);
    EXPECT_TRUE(tree->IsCollapsed(fruit));
}

TEST_F(TreeTest, ClickBelowTheRowsChangesOnlyHot)
{
    tree->SelectNode(fruit);
    log.Clear();
    // Only two rows are visible, so row 4 is empty space: the selection stays and no message is
    // sent.
    ClickAt(60, 4);
    EXPECT_EQ(tree->GetSelected(), fruit);
    EXPECT_EQ(tree->GetHotNode(), nullptr);
    EXPECT_EQ(log.Count(MsgTreeSelChanged), 0);
}

TEST_F(TreeTest, ScrollingMovesTheFirstVisibleNode)
{
    // Adding plum makes six rows: fruit, apple, pear, plum, veg, leek. Selecting leek on row 5
    // scrolls to top 5 - 5 + 1 = 1, whose node is apple.
    tree->InsertNode(fruit, "plum", 6);
    tree->Expand(fruit);
    tree->Expand(veg); // 6 rows, 5 visible
    tree->SelectNode(tree->FindByText("leek"));
    EXPECT_EQ(tree->GetTopIndex(), 1);
    EXPECT_EQ(tree->GetFirstVisible(), apple);
    // Clear removes every node and the selection with them.
    tree->Clear();
    EXPECT_EQ(tree->GetNodeCount(), 0);
    EXPECT_EQ(tree->GetSelected(), nullptr);
}
