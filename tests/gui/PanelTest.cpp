// Tests of Slider, Scrollbar, PullIn, Hottip and Dialog.
#include "gui/Button.h"
#include "gui/Dialog.h"
#include "gui/Hottip.h"
#include "gui/PullIn.h"
#include "gui/Screen.h"
#include "gui/Scrollbar.h"
#include "gui/Slider.h"
#include "tests/gui/GuiTestSupport.h"

using SliderTest = GuiFixture;

// Slider travel here is 80 pixels for values 0 to 8, so each value is 10 pixels. The press lands 5
// pixels below the thumb's top, and that offset is kept while dragging. Moving to y 145 puts the
// thumb at 145 - 100 - 5 = 40, which is value 4. Moving to y 125 gives 20, which is value 2.
TEST_F(SliderTest, DraggingTheThumbSetsValueFromPixels)
{
    auto* slider = Add<GfxSlider>(100, 100, 20, 100, 0, 8);
    slider->SetRange(8, 20);
    // The pointer arrives with no button held, so the next record at the same spot carries only
    // the new left-button press.
    Mouse(110, 105);
    Mouse(110, 105, GuiButtonLeft); // on the thumb, 5 pixels into it
    EXPECT_EQ(slider->GetStyle() & SliderDragging, SliderDragging);
    EXPECT_EQ(manager.GetCapture(), slider);
    Mouse(110, 145, GuiButtonLeft);
    EXPECT_EQ(slider->GetThumbPos(), 40);
    EXPECT_EQ(slider->GetValue(), 4);
    Mouse(110, 125, GuiButtonLeft);
    EXPECT_EQ(slider->GetValue(), 2);
    Mouse(110, 400, GuiButtonLeft); // clamped at the end of the track
    EXPECT_EQ(slider->GetThumbPos(), 80);
    EXPECT_EQ(slider->GetValue(), 8);
    // The recorder is attached only now, so it can hear only the release message.
    Recorder own;
    slider->AddListener(&own);
    Mouse(110, 400, 0);
    EXPECT_EQ(own.Count(MsgSliderReleased), 1);
    // The release goes to the slider's own listeners, not to the fixture's log.
    EXPECT_EQ(log.Count(MsgSliderReleased), 0);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(slider->GetStyle() & SliderDragging, 0);
    // Detached before the local recorder is destroyed at the end of the test, while the slider
    // still lives.
    slider->RemoveListener(&own);
}

// The thumb starts at 0 and covers pixels 0 to 20. A click below it at y 180 moves it down one
// page step of 10 pixels, which is value 1. A click above it at y 101 moves it back to 0. The two
// clicks and the wheel turn each report one change, making 3.
TEST_F(SliderTest, TrackClickMovesByPageStepPixels)
{
    auto* slider = Add<GfxSlider>(100, 100, 20, 100, 0, 8);
    slider->SetRange(8, 20);
    EXPECT_EQ(slider->GetPageStep(), 10);
    Click(110, 180);
    EXPECT_EQ(slider->GetThumbPos(), 10);
    EXPECT_EQ(slider->GetValue(), 1);
    Click(110, 101);
    EXPECT_EQ(slider->GetThumbPos(), 0);
    Mouse(110, 150);
    Wheel(false);
    EXPECT_EQ(slider->GetValue(), 3);
    EXPECT_EQ(log.Count(MsgSliderChanged), 3);
}

// With a range of zero, the thumb has no size and the value cannot leave 0, whatever value or
// pixel position is set.
TEST_F(SliderTest, ZeroRangeKeepsEverythingAtZero)
{
    GfxSlider slider(0, 0, 20, 100, 0, 1);
    slider.SetRange(0, 0);
    EXPECT_EQ(slider.GetThumbSize(), 0);
    slider.SetValue(5);
    slider.SetThumbPos(30);
    EXPECT_EQ(slider.GetValue(), 0);
    GuiRect r;
    slider.GetThumbRect(r);
    // The thumb rectangle still ends at the slider's height of 100.
    EXPECT_EQ(r.bottom, 100);
}

using ScrollbarTest = GuiFixture;

// Arrows are squares as wide as the bar, 20 pixels. The down arrow starts at 200 - 20 = 180 and
// the track between the arrows is 200 - 2 * 20 = 160 long.
TEST_F(ScrollbarTest, PartsAndPositionReport)
{
    auto* bar = Add<GfxScrollbar>(300, 100, 20, 200, 0, 11);
    EXPECT_EQ(bar->ClassName(), "Scrollbar");
    Component* up = bar->FindById(ScrollbarUpId);
    Component* down = bar->FindById(ScrollbarDownId);
    Component* slider = bar->FindById(ScrollbarSliderId);
    ASSERT_TRUE(up && down && slider);
    EXPECT_EQ(down->GetPosition().y, 180);
    EXPECT_EQ(slider->GetSize().y, 160);
    bar->SetRange(10, 20, 0);
    bar->SetPosition(15);
    // The reported value is relative to the range's start: 15 - 10 = 5. The message carries the
    // bar's id, 11.
    EXPECT_EQ(log.Last(MsgScrollChanged)->p1, 5);
    EXPECT_EQ(log.Last(MsgScrollChanged)->id, 11);
    // Positions past the maximum are clamped to 20.
    bar->SetPosition(99);
    EXPECT_EQ(bar->GetScrollPos(), 20);
    // y 290 falls in the down arrow, which spans 280 to 300 on screen. Already at the maximum, it
    // does not move.
    Click(310, 290); // the down arrow
    EXPECT_EQ(bar->GetScrollPos(), 20);
    Click(310, 110); // the up arrow
    EXPECT_EQ(bar->GetScrollPos(), 19);
}

// Each key moves by a fixed amount: arrows by 1, numpad 3 and the paging keys by 10, and End and
// Home to the range's ends. The keys are used by the bar and never reported.
TEST_F(ScrollbarTest, KeysAndWheel)
{
    auto* bar = Add<GfxScrollbar>(300, 100, 20, 200, 0, 11);
    bar->SetRange(0, 50, 0);
    manager.SetFocus(bar);
    struct Step {
        int32_t key;
        int32_t position;
    };
    for (Step s : { Step { KEY_DOWN, 1 }, Step { KEY_NUMPAD3, 11 }, Step { KEY_PAGEDOWN, 21 }, Step { KEY_UP, 20 },
             Step { KEY_PAGEUP, 10 }, Step { KEY_END, 50 }, Step { KEY_HOME, 0 } }) {
        KeyDown(s.key);
        EXPECT_EQ(bar->GetScrollPos(), s.position) << s.key;
    }
    EXPECT_EQ(log.Count(MsgKeyDown), 0);
    // The pointer is put over the bar so the wheel reaches it. One notch down moves 0 to 3.
    Mouse(310, 200);
    Wheel(false);
    EXPECT_EQ(bar->GetScrollPos(), 3);
}

// A horizontal bar sizes its arrows by its height of 16. The right arrow sits at 200 - 16 = 184
// and the track is 200 - 32 = 168. Layout repeats this for the new width: 300 - 16 = 284.
TEST_F(ScrollbarTest, HorizontalLayout)
{
    GfxScrollbar bar(0, 0, 200, 16, SliderHorizontal, 1);
    EXPECT_EQ(bar.FindById(ScrollbarDownId)->GetPosition().x, 184);
    EXPECT_EQ(bar.FindById(ScrollbarSliderId)->GetSize().x, 168);
    bar.Layout(300, 16);
    EXPECT_EQ(bar.FindById(ScrollbarDownId)->GetPosition().x, 284);
}

using PullInTest = GuiFixture;

// At rest only the 20-pixel handle shows, at y -180 to 20. The client area loses 2 border pixels
// and the handle. While hot, the panel slides at 800 pixels per second, so 0.1 s gives 80 pixels.
// The next 0.2 s would give 160 but stops at 0. Going back runs at a quarter of that speed: 0.1 s
// gives 20 pixels. A long update stops at the rest position.
TEST_F(PullInTest, SlidesOutWhileHoveredAndBackAtAQuarterOfTheSpeed)
{
    auto* panel = Add<GfxPullIn>(100, 0, 300, 200, "Tools", 20, 1);
    EXPECT_EQ(panel->GetPosition().y, -180);
    EXPECT_EQ(panel->GetClientArea().bottom, 200 - 2 - 20);
    Mouse(200, 10);
    ASSERT_TRUE(panel->IsHot());
    panel->Update(0.1f); // 80 pixels
    EXPECT_EQ(panel->GetPosition().y, -100);
    panel->Update(0.2f); // reaches the end
    EXPECT_EQ(panel->GetPosition().y, 0);
    panel->Update(0.1f);
    EXPECT_EQ(panel->GetPosition().y, 0);
    Mouse(500, 400);
    panel->Update(0.1f); // 20 pixels back
    EXPECT_EQ(panel->GetPosition().y, -20);
    panel->Update(1.0f);
    EXPECT_EQ(panel->GetPosition().y, -180);
}

// Where a 200 by 100 panel rests for one handle side, with 20 handle pixels left on a 640 by 480
// screen.
struct SideCase {
    int32_t style;
    int32_t restX, restY;
};

// Style & 3 is the side of the handle.
static const char* HandleSide(int32_t style)
{
    // style & 3 is always 0 to 3, so every index has an entry.
    static const char* const kSides[] = { "HandleTop", "HandleBottom", "HandleRight", "HandleLeft" };
    return kSides[style & 3];
}

// Printer used by the test framework to show a case in failure messages.
void PrintTo(const SideCase& c, std::ostream* os)
{
    *os << "style " << c.style << " (" << HandleSide(c.style) << ") -> rests at (" << c.restX << ", " << c.restY << ")";
}

class PullInSideTest : public GuiFixture, public ::testing::WithParamInterface<SideCase> { };

TEST_P(PullInSideTest, RestsWithOnlyTheHandleOnScreen)
{
    const SideCase c = GetParam();
    auto* panel = Add<GfxPullIn>(50, 60, 200, 100, "P", 20, c.style);
    EXPECT_EQ(panel->GetPosition().x, c.restX);
    EXPECT_EQ(panel->GetPosition().y, c.restY);
}

// Handle on top rests at 480 - 20 = 460. Handle at the bottom rests at 20 - 100 = -80. Handle on
// the right rests at 20 - 200 = -180. Handle on the left rests at 640 - 20 = 620. Each case is
// named after its side, and the four names differ.
INSTANTIATE_TEST_SUITE_P(Sides, PullInSideTest,
    ::testing::Values(
        SideCase { 0, 50, 460 }, SideCase { 1, 50, -80 }, SideCase { 2, -180, 60 }, SideCase { 3, 620, 60 }),
    [](const testing::TestParamInfo<SideCase>& info) { return std::string(HandleSide(info.param.style)); });

class HottipTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        screen = Add<Screen>(0, 0, 640, 480, 1);
        target = screen->AddChild(std::make_unique<GfxButton>(0, 200, 60, 20, "T", 30));
        tip = screen->AddChild(std::make_unique<GfxHottip>(0, 0, 120, 16, "Tip", 31));
        // The tip follows the 60 by 20 button at (0, 200), which is under the pointer in the
        // tests.
        tip->AttachTo(target);
    }
    Screen* screen = nullptr;
    GfxButton* target = nullptr;
    GfxHottip* tip = nullptr;
};

// Rest adds up over updates: 0.2 + 0.2 is still short of half a second, and the next 0.1 reaches
// it. The tip sits 16 high plus a 2-pixel gap above the target, at 182. It hides as soon as the
// pointer leaves.
TEST_F(HottipTest, ShownAfterHalfASecondOfRestAndKeptOnScreen)
{
    Mouse(20, 210);
    tip->Update(0.2f);
    tip->Update(0.2f);
    EXPECT_FALSE(tip->IsVisible());
    tip->Update(0.1f);
    EXPECT_TRUE(tip->IsVisible());
    // Centred above the target would be x = -30: moved in to 10 from the left edge.
    EXPECT_EQ(tip->GetPosition().x, 10);
    EXPECT_EQ(tip->GetPosition().y, 200 - 16 - 2);
    Mouse(300, 300);
    EXPECT_FALSE(tip->IsVisible());
}

// Leaving restarts the wait, so 0.4 + 0.4 never shows the tip. A hidden tip does not take the
// pointer.
TEST_F(HottipTest, LeavingBeforeTheDelayNeverShows)
{
    Mouse(20, 210);
    tip->Update(0.4f);
    Mouse(300, 300);
    tip->Update(0.4f);
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_FALSE(tip->ClientHitTest({ 1, 1 }));
}

// Closing the target clears the attachment, so no update can show the tip.
TEST_F(HottipTest, ForgetsAComponentThatClosesOrIsDeleted)
{
    Mouse(20, 210);
    screen->CloseChild(target);
    EXPECT_EQ(tip->GetAttached(), nullptr);
    tip->Update(1.0f);
    EXPECT_FALSE(tip->IsVisible());
    // A tip attached by id when added, then its component deleted without closing.
    auto* other = screen->AddChild(std::make_unique<GfxButton>(0, 300, 60, 20, "U", 40));
    auto late = std::make_unique<GfxHottip>(0, 0, 50, 16, "Late", 41);
    // The id is resolved when the tip is added, which finds the button with id 40.
    late->SetAttachedId(40);
    auto* lateTip = screen->AddChild(std::move(late));
    EXPECT_EQ(lateTip->GetAttached(), other);
    screen->RemoveChild(other);
    delete other;
    EXPECT_EQ(lateTip->GetAttached(), nullptr);
    lateTip->Update(1.0f);
    // Clears the closed target out of the manager before the fixture ends.
    manager.PurgeClosed();
}

// The tip takes the text's size plus 2 pixels on each side: 29 + 4 by 12 + 4.
TEST_F(HottipTest, FontSizesTheTip)
{
    auto font = MakeTestFont();
    tip->SetFont(font.get());
    EXPECT_EQ(tip->GetSize().x, 29 + 4);
    EXPECT_EQ(tip->GetSize().y, 12 + 4);
    // Detached so the tip keeps no pointer to the font freed at the end of the test.
    tip->SetFont(nullptr);
}

using DialogTest = GuiFixture;

// With a title, the client area starts below the 2-pixel border and the 20-pixel title, at 22, and
// ends 2 pixels above the bottom, at 98. Without a title there is no title rectangle, but the
// dialog can still be dragged.
TEST_F(DialogTest, TitleBarLayout)
{
    GfxDialog dialog(0, 0, 200, 100, "D", 1, DialogTitle);
    EXPECT_EQ(dialog.ClassName(), "Dialog");
    EXPECT_EQ(dialog.GetClientArea().top, 22);
    EXPECT_EQ(dialog.GetClientArea().bottom, 98);
    GuiRect title;
    ASSERT_TRUE(dialog.GetTitleRect(title));
    EXPECT_EQ(title.top, 2);
    EXPECT_EQ(title.bottom, 22);
    GfxDialog plain(0, 0, 200, 100, "D", 1, 0);
    EXPECT_FALSE(plain.GetTitleRect(title));
    EXPECT_TRUE(plain.GetFlags() & FlagDraggable);
}

TEST_F(DialogTest, StayOnScreenStopsAtTheRightEdge)
{
    // The press is 10 pixels inside the frame. Dragging to 600 would put the frame at 590, so it
    // is clamped at 640 - 200 = 440. At 580 the frame would be at 570, still past the clamp. At
    // 430 it reaches 420.
    auto* dialog = Add<GfxDialog>(300, 100, 200, 150, "D", 1, DialogTitle | DialogStayOnScreen);
    Mouse(310, 101);
    Mouse(310, 101, GuiButtonLeft);
    Mouse(600, 101, GuiButtonLeft);
    EXPECT_EQ(dialog->GetPosition().x, 640 - 200);
    // The pointer keeps its offset inside the frame: the dialog moves back only once the
    // pointer is left of where the clamp stopped it.
    Mouse(580, 101, GuiButtonLeft);
    EXPECT_EQ(dialog->GetPosition().x, 640 - 200);
    Mouse(430, 101, GuiButtonLeft);
    EXPECT_EQ(dialog->GetPosition().x, 640 - 200 - 20);
    Mouse(430, 101, 0);
    // Move clamps too: x to 0, and y so the top 22 pixels, the border and title, stay on the
    // 480-pixel screen.
    dialog->Move(-50, 900);
    EXPECT_EQ(dialog->GetPosition().x, 0);
    EXPECT_EQ(dialog->GetPosition().y, 480 - 22);
}
