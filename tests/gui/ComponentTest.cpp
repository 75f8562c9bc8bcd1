// Tests of Container and Component: client rectangles, focus, notification order, closing, search and the reaction.
#include "gui/DescriptionNode.h"
#include "tests/gui/GuiTestSupport.h"

// An edge style and the client rectangle expected for a 100x50 component at the origin.
struct ClientCase {
    int32_t edge;
    GuiRect client;
};

void PrintTo(const ClientCase& c, std::ostream* os)
{
    *os << "edge " << c.edge << " (" << EdgeName(c.edge) << ") -> client (" << c.client.left << ", " << c.client.top
        << ") - (" << c.client.right << ", " << c.client.bottom << ")";
}

class ClientRectTest : public ::testing::TestWithParam<ClientCase> { };

TEST_P(ClientRectTest, BorderFollowsEdgeBits)
{
    // The client area is the component rectangle minus the border: edges 4 and 1 leave 2 pixels, 2
    // and 6 leave 1, and 0 and 8 leave none.
    Probe p(0, 0, 100, 50, 1, GetParam().edge);
    const GuiRect c = p.GetClientArea();
    const GuiRect want = GetParam().client;
    EXPECT_EQ(c.left, want.left);
    EXPECT_EQ(c.top, want.top);
    EXPECT_EQ(c.right, want.right);
    EXPECT_EQ(c.bottom, want.bottom);
    GuiRect r;
    // GetClientRect gives the same size with its origin at 0,0.
    p.GetClientRect(r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, want.right - want.left);
    EXPECT_EQ(r.bottom, want.bottom - want.top);
}

INSTANTIATE_TEST_SUITE_P(Edges, ClientRectTest,
    ::testing::Values(ClientCase { 4, { 2, 2, 98, 48 } }, ClientCase { 1, { 2, 2, 98, 48 } },
        ClientCase { 2, { 1, 1, 99, 49 } }, ClientCase { 6, { 1, 1, 99, 49 } }, ClientCase { 0, { 0, 0, 100, 50 } },
        ClientCase { 8, { 0, 0, 100, 50 } }),
    [](const testing::TestParamInfo<ClientCase>& info) { return EdgeName(info.param.edge); });

using ComponentTest = GuiFixture;

TEST_F(ComponentTest, SetFocusSendsLostThenGainedWithSenders)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* a = screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 2));
    auto* b = screen->AddChild(std::make_unique<Probe>(20, 0, 10, 10, 3));
    Recorder own;
    screen->AddListener(&own);
    // The first SetFocus and its messages are cleared, so only the switch from a to b is checked.
    screen->SetFocus(a);
    own.Clear();
    a->events.clear();
    // The container's listeners get focus-lost with the old child as sender, then focus-gained
    // with the new one; the old child itself receives only an EvFocusLost event.
    screen->SetFocus(b);
    ASSERT_EQ(own.all.size(), 2u);
    EXPECT_EQ(own.all[0].msg, MsgFocusLost);
    EXPECT_EQ(own.all[0].sender, a);
    EXPECT_EQ(own.all[1].msg, MsgFocusGained);
    EXPECT_EQ(own.all[1].sender, b);
    EXPECT_FALSE(a->HasFocus());
    EXPECT_TRUE(b->HasFocus());
    EXPECT_EQ(a->Types(), std::vector<int32_t> { EvFocusLost });
    EXPECT_EQ(b->Last(EvFocusGained) != nullptr, true);
    EXPECT_EQ(screen->GetFocus(), b);
    // The focus messages go to the container's own listeners only.
    EXPECT_EQ(log.Count(MsgFocusGained), 0);
    own.Clear();
    screen->SetFocus(b); // the current focus runs the whole sequence again
    EXPECT_EQ(own.Only({ MsgFocusLost, MsgFocusGained }), (std::vector<int32_t> { MsgFocusLost, MsgFocusGained }));
    screen->RemoveListener(&own);
}

// Records the order in which a message reaches listeners.
struct OrderListener : MessageListener {
    // Appends its name when a GuiMessage with code 0x4242 arrives and ignores every other message.
    OrderListener(std::vector<std::string>& order, std::string name)
        : order(order)
        , name(std::move(name))
    {
    }
    bool HandleMessage(Message* m) override
    {
        if (auto* g = dynamic_cast<GuiMessage*>(m); g && g->msg == 0x4242)
            order.push_back(name);
        // It never claims the message, so listeners after it still receive it.
        return false;
    }
    std::vector<std::string>& order;
    std::string name;
};

TEST_F(ComponentTest, SendNotifyReachesRootFirstAndPostNotifyOnlyOwn)
{
    auto* dialog = Add<Probe>(0, 0, 200, 200, 1);
    auto* inner = dialog->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 2));
    std::vector<std::string> order;
    OrderListener root(order, "root"), own(order, "own");
    manager.AddListener(&root);
    inner->AddListener(&own);
    // SendNotify reaches the manager's listeners before the component's own; PostNotify below
    // reaches only the component's own.
    inner->SendNotify(0x4242);
    EXPECT_EQ(order, (std::vector<std::string> { "root", "own" }));
    order.clear();
    inner->PostNotify(0x4242);
    EXPECT_EQ(order, std::vector<std::string> { "own" });
    // The local listeners are unregistered before they are destroyed.
    manager.RemoveListener(&root);
    inner->RemoveListener(&own);
}

TEST_F(ComponentTest, FindByIdSkipsClosedAndSearchesDepthFirst)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* first = screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 5));
    auto* later = screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 5));
    // Two children share id 5; once first is closed, FindById skips it and returns later.
    screen->CloseChild(first);
    EXPECT_EQ(screen->FindById(5), later);
    auto* holder = screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 6));
    auto* deep = holder->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 7));
    screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 7));
    // holder was added before the direct child with id 7, and its grandchild wins, so the search
    // goes into each child before it tries the next sibling.
    EXPECT_EQ(screen->FindById(7), deep);
    EXPECT_EQ(screen->FindById(99), nullptr);
    // The manager's search finds the same component.
    EXPECT_EQ(manager.FindById(7), deep);
}

TEST_F(ComponentTest, CloseChildrenAndToggleChildren)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* shown = screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 2));
    auto* hidden = screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 3));
    hidden->SetVisible(false);
    // ToggleChildren flips each child's visibility, so shown becomes invisible and hidden becomes
    // visible.
    screen->ToggleChildren();
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_TRUE(hidden->IsVisible());
    log.Clear();
    // With true, only the child that is now invisible, shown (id 2), is closed and sends
    // MsgClosing.
    screen->CloseChildren(true);
    EXPECT_EQ(log.From(2), std::vector<int32_t> { MsgClosing });
    EXPECT_TRUE(shown->IsClosed());
    EXPECT_FALSE(hidden->IsClosed());
    EXPECT_EQ(screen->ChildCount(), 2u); // closed children wait for the paint pass
    // PurgeClosed removes the closed child and leaves hidden at index 0.
    manager.PurgeClosed();
    EXPECT_EQ(screen->ChildCount(), 1u);
    EXPECT_EQ(screen->ChildAt(0), hidden);
}

// Closes the sender of a button-like message from inside the handler.
struct Closer : MessageListener {
    // On a left-up, closes the sender from inside the message handler, asking twice, and counts
    // how often it did so.
    explicit Closer(GuiManager& m)
        : manager(m)
    {
    }
    bool HandleMessage(Message* m) override
    {
        if (auto* g = dynamic_cast<GuiMessage*>(m); g && g->msg == MsgLeftUp) {
            manager.Close(g->sender);
            manager.Close(g->sender); // a second request does nothing
            ++closes;
        }
        return false;
    }
    GuiManager& manager;
    int closes = 0;
};

TEST_F(ComponentTest, ClosingFromOwnMessageKeepsComponentUntilPurge)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* target = screen->AddChild(std::make_unique<Probe>(10, 10, 50, 20, 2));
    Closer closer(manager);
    manager.AddListener(&closer);
    // The click's left-up makes closer close target while target is still sending its own message.
    Click(20, 20);
    manager.RemoveListener(&closer);
    EXPECT_EQ(closer.closes, 1);
    ASSERT_EQ(screen->ChildCount(), 1u);
    EXPECT_TRUE(target->IsClosed());
    // Closing also disables the component.
    EXPECT_FALSE(target->IsEnabled());
    // Close disables and hides first, so the component no longer reacts to its own closing.
    EXPECT_EQ(log.Count(MsgClosing), 0);
    EXPECT_EQ(screen->ClosedCount(), 1u);
    // A closed child still counts in ChildCount and ClosedCount, but FindById skips it.
    EXPECT_EQ(screen->FindById(2), nullptr);
    // A closed component ignores events and is not hit.
    target->events.clear();
    Click(20, 20);
    EXPECT_TRUE(target->events.empty());
    // After PurgeClosed removes the child, the container holds no focus and no hover.
    manager.PurgeClosed();
    EXPECT_EQ(screen->ChildCount(), 0u);
    EXPECT_EQ(screen->GetFocus(), nullptr);
    EXPECT_EQ(screen->GetHover(), nullptr);
}

TEST_F(ComponentTest, ReactionTurnsEventsIntoGenericMessages)
{
    auto* p = Add<Probe>(0, 0, 100, 100, 9);
    // Pairs each event type with the generic message its reaction must send.
    struct Case {
        int32_t type;
        int32_t msg;
    };
    for (Case c : { Case { EvMouseEnter, MsgMouseEnter }, Case { EvMouseLeave, MsgMouseLeave },
             Case { EvMouseMove, MsgMouseMove }, Case { EvLeftDown, MsgLeftDown }, Case { EvLeftUp, MsgLeftUp },
             Case { EvRightDown, MsgRightDown }, Case { EvRightUp, MsgRightUp }, Case { EvKeyDown, MsgKeyDown },
             Case { EvKeyUp, MsgKeyUp }, Case { EvChar, MsgChar }, Case { EvClosing, MsgClosing } }) {
        log.Clear();
        GuiEvent e;
        e.type = c.type;
        e.x = 3;
        e.y = 4;
        e.buttons = 1;
        e.param = 7;
        e.key = KEY_A;
        // Every event is left unclaimed and produces exactly one generic message.
        EXPECT_FALSE(p->HandleEvent(&e)) << c.type;
        ASSERT_EQ(log.all.size(), 1u) << c.type;
        EXPECT_EQ(log.all[0].msg, c.msg);
        if (c.type == EvMouseMove) {
            // A mouse move reports x, y, buttons and param as p1 to p4.
            EXPECT_EQ((std::vector<int32_t> { log.all[0].p1, log.all[0].p2, log.all[0].p3, log.all[0].p4 }),
                (std::vector<int32_t> { 3, 4, 1, 7 }));
        }
        if (c.type == EvKeyDown) {
            EXPECT_EQ(log.all[0].p1, 30);
        }
    }
    // Dragged components send no mouse messages.
    p->BeginDrag();
    log.Clear();
    GuiEvent move;
    move.type = EvMouseMove;
    p->HandleEvent(&move);
    EXPECT_TRUE(log.all.empty());
    p->EndDrag();
    // Move reports only to own listeners; resize recomputes the client rectangle.
    Recorder own;
    p->AddListener(&own);
    // MsgMoved goes to the component's own listeners only, not to the manager's log.
    p->Move(30, 40);
    EXPECT_EQ(own.Count(MsgMoved), 1);
    EXPECT_EQ(log.Count(MsgMoved), 0);
    EXPECT_EQ(p->GetPosition().x, 30);
    // A raised edge gives a 2-pixel border, so after resizing to 50 wide the client area runs from
    // 2 to 48.
    p->SetEdge(EdgeRaised, 0);
    EXPECT_EQ(p->GetClientArea().left, 2);
    p->Resize(50, 60);
    EXPECT_EQ(p->GetClientArea().right, 48);
    p->Enable(false);
    EXPECT_FALSE(p->IsEnabled());
    p->Enable(true);
    EXPECT_TRUE(p->IsEnabled());
    p->RemoveListener(&own);
}

TEST_F(ComponentTest, CoordinateConversionsFollowTheParentChain)
{
    // Each level's position is relative to its parent's client area, which starts inside the
    // parent's border: 2 pixels for the raised outer, 1 for the thin inner.
    auto* outer = Add<Probe>(100, 50, 300, 300, 1, EdgeRaised); // client origin (2, 2)
    auto* inner = outer->AddChild(std::make_unique<Probe>(10, 20, 100, 100, 2, EdgeThin)); // (1, 1)
    auto* leaf = inner->AddChild(std::make_unique<Probe>(5, 6, 10, 10, 3));
    GuiPoint p { 200, 200 };
    manager.RootToLocal(p, leaf);
    // RootToLocal subtracts every position and every parent's border, so 200-5-11-102 gives 82.
    EXPECT_EQ(p.x, 200 - 5 - (10 + 1) - (100 + 2));
    EXPECT_EQ(p.y, 200 - 6 - (20 + 1) - (50 + 2));
    GuiPoint c { 200, 200 };
    // RootToClient stops at inner's client area, so it subtracts the positions and borders of
    // outer and inner and nothing of leaf.
    manager.RootToClient(c, inner);
    EXPECT_EQ(c.x, 200 - (10 + 1) - (100 + 2));
    GuiPoint l { 0, 0 };
    manager.LocalToRoot(l, leaf); // positions only
    // Since LocalToRoot adds only positions, leaf's origin maps to x 115, not to the 118 of the
    // absolute rectangle below.
    EXPECT_EQ(l.x, 5 + 10 + 100);
    const GuiRect abs = leaf->GetAbsoluteRect();
    // GetAbsoluteRect adds the borders as well: left 118, and bottom 6+21+52+10, which is 89.
    EXPECT_EQ(abs.left, 5 + 10 + 1 + 100 + 2);
    EXPECT_EQ(abs.bottom, 6 + 20 + 1 + 50 + 2 + 10);
    EXPECT_TRUE(leaf->IsSelfOrDescendantOf(outer));
    EXPECT_FALSE(outer->IsSelfOrDescendantOf(leaf));
}

TEST_F(ComponentTest, RemoveChildHandsOwnershipBackAndDropsReferences)
{
    auto* screen = Add<Probe>(0, 0, 640, 480, 1);
    auto* child = screen->AddChild(std::make_unique<Probe>(0, 0, 10, 10, 2));
    screen->SetFocus(child);
    // RemoveChild hands ownership back to the caller, so the test adopts the raw pointer to delete
    // it; the parent link and the container's focus are cleared.
    screen->RemoveChild(child);
    std::unique_ptr<Probe> owned(child);
    EXPECT_EQ(screen->ChildCount(), 0u);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(screen->GetFocus(), nullptr);
    // The manager's version sends EvRemoved and releases the capture.
    auto* top = Add<Probe>(0, 0, 10, 10, 3);
    manager.SetCapture(top);
    // Removing a top-level component through the manager frees the capture it held and sends it
    // EvRemoved as its last event.
    manager.RemoveChild(top);
    std::unique_ptr<Probe> ownedTop(top);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(top->Types().back(), EvRemoved);
}
