// Tests of the manager's keyboard and controller navigation: first focus, Tab and arrows over the whole tree, dialogs,
// controller codes and the focus frame.
#include "graphics/WindowedPage.h"
#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/Edit.h"
#include "gui/Label.h"
#include "gui/ListCtrl.h"
#include "gui/Screen.h"
#include "gui/Scrollbar.h"
#include "gui/TreeCtrl.h"
#include "tests/gui/GuiTestSupport.h"

#include <cstring>

namespace {

class KeyboardNavigation : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        manager.SetKeyboardNavigation(true);
    }
    Screen* Panel(int32_t id = 27) { return Add<Screen>(0, 0, 640, 480, id); }
    static GfxButton* ButtonOn(Component* parent, int32_t x, int32_t y, int32_t id)
    {
        return parent->AddChild(std::make_unique<GfxButton>(x, y, 100, 40, "b", id));
    }
    Component* Focus() const { return manager.KeyboardFocus(); }
};

// What gets the focus when a screen opens, by the widgets it holds in creation order.
struct FirstCase {
    const char* widgets; // l label, b button, e edit field, L list, h hidden button
    int focused; // index into widgets, -1 for none
};

class FirstFocus : public KeyboardNavigation, public ::testing::WithParamInterface<FirstCase> { };

TEST_P(FirstFocus, GoesToTheFieldForTypingElseTheFirstButton)
{
    Screen* panel = Panel();
    std::vector<Component*> made;
    int32_t y = 0;
    for (const char* w = GetParam().widgets; *w; ++w, y += 50) {
        switch (*w) {
        case 'l':
            made.push_back(panel->AddChild(std::make_unique<GfxLabel>(0, y, 100, 20, "l", 0, 1)));
            break;
        case 'b':
        case 'h':
            made.push_back(ButtonOn(panel, 0, y, 2));
            made.back()->SetVisible(*w == 'b');
            break;
        case 'e':
            made.push_back(panel->AddChild(std::make_unique<GfxEdit>(0, y, 100, 20, 3, 0)));
            break;
        case 'L':
            made.push_back(panel->AddChild(std::make_unique<GfxListCtrl>(0, y, 200, 45, 3, 4)));
            break;
        }
    }
    manager.EnsureFocus();
    const int expected = GetParam().focused;
    EXPECT_EQ(Focus(), expected < 0 ? nullptr : made[static_cast<size_t>(expected)]);
}

INSTANTIATE_TEST_SUITE_P(Table, FirstFocus,
    ::testing::Values(FirstCase { "lbb", 1 }, FirstCase { "lhb", 2 }, FirstCase { "bbe", 2 }, FirstCase { "Lb", 1 },
        FirstCase { "L", 0 }, FirstCase { "ll", -1 }, FirstCase { "", -1 }),
    // l label, b button, h hidden button, e edit field, L list; the name spells the widgets.
    [](const ::testing::TestParamInfo<FirstCase>& info) {
        std::string name = "Widgets_";
        for (const char* w = info.param.widgets; *w; ++w)
            name += *w == 'L' ? "List" : std::string(1, *w);
        return name + (info.param.widgets[0] ? "" : "None") + "_Focus" + std::to_string(info.param.focused + 1);
    });

TEST_F(KeyboardNavigation, TabVisitsTheWidgetsOfNestedPanelsInTreeOrderAndWraps)
{
    Screen* panel = Panel();
    auto* a = ButtonOn(panel, 0, 0, 1);
    auto* inner = panel->AddChild(std::make_unique<Screen>(0, 100, 640, 200, 9));
    auto* b = ButtonOn(inner, 0, 0, 2);
    auto* hidden = ButtonOn(inner, 0, 50, 3);
    hidden->SetVisible(false);
    auto* c = ButtonOn(inner, 200, 0, 4);
    auto* d = ButtonOn(panel, 0, 400, 5);
    std::vector<Component*> order;
    for (int i = 0; i < 5; ++i) {
        Press(KEY_TAB);
        order.push_back(Focus());
    }
    // The first key finds a already focused (the screen opened with it).
    EXPECT_EQ(order, (std::vector<Component*> { b, c, d, a, b }));
    host.shift = true;
    Press(KEY_TAB);
    EXPECT_EQ(Focus(), a);
    Press(KEY_TAB);
    EXPECT_EQ(Focus(), d);
}

TEST_F(KeyboardNavigation, ArrowsCrossPanelsAndFallBackToTheNearestOnThatSide)
{
    Screen* panel = Panel();
    auto* left = ButtonOn(panel, 100, 100, 1); // centre (150, 120)
    auto* box = panel->AddChild(std::make_unique<Screen>(300, 0, 300, 480, 9));
    auto* right = ButtonOn(box, 0, 100, 2); // centre (350, 120)
    auto* low = ButtonOn(box, 0, 200, 3); // centre (350, 220)
    manager.EnsureFocus();
    ASSERT_EQ(Focus(), left);
    KeyDown(KEY_RIGHT); // both lie within 45 degrees: the nearer wins
    EXPECT_EQ(Focus(), right);
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Focus(), low);
    KeyDown(KEY_LEFT); // 26.6 degrees off: the rule itself takes it
    EXPECT_EQ(Focus(), left);
    // Down from left: low lies 63.4 degrees off, outside the rule; the widget below that lies
    // most nearly in that direction is taken instead of keeping the focus.
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Focus(), low);
    // Nothing lies further down: the focus stays.
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Focus(), low);
}

TEST_F(KeyboardNavigation, AFocusedButtonThatHidesDoesNotSwallowTheKeys)
{
    Screen* panel = Panel();
    auto* a = ButtonOn(panel, 0, 0, 1);
    auto* b = ButtonOn(panel, 0, 100, 2);
    manager.EnsureFocus();
    a->SetVisible(false);
    Press(KEY_TAB);
    // The key found the focus on a hidden widget: it went back to the first usable one,
    // then Tab moved on from there (wrapping to itself as the only candidate).
    EXPECT_EQ(Focus(), b);
    log.Clear();
    KeyDown(KEY_ENTER);
    EXPECT_EQ(log.From(2), (std::vector<int32_t> { MsgButtonClicked, MsgKeyDown }));
}

TEST_F(KeyboardNavigation, AModalDialogTakesTheFocusToItsFieldAndGivesItBackWhenItCloses)
{
    Screen* panel = Panel();
    ButtonOn(panel, 0, 0, 1);
    auto* second = ButtonOn(panel, 0, 100, 2);
    manager.EnsureFocus();
    Press(KEY_TAB);
    ASSERT_EQ(Focus(), second);
    auto* dialog = Add<GfxDialog>(170, 150, 300, 180, "d", 32, 3);
    auto* ok = ButtonOn(dialog, 10, 100, 14);
    auto* field = dialog->AddChild(std::make_unique<GfxEdit>(10, 10, 200, 20, 12, 0));
    manager.SetModal(dialog);
    manager.EnsureFocus();
    EXPECT_EQ(Focus(), field);
    Type("ab");
    EXPECT_EQ(field->GetCaption(), "ab");
    // Tab stays inside the dialog.
    Press(KEY_TAB);
    EXPECT_EQ(Focus(), ok);
    Press(KEY_TAB);
    EXPECT_EQ(Focus(), field);
    manager.CloseById(32);
    manager.EnsureFocus();
    EXPECT_EQ(Focus(), second);
}

TEST_F(KeyboardNavigation, ControllerDirectionsMoveAndTheSouthButtonPresses)
{
    Screen* panel = Panel();
    ButtonOn(panel, 0, 0, 1);
    auto* below = ButtonOn(panel, 0, 100, 2);
    KeyDown(ControllerCode(0, PAD_DOWN));
    KeyUp(ControllerCode(0, PAD_DOWN));
    EXPECT_EQ(Focus(), below);
    log.Clear();
    KeyDown(ControllerCode(3, PAD_SOUTH));
    EXPECT_EQ(log.Count(MsgButtonClicked), 1);
    EXPECT_EQ(log.Last(MsgButtonClicked)->id, 2);
    // The east button means nothing to the widgets; screens read it as Escape.
    KeyDown(ControllerCode(0, PAD_UP));
    KeyDown(ControllerCode(0, PAD_EAST));
    EXPECT_EQ(log.Count(MsgButtonClicked), 1);
    EXPECT_NE(Focus(), below);
}

TEST_F(KeyboardNavigation, ControllerCodesStayAsTheyAreWithNavigationOff)
{
    manager.SetKeyboardNavigation(false);
    EXPECT_EQ(manager.RoutedKey(ControllerCode(0, PAD_SOUTH)), ControllerCode(0, PAD_SOUTH));
    manager.SetKeyboardNavigation(true);
    EXPECT_EQ(manager.RoutedKey(ControllerCode(15, PAD_SOUTH)), KEY_ENTER);
    EXPECT_EQ(manager.RoutedKey(ControllerCode(1, PAD_LEFT)), KEY_LEFT);
    EXPECT_EQ(manager.RoutedKey(ControllerCode(1, PAD_EAST)), ControllerCode(1, PAD_EAST));
    EXPECT_EQ(manager.RoutedKey(KEY_MOUSE_LEFT_BUTTON), KEY_MOUSE_LEFT_BUTTON);
    Screen* panel = Panel();
    ButtonOn(panel, 0, 0, 1);
    manager.SetKeyboardNavigation(false);
    manager.EnsureFocus();
    EXPECT_EQ(Focus(), nullptr); // the plain routing: nothing has the focus at first
}

TEST_F(KeyboardNavigation, AListReachedByKeySelectsItsFirstRowAndKeepsItsScrollBarOutOfTheOrder)
{
    Screen* panel = Panel();
    auto* top = ButtonOn(panel, 0, 0, 1);
    auto* list = panel->AddChild(std::make_unique<GfxListCtrl>(0, 100, 200, 60, 3, 4));
    list->AddColumn("c", -1, 0);
    for (const char* row : { "a", "b", "c", "d", "e", "f" })
        list->AddItem(row, 0);
    auto* bottom = ButtonOn(panel, 0, 300, 5);
    manager.EnsureFocus();
    EXPECT_EQ(list->GetSelection(), -1); // the first focus went to the button, not the list
    const std::vector<Component*> candidates = manager.FocusCandidates();
    EXPECT_EQ(candidates, (std::vector<Component*> { top, list, bottom }));
    KeyDown(KEY_DOWN);
    EXPECT_EQ(Focus(), list);
    EXPECT_EQ(list->GetSelection(), 0);
    KeyDown(KEY_DOWN); // the list uses Down while it can
    EXPECT_EQ(Focus(), list);
    EXPECT_EQ(list->GetSelection(), 1);
    // A click on the list's scroll bar puts the focus on its part; focused by key again,
    // the list itself takes the keys.
    Component* up = list->GetScrollBar()->FindById(ScrollbarUpId);
    const GuiRect r = up->GetAbsoluteRect();
    Click(r.left + 2, r.top + 2);
    Press(KEY_TAB);
    Press(KEY_TAB);
    Press(KEY_TAB);
    ASSERT_EQ(Focus(), list);
    KeyDown(KEY_DOWN);
    EXPECT_EQ(list->GetSelection(), 2);
}

TEST_F(KeyboardNavigation, EnterOnATreeActsAsADoubleClickOnlyWithNavigationOn)
{
    Screen* panel = Panel();
    auto* tree = panel->AddChild(std::make_unique<GfxTreeCtrl>(0, 0, 200, 200, 7, 2));
    TreeNode* set = tree->AddNode("set", 0);
    tree->InsertNode(set, "level", 1);
    manager.EnsureFocus();
    ASSERT_EQ(Focus(), tree);
    tree->SelectRow(0);
    log.Clear();
    KeyDown(KEY_ENTER);
    EXPECT_FALSE(set->collapsed);
    EXPECT_EQ(log.Only({ MsgTreeExpanded, MsgTreeDoubleClick }),
        (std::vector<int32_t> { MsgTreeExpanded, MsgTreeDoubleClick }));
    manager.SetKeyboardNavigation(false);
    log.Clear();
    KeyDown(KEY_ENTER);
    EXPECT_FALSE(set->collapsed);
    EXPECT_EQ(log.Count(MsgTreeDoubleClick), 0);
}

TEST_F(KeyboardNavigation, OnlyTheFocusedWidgetIsFramed)
{
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 640, 480, 16));
    manager.BeginFrame(&page);
    Screen* panel = Panel();
    auto* a = ButtonOn(panel, 100, 100, 1);
    ButtonOn(panel, 300, 100, 2);
    (void)a;
    auto pixel = [&page](int32_t x, int32_t y) {
        uint16_t v;
        std::memcpy(&v, page.Bits() + y * page.Pitch() + x * 2, 2);
        return static_cast<uint32_t>(v);
    };
    manager.Paint();
    const uint32_t frame = page.ToNative(0xFF000000u | 0xFFD23C);
    for (auto [x, y] : { std::pair { 100, 100 }, { 199, 139 }, { 150, 101 }, { 101, 120 } })
        EXPECT_EQ(pixel(x, y), frame) << x << "," << y;
    EXPECT_NE(pixel(300, 100), frame);
    EXPECT_NE(pixel(399, 139), frame);
    Press(KEY_TAB);
    manager.Paint();
    EXPECT_EQ(pixel(300, 100), frame);
    // The first button is drawn again without its frame.
    EXPECT_NE(pixel(100, 100), frame);
}

} // namespace
