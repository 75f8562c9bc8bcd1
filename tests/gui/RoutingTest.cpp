// Tests of event routing: button edges, hover, overlap, shapes, capture, dragging, modality, blocking and navigation.
#include "gui/Dialog.h"
#include "tests/gui/GuiTestSupport.h"

using RoutingTest = GuiFixture;

// The first move makes the probe hot, so the press that follows is the only change. Buttons are
// reported in order, left then right, before the move of the same record. The click also focuses
// the probe, so that event is left out.
TEST_F(RoutingTest, PressReachesComponentsBeforeTheMoveThatReportedIt)
{
    auto* p = Add<Probe>(0, 0, 100, 100, 1);
    Mouse(10, 10);
    p->events.clear();
    Mouse(12, 12, GuiButtonLeft | GuiButtonRight);
    EXPECT_EQ(p->TypesExcept({ EvFocusGained }), (std::vector<int32_t> { EvLeftDown, EvRightDown, EvMouseMove }));
    p->events.clear();
    Mouse(12, 12, 0);
    EXPECT_EQ(p->Types(), (std::vector<int32_t> { EvLeftUp, EvRightUp, EvMouseMove }));
    EXPECT_EQ(manager.GetLastButtons(), 0u);
}

// The click gives the probe focus, so the key and character events reach it. Wheel up gives -1 and
// wheel down gives +1.
TEST_F(RoutingTest, InputRecordsBecomeEvents)
{
    auto* p = Add<Probe>(0, 0, 100, 100, 1);
    Click(5, 5); // focus by click
    p->events.clear();
    Wheel(true);
    Wheel(false);
    KeyDown(KEY_A);
    KeyUp(KEY_A);
    Type("a");
    ASSERT_EQ(p->events.size(), 5u);
    EXPECT_EQ(p->events[0].type, EvWheel);
    EXPECT_EQ(p->events[0].param, -1);
    EXPECT_EQ(p->events[1].param, 1);
    EXPECT_EQ(p->events[2].type, EvKeyDown);
    EXPECT_EQ(p->events[2].key, KEY_A);
    EXPECT_EQ(p->events[3].type, EvKeyUp);
    EXPECT_EQ(p->events[4].type, EvChar);
    EXPECT_EQ(p->events[4].key, 'a');
}

// The child added later is on top and takes the press. 75 minus the child's left edge of 50 is 25.
TEST_F(RoutingTest, TopmostChildTakesThePressAndTheOneBelowGetsALeave)
{
    auto* below = Add<Probe>(0, 0, 100, 100, 1);
    auto* above = Add<Probe>(50, 50, 100, 100, 2);
    Mouse(75, 75, GuiButtonLeft);
    EXPECT_NE(above->Last(EvLeftDown), nullptr);
    EXPECT_EQ(below->Last(EvLeftDown), nullptr);
    EXPECT_NE(below->Last(EvMouseLeave), nullptr); // although it was never hot
    EXPECT_TRUE(above->IsHot());
    EXPECT_FALSE(below->IsHot());
    EXPECT_EQ(manager.GetFocus(), above);
    // Coordinates reach the child in its client space.
    EXPECT_EQ(above->Last(EvLeftDown)->x, 25);
}

// A child whose left half only belongs to it.
class HalfProbe : public Probe {
public:
    using Probe::Probe;
    // Points in the right half are outside the shape even though they are inside the rectangle.
    bool Contains(const GuiPoint& p) override { return Probe::Contains(p) && p.x < m_width / 2; }
};

// The first click falls in the left half and on the inner child, which gets hover and focus. A
// press at x 80 is inside the rectangle but outside the shape.
TEST_F(RoutingTest, PressOutsideTheShapeSendsOutsideAndDropsInnerHoverAndFocus)
{
    auto* shaped = Add<HalfProbe>(0, 0, 100, 100, 1);
    auto* inner = shaped->AddChild(std::make_unique<Probe>(0, 0, 40, 40, 2));
    Click(10, 10);
    EXPECT_EQ(shaped->GetFocus(), inner);
    EXPECT_EQ(shaped->GetHover(), inner);
    shaped->events.clear();
    Mouse(80, 10, GuiButtonLeft);
    EXPECT_NE(shaped->Last(EvOutside), nullptr);
    EXPECT_EQ(shaped->Last(EvLeftDown), nullptr);
    EXPECT_EQ(shaped->GetHover(), nullptr);
    EXPECT_EQ(shaped->GetFocus(), nullptr);
    EXPECT_FALSE(inner->HasFocus());
    EXPECT_NE(inner->Last(EvFocusLost), nullptr);
}

// The raised edge is 2 pixels. The capture delivers x 121 - 100 = 21, measured from the frame, and
// the normal walk delivers 21 - 2 = 19, measured from the client area. Both deliveries are
// reported, so the log has 2 moves.
TEST_F(RoutingTest, CaptureHolderHearsLeaveAndEnterAndGetsEventsTwiceWhenUnderPointer)
{
    auto* holder = Add<Probe>(100, 100, 50, 50, 1, EdgeRaised);
    Mouse(120, 120);
    manager.SetCapture(holder);
    EXPECT_EQ(log.Count(MsgCaptureGained), 0); // posted to own listeners only
    holder->events.clear();
    log.Clear();
    Mouse(121, 122);
    // First through the capture in window coordinates, then through the walk in client coordinates.
    std::vector<const GuiEvent*> moves;
    for (const auto& e : holder->events)
        if (e.type == EvMouseMove)
            moves.push_back(&e);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0]->x, 21);
    EXPECT_EQ(moves[1]->x, 19);
    EXPECT_EQ(log.Count(MsgMouseMove), 2);
    holder->events.clear();
    Mouse(300, 300);
    EXPECT_NE(holder->Last(EvMouseLeave), nullptr);
    EXPECT_FALSE(holder->IsHot());
    EXPECT_NE(holder->Last(EvMouseMove), nullptr); // still hears the pointer outside
    holder->events.clear();
    // 110 - 100 - 2 = 8.
    Mouse(110, 110);
    ASSERT_NE(holder->Last(EvMouseEnter), nullptr);
    EXPECT_EQ(holder->Last(EvMouseEnter)->x, 8); // client coordinates
    EXPECT_TRUE(holder->IsHot());
}

// The pointer is moved first so the press is a new press outside the holder.
TEST_F(RoutingTest, PressOutsideTheCaptureReleasesItAndReachesNobody)
{
    auto* holder = Add<Probe>(0, 0, 50, 50, 1);
    auto* other = Add<Probe>(100, 100, 50, 50, 2);
    Recorder own;
    holder->AddListener(&own);
    Mouse(10, 10);
    manager.SetCapture(holder);
    other->events.clear();
    Mouse(120, 120);
    Mouse(120, 120, GuiButtonLeft);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(other->Last(EvLeftDown), nullptr);
    EXPECT_EQ(own.Count(MsgCaptureLost), 1);
    // p1 is the id of the new holder. No component takes the capture here, so it is 0; in the next
    // test it is b's id, 2.
    EXPECT_EQ(own.Last(MsgCaptureLost)->p1, 0);
    holder->RemoveListener(&own);
}

// Taking the capture tells the old holder first that it lost it. Its last message carries the new
// holder's id, 2.
TEST_F(RoutingTest, SetCaptureTellsTheOldHolder)
{
    auto* a = Add<Probe>(0, 0, 50, 50, 1);
    auto* b = Add<Probe>(100, 0, 50, 50, 2);
    Recorder ra, rb;
    a->AddListener(&ra);
    b->AddListener(&rb);
    manager.SetCapture(a);
    b->SetCapture(b); // acts on the root
    EXPECT_EQ(manager.GetCapture(), b);
    EXPECT_EQ(
        ra.Only({ MsgCaptureGained, MsgCaptureLost }), (std::vector<int32_t> { MsgCaptureGained, MsgCaptureLost }));
    EXPECT_EQ(ra.Last(MsgCaptureLost)->p1, 2);
    EXPECT_EQ(rb.Count(MsgCaptureGained), 1);
    a->RemoveListener(&ra);
    b->RemoveListener(&rb);
}

// The press at y 102 is on the frame's top border, so it starts a frame drag. The pointer moves by
// (20, 30), and the dialog moves the same way to (120, 130). During the drag no move is reported
// and keys reach no other component.
TEST_F(RoutingTest, DialogFrameDragFollowsPointerAndSwallowsOtherEvents)
{
    auto* other = Add<Probe>(400, 400, 50, 50, 9);
    auto* dialog = Add<GfxDialog>(100, 100, 200, 150, "Title", 1, 1);
    Mouse(150, 102); // on the raised border, above the client area
    Mouse(150, 102, GuiButtonLeft);
    EXPECT_EQ(manager.GetDragged(), dialog);
    log.Clear();
    other->events.clear();
    Mouse(170, 132, GuiButtonLeft);
    EXPECT_EQ(dialog->GetPosition().x, 120);
    EXPECT_EQ(dialog->GetPosition().y, 130);
    EXPECT_EQ(log.Count(MsgMouseMove), 0);
    KeyDown(KEY_A);
    EXPECT_TRUE(other->events.empty());
    // The release lands far from the last drag point, yet the position stays where the drag left
    // it.
    Mouse(420, 432, 0); // release ends the drag without moving
    EXPECT_EQ(manager.GetDragged(), nullptr);
    EXPECT_EQ(dialog->GetPosition().x, 120);
    EXPECT_EQ(dialog->GetFlags() & FlagDragging, 0);
}

// While the modal probe is set, a click outside it reaches nobody and gives no focus. Clicks
// inside still reach its children. Clearing it restores normal routing.
TEST_F(RoutingTest, ModalComponentBlocksPointerElsewhere)
{
    auto* back = Add<Probe>(0, 0, 640, 480, 1);
    auto* modal = Add<Probe>(200, 200, 100, 100, 2);
    auto* inside = modal->AddChild(std::make_unique<Probe>(0, 0, 50, 50, 3));
    manager.SetModal(modal);
    Click(10, 10);
    EXPECT_EQ(back->Last(EvLeftDown), nullptr);
    EXPECT_EQ(manager.GetFocus(), nullptr);
    Click(210, 210);
    EXPECT_NE(inside->Last(EvLeftDown), nullptr);
    manager.SetModal(nullptr);
    Click(10, 10);
    EXPECT_NE(back->Last(EvLeftDown), nullptr);
}

// With input disabled, moves, clicks and keys are dropped, and no hover is set. The first move
// after enabling makes the probe hot again.
TEST_F(RoutingTest, BlockedInputReachesNobody)
{
    auto* p = Add<Probe>(0, 0, 100, 100, 1);
    p->events.clear();
    manager.EnableInput(false);
    Mouse(10, 10);
    Click(10, 10);
    KeyDown(KEY_A);
    EXPECT_TRUE(p->events.empty());
    EXPECT_FALSE(p->IsHot());
    manager.EnableInput(true);
    Mouse(11, 11);
    EXPECT_TRUE(p->IsHot());
}

// Keys for a disabled focused field are swallowed rather than passed to its parent, so the log
// stays empty. Once it is enabled again, only the field, id 2, reports the key.
TEST_F(RoutingTest, HiddenOrDisabledFocusSwallowsKeys)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* field = screen->AddChild(std::make_unique<Probe>(0, 0, 50, 50, 2));
    Click(10, 10);
    field->Enable(false);
    log.Clear();
    KeyDown(KEY_A);
    EXPECT_EQ(field->Last(EvKeyDown), nullptr);
    EXPECT_TRUE(log.all.empty()); // not even the screen reports the key
    field->Enable(true);
    KeyDown(KEY_A);
    EXPECT_NE(field->Last(EvKeyDown), nullptr);
    EXPECT_EQ(log.From(2), std::vector<int32_t> { MsgKeyDown });
}

class NavigationTest : public GuiFixture {
protected:
    // A 20 by 20 probe with the focusable flag set, added to the screen probe.
    Probe* AddFocusable(int32_t x, int32_t y, int32_t id)
    {
        auto* p = screen->AddChild(std::make_unique<Probe>(x, y, 20, 20, id));
        p->SetFlags(p->GetFlags() | FlagFocusable);
        return p;
    }
    void SetUp() override
    {
        GuiFixture::SetUp();
        screen = Add<Probe>(0, 0, 640, 480, 1);
        manager.SetFocus(screen);
    }
    Probe* screen = nullptr;
};

// Tab skips the probe that cannot take focus and wraps from the last to the first. With shift held
// it goes backwards, from a back around to c.
TEST_F(NavigationTest, TabCyclesThroughFocusableChildren)
{
    auto* a = AddFocusable(0, 0, 10);
    screen->AddChild(std::make_unique<Probe>(0, 30, 20, 20, 11)); // not focusable
    auto* b = AddFocusable(0, 60, 12);
    auto* c = AddFocusable(0, 90, 13);
    Press(KEY_TAB);
    EXPECT_EQ(screen->GetFocus(), a);
    Press(KEY_TAB);
    EXPECT_EQ(screen->GetFocus(), b);
    screen->SetFocus(c);
    Press(KEY_TAB);
    EXPECT_EQ(screen->GetFocus(), a);
    host.shift = true;
    Press(KEY_TAB);
    EXPECT_EQ(screen->GetFocus(), c);
}

// With no focusable child to move to, Tab leaves focus where it is.
TEST_F(NavigationTest, TabWithoutFocusableChildrenKeepsFocus)
{
    auto* plain = screen->AddChild(std::make_unique<Probe>(0, 0, 20, 20, 10));
    screen->SetFocus(plain);
    Press(KEY_TAB);
    EXPECT_EQ(screen->GetFocus(), plain);
}

// Both probes are 20 by 20, so the offset between their positions equals the offset between their
// centres.
struct ArrowCase {
    int32_t key;
    int32_t dx, dy; // candidate centre offset
    bool moves;
};

void PrintTo(const ArrowCase& c, std::ostream* os)
{
    *os << "key " << c.key << " (" << testname::Key(c.key) << "), candidate offset (" << c.dx << ", " << c.dy << ") -> "
        << (c.moves ? "moves" : "stays");
}

class ArrowTest : public NavigationTest, public ::testing::WithParamInterface<ArrowCase> { };

TEST_P(ArrowTest, NeighbourByAngleAndDistance)
{
    const ArrowCase c = GetParam();
    auto* from = AddFocusable(300, 200, 10); // centre (310, 210)
    auto* to = AddFocusable(300 + c.dx, 200 + c.dy, 11);
    screen->SetFocus(from);
    KeyDown(c.key);
    EXPECT_EQ(screen->GetFocus(), c.moves ? to : from);
}

// Cases: a candidate on the wrong side stays put. A distance of 316 moves and 317 does not. An
// offset at exactly 45 degrees, (60, 60), moves, while (60, 61) is steeper than that and does not.
INSTANTIATE_TEST_SUITE_P(Cases, ArrowTest,
    ::testing::Values(ArrowCase { KEY_RIGHT, 100, 0, true }, ArrowCase { KEY_LEFT, 100, 0, false },
        ArrowCase { KEY_LEFT, -100, 0, true }, ArrowCase { KEY_UP, 0, -50, true },
        ArrowCase { KEY_DOWN, 0, -50, false }, ArrowCase { KEY_DOWN, 0, 50, true },
        ArrowCase { KEY_RIGHT, 316, 0, true }, ArrowCase { KEY_RIGHT, 317, 0, false },
        ArrowCase { KEY_RIGHT, 60, 60, true }, // exactly 45 degrees
        ArrowCase { KEY_RIGHT, 60, 61, false }, ArrowCase { KEY_UP, 60, -60, true }),
    [](const testing::TestParamInfo<ArrowCase>& info) {
        const ArrowCase& c = info.param;
        // Each name holds the key and the offset, so every case gets its own name.
        return testname::Key(c.key) + "_Dx" + testname::Number(c.dx) + "_Dy" + testname::Number(c.dy);
    });

// The two near candidates are offset (50, -20) and (50, 20) from the start, both closer than the
// one 100 to the right. On the tie, the one added first, nearA, wins.
TEST_F(NavigationTest, ArrowPrefersTheNearestAndTheEarlierOnATie)
{
    auto* from = AddFocusable(300, 200, 10);
    auto* far = AddFocusable(400, 200, 11);
    auto* nearA = AddFocusable(350, 180, 12);
    AddFocusable(350, 220, 13); // same distance as nearA
    screen->SetFocus(from);
    KeyDown(KEY_RIGHT);
    EXPECT_EQ(screen->GetFocus(), nearA);
    (void)far;
}
