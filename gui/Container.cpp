// Container: child bookkeeping, focus and capture, coordinate conversion and the routing of events to children.
#include "gui/Container.h"

#include "gui/Component.h"
#include "gui/GuiHost.h"
#include "input/InputRecord.h"

#include <algorithm>
#include <cmath>

Container::Container() = default;

Container::~Container()
{
    // Every child hears EvClosing (and so sends MsgClosing) before anything is deleted.
    for (size_t i = 0; i < m_children.size(); ++i)
        CloseChild(m_children[i].get());
    // These pointers are cleared before the children are deleted, so none of them outlives the
    // child it names.
    m_focus = m_hover = m_capture = m_modal = m_dragged = nullptr;
    m_closed.clear();
    // Clearing deletes every child, including closed ones still waiting for PurgeClosedTree.
    m_children.clear();
}

bool Container::HasChild(const Component* child) const
{
    // Only direct children count; a grandchild or null gives false.
    return child && std::any_of(m_children.begin(), m_children.end(), [child](const std::unique_ptr<Component>& c) {
        return c.get() == child;
    });
}

void Container::SendSimple(Component* target, int32_t type, uint32_t buttons, int32_t x, int32_t y, int32_t param)
{
    // key is left at its default. The event reaches the target through its virtual HandleEvent,
    // with all the routing that implies.
    GuiEvent event;
    event.type = type;
    event.buttons = buttons;
    event.x = x;
    event.y = y;
    event.param = param;
    target->HandleEvent(&event);
}

void Container::AddChild(Component* child)
{
    if (!child || HasChild(child))
        return;
    // Ownership passes to m_children, and EvAdded is sent only once the child is in the list.
    // m_parent is not set here; Component::AddChild sets it.
    child->m_owner = this;
    m_children.emplace_back(child);
    SendSimple(child, EvAdded);
}

void Container::ForgetChild(Component* child)
{
    // Local focus, hover and modal are cleared only when they name this exact child.
    if (m_focus == child)
        m_focus = nullptr;
    if (m_hover == child)
        m_hover = nullptr;
    if (m_modal == child)
        m_modal = nullptr;
    // Capture and drag live on the root and may point anywhere below the child.
    Container* root = GetRoot();
    if (root->m_capture && root->m_capture->IsSelfOrDescendantOf(child))
        root->m_capture = nullptr;
    if (root->m_dragged && root->m_dragged->IsSelfOrDescendantOf(child))
        root->m_dragged = nullptr;
    if (root->m_modal && root->m_modal->IsSelfOrDescendantOf(child))
        root->m_modal = nullptr;
}

void Container::RemoveChild(Component* child)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
        [child](const std::unique_ptr<Component>& c) { return c.get() == child; });
    if (!child || it == m_children.end())
        return;
    // A capture held by the child itself goes through ReleaseCapture, so the holder hears
    // MsgCaptureLost. ForgetChild then drops a capture held deeper in the subtree without a
    // message.
    if (m_focus == child)
        m_focus = nullptr;
    if (m_modal == child)
        m_modal = nullptr;
    if (GetRoot()->m_capture == child)
        ReleaseCapture();
    ForgetChild(child);
    m_closed.erase(std::remove(m_closed.begin(), m_closed.end(), child), m_closed.end());
    // release() gives the child back to the caller undeleted. EvRemoved is sent after both
    // unlinks, so the child handles it with no owner.
    it->release();
    m_children.erase(it);
    child->m_owner = nullptr;
    SendSimple(child, EvRemoved);
}

void Container::RemoveAllChildren()
{
    for (auto& child : m_children)
        ForgetChild(child.get());
    // Closed children were already given up by their owner; the rest go back to the caller.
    for (auto& child : m_children) {
        if (child->IsClosed())
            continue;
        child->m_owner = nullptr;
        child.release();
    }
    m_closed.clear();
    // Clearing deletes the closed children still owned here; the released slots are empty and
    // delete nothing. Released children keep their m_parent.
    m_children.clear();
}

void Container::CloseChild(Component* child)
{
    if (!child || child->IsClosed() || !HasChild(child))
        return;
    // EvClosing goes out while the child is still open, so its HandleEvent runs and it can notify
    // listeners before they are removed below.
    SendSimple(child, EvClosing);
    if (m_focus == child)
        m_focus = nullptr;
    if (m_modal == child)
        m_modal = nullptr;
    Container* root = GetRoot();
    // Only a capture or root modal held by the child itself is cleared here. One held by a
    // descendant stays until ForgetChild runs at purge or removal.
    if (root->m_capture == child)
        root->m_capture = nullptr;
    if (root->m_modal == child)
        root->m_modal = nullptr;
    child->RemoveAllListeners();
    // The child stays in m_children, marked closed, until PurgeClosedTree deletes it. Meanwhile
    // IsVisible, FindById and HandleEvent all pass it over.
    m_closed.push_back(child);
    child->m_flags |= FlagClosed;
}

void Container::CloseChildren(bool onlyHidden)
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        Component* child = m_children[i].get();
        // With onlyHidden, only children with FlagHidden set are closed; CloseChild skips those
        // already closed.
        if (!onlyHidden || (child->m_flags & FlagHidden))
            CloseChild(child);
    }
}

void Container::ToggleChildren()
{
    // Flips FlagHidden on every child, closed ones included, so visible children hide and hidden
    // ones show.
    for (auto& child : m_children)
        child->m_flags ^= FlagHidden;
}

void Container::EnableInput(bool on)
{
    // While input is blocked, HandleEvent reports every event as consumed and routes it to no
    // child.
    m_inputBlocked = !on;
}

Container* Container::GetRoot()
{
    Container* c = this;
    // Follows m_owner, not m_parent, up to the topmost owning Container.
    while (c->m_owner)
        c = c->m_owner;
    return c;
}

void Container::SetModal(Component* component)
{
    // While set, MouseWalk here routes pointer events only to this component and children under
    // it.
    m_modal = component;
}

void Container::NotifyListeners(
    Component* sender, int32_t id, int32_t msg, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    GuiMessage message;
    message.msg = msg;
    message.id = id;
    message.p1 = p1;
    message.p2 = p2;
    message.p3 = p3;
    message.p4 = p4;
    message.sender = sender;
    // The message goes only to this container's own listeners.
    Notify(&message);
}

void Container::SendMessage(Component* sender, int32_t id, int32_t msg, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    Container* root = GetRoot();
    root->NotifyListeners(sender, id, msg, p1, p2, p3, p4);
    // A component that is its own root would otherwise hear every message twice.
    if (root != this)
        NotifyListeners(sender, id, msg, p1, p2, p3, p4);
}

void Container::SetCapture(Component* component)
{
    Container* root = GetRoot();
    Component* old = root->m_capture;
    // Capture lives on the root, whichever container is asked. The old holder is told the new
    // holder's id, or 0 when capture is cleared. Setting the same holder again posts
    // MsgCaptureGained again without a loss.
    if (old && old != component)
        old->PostNotify(MsgCaptureLost, component ? component->GetId() : 0);
    root->m_capture = component;
    if (component)
        component->PostNotify(MsgCaptureGained);
}

void Container::ReleaseCapture()
{
    Container* root = GetRoot();
    Component* old = root->m_capture;
    // The pointer is cleared before MsgCaptureLost is posted, so a listener that sets a new
    // capture in response is not overwritten.
    root->m_capture = nullptr;
    if (old)
        old->PostNotify(MsgCaptureLost, 0);
}

void Container::DropFocus()
{
    Component* old = m_focus;
    if (!old)
        return;
    // The flag is cleared and EvFocusLost is sent while m_focus still names the old component.
    // MsgFocusLost goes to this container's listeners, not the root's.
    old->m_flags &= ~FlagFocus;
    SendSimple(old, EvFocusLost);
    NotifyListeners(old, old->GetId(), MsgFocusLost);
    m_focus = nullptr;
}

void Container::SetFocus(Component* component)
{
    DropFocus();
    // Focus is kept per container: only this container's m_focus changes. A null component just
    // drops the focus.
    m_focus = nullptr;
    if (!component)
        return;
    // Flag and pointer are set before EvFocusGained, so the component already counts as focused
    // while handling it.
    component->m_flags |= FlagFocus;
    m_focus = component;
    SendSimple(component, EvFocusGained);
    NotifyListeners(component, component->GetId(), MsgFocusGained);
}

void Container::RootToClient(GuiPoint& point, const Component* component)
{
    // Subtracts the position and client origin of the component and of each ancestor, giving a
    // point relative to the component's client area. Example: a component at 10,20 with client
    // origin 2,2, inside a parent at 100,50 with origin 1,1, maps 150,100 to 37,27.
    for (const Component* c = component; c; c = c->m_parent) {
        point.x -= c->m_x + c->m_clientLeft;
        point.y -= c->m_y + c->m_clientTop;
    }
}

void Container::RootToLocal(GuiPoint& point, const Component* component)
{
    if (!component)
        return;
    // The component's own client origin is left out, so the result is in the window coordinates
    // Contains takes. The same example maps 150,100 to 39,29.
    point.x -= component->m_x;
    point.y -= component->m_y;
    for (const Component* c = component->m_parent; c; c = c->m_parent) {
        point.x -= c->m_x + c->m_clientLeft;
        point.y -= c->m_y + c->m_clientTop;
    }
}

void Container::LocalRectToRoot(GuiRect& rect, const Component* component)
{
    // Adds the position of the component and of each ancestor, with no client origins.
    for (const Component* c = component; c; c = c->m_parent) {
        rect.left += c->m_x;
        rect.right += c->m_x;
        rect.top += c->m_y;
        rect.bottom += c->m_y;
    }
}

void Container::LocalToRoot(GuiPoint& point, const Component* component)
{
    // As in LocalRectToRoot, only positions are added. MouseWalk uses this to test a point against
    // the root's client rectangle.
    for (const Component* c = component; c; c = c->m_parent) {
        point.x += c->m_x;
        point.y += c->m_y;
    }
}

void Container::GetClientRect(GuiRect& rect) const
{
    // The rectangle is zero-based and gives only the client area's size; GetClientOrigin gives its
    // origin.
    rect = { 0, 0, m_clientRight - m_clientLeft, m_clientBottom - m_clientTop };
}

void Container::GetClientOrigin(GuiPoint& point) const
{
    point = { m_clientLeft, m_clientTop };
}

void Container::SetClientArea(const GuiRect& rect)
{
    m_clientLeft = rect.left;
    m_clientTop = rect.top;
    m_clientRight = rect.right;
    m_clientBottom = rect.bottom;
}

void Container::CopyClientArea(const Container& other)
{
    m_clientLeft = other.m_clientLeft;
    m_clientTop = other.m_clientTop;
    m_clientRight = other.m_clientRight;
    m_clientBottom = other.m_clientBottom;
    m_inputBlocked = other.m_inputBlocked;
}

void Container::PurgeClosedTree()
{
    // m_closed is swapped out first, so children closed by a destructor during this loop land in a
    // fresh list and are purged on a later call.
    std::vector<Component*> closed;
    closed.swap(m_closed);
    for (Component* child : closed) {
        const auto it = std::find_if(m_children.begin(), m_children.end(),
            [child](const std::unique_ptr<Component>& c) { return c.get() == child; });
        // An entry whose child is no longer in m_children is skipped.
        if (it == m_children.end())
            continue;
        ForgetChild(child);
        // Unlink first so that the child's destructor sees a consistent list.
        std::unique_ptr<Component> doomed = std::move(*it);
        m_children.erase(it);
        doomed.reset();
    }
    // The recursion reaches only the survivors, after this level has been purged.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->PurgeClosedTree();
}

bool Container::ShiftHeld() const
{
    return GetGuiHost().ShiftDown();
}

Component* Container::NextFocusable(Component* current, bool backward) const
{
    const size_t n = m_children.size();
    // Backward walks the children from last to first, and only FlagFocusable is tested. The search
    // starts after current, or at the first child when current is null or absent, and wraps
    // around. It may land on current itself, and it returns current when no child is focusable.
    // With focusable A and C around B, both Tab and Shift+Tab from A give C.
    auto at = [&](size_t k) { return m_children[backward ? n - 1 - k : k].get(); };
    size_t start = 0;
    for (size_t k = 0; k < n; ++k)
        if (at(k) == current) {
            start = k + 1;
            break;
        }
    for (size_t k = start; k < n; ++k)
        if (at(k)->m_flags & FlagFocusable)
            return at(k);
    for (size_t k = 0; k < n; ++k)
        if (at(k)->m_flags & FlagFocusable)
            return at(k);
    return current;
}

Component* Container::FindNeighbour(Component* current, int32_t key) const
{
    // No children gives null, while children with no other candidate give current back from
    // NeighbourAmong.
    if (m_children.empty())
        return nullptr;
    std::vector<Component*> candidates;
    for (const auto& child : m_children)
        if (child->m_flags & FlagFocusable)
            candidates.push_back(child.get());
    return NeighbourAmong(current, candidates, key);
}

Component* Container::NeighbourAmong(Component* current, const std::vector<Component*>& candidates, int32_t key)
{
    if (!current)
        return current;
    // Angles follow the screen with y flipped: 0 is right, 90 up, 180 left and 270 down. Any other
    // key returns current.
    double target = 0;
    switch (key) {
    case KEY_UP:
        target = 90;
        break;
    case KEY_LEFT:
        target = 180;
        break;
    case KEY_RIGHT:
        target = 0;
        break;
    case KEY_DOWN:
        target = 270;
        break;
    default:
        return current;
    }
    const GuiRect a = current->GetAbsoluteRect();
    const int32_t cx = a.left + (a.right - a.left) / 2;
    const int32_t cy = a.top + (a.bottom - a.top) / 2;
    Component* best = current;
    // Candidates at squared distance 100000 or more, about 316 pixels away, are never chosen. If
    // none is chosen, current is returned.
    double bestDistance = 100000.0;
    for (Component* c : candidates) {
        if (c == current)
            continue;
        const GuiRect r = c->GetAbsoluteRect();
        const int32_t dx = r.left + (r.right - r.left) / 2;
        const int32_t dy = r.top + (r.bottom - r.top) / 2;
        // cy - dy makes upward positive. Example: a current centre at 100,100 and a candidate
        // centre at 100,40 give atan2(60, 0) = 90 degrees, an exact KEY_UP match at squared
        // distance 3600.
        double angle = std::atan2(double(cy - dy), double(dx - cx)) * 180.0 / M_PI;
        while (angle < 0)
            angle += 360.0;
        const double off = std::fabs(angle - target);
        // A candidate must lie within 45 degrees of the target. off >= 315 lets angles near 360
        // count as right: 350 against target 0 gives off 350.
        if (!(off <= 45.0 || off >= 315.0))
            continue;
        const double distance = double(dx - cx) * (dx - cx) + double(dy - cy) * (dy - cy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = c;
        }
    }
    return best;
}

bool Container::HandleEvent(GuiEvent* event)
{
    if (m_inputBlocked)
        return true;
    const int32_t type = event->type;
    // Keys go to the focused child first. A hidden or disabled focus swallows them, so neither it
    // nor this container acts on them.
    if (m_focus && (type == EvKeyDown || type == EvKeyUp || type == EvChar)) {
        if (!m_focus->IsVisible() || !m_focus->IsEnabled())
            return true;
        if (m_focus->HandleEvent(event))
            return true;
    }
    const bool pointer = type == EvMouseMove || type == EvWheel || type == EvLeftDown || type == EvLeftUp
        || type == EvRightDown || type == EvRightUp;
    // Drag and capture are handled only at the root, where MouseWalk and SetCapture store them.
    if (!m_owner) {
        if (m_dragged) {
            // During a drag every other event is swallowed, EvLeftUp included. The drag ends on
            // the first move with no button down.
            if (type != EvMouseMove)
                return true;
            Component* dragged = m_dragged;
            if (event->buttons == 0) {
                dragged->EndDrag();
                m_dragged = nullptr;
                return true;
            }
            const GuiPoint anchor = dragged->m_dragAnchor;
            // Example: a component at x 10 grabbed at 50, with the pointer now at 60, gets newX
            // 20. If Move clamps it to 15, the anchor becomes 55, keeping anchor minus x at 40 for
            // the next move.
            const int32_t newX = dragged->m_x + (event->x - anchor.x);
            const int32_t newY = dragged->m_y + (event->y - anchor.y);
            dragged->Move(newX, newY);
            // A component that clamps the move keeps the pointer's offset inside it.
            dragged->m_dragAnchor = { event->x - (newX - dragged->m_x), event->y - (newY - dragged->m_y) };
            return true;
        }
        if (m_capture && pointer) {
            Component* capture = m_capture;
            GuiEvent copy = *event;
            GuiPoint p { copy.x, copy.y };
            // The holder gets the event in its window coordinates even when the pointer is outside
            // it. FlagHot tracks whether the pointer is over it, with an enter or leave sent on
            // each change.
            RootToLocal(p, capture);
            copy.x = p.x;
            copy.y = p.y;
            if (capture->Contains(p)) {
                if (!capture->IsHot()) {
                    capture->m_flags |= FlagHot;
                    SendSimple(
                        capture, EvMouseEnter, copy.buttons, p.x - capture->m_clientLeft, p.y - capture->m_clientTop);
                }
            } else if (capture->IsHot()) {
                capture->m_flags &= ~FlagHot;
                SendSimple(capture, EvMouseLeave);
            }
            // The holder may have been closed or released by the enter or leave.
            if (m_capture == capture && capture->HandleEvent(&copy))
                return true;
        }
    }
    // A capture holder that does not consume the event leaves it to the switch and MouseWalk
    // below.
    switch (type) {
    case EvMouseLeave:
    case EvOutside:
        // Leaving, or clicking outside, clears the hover child and passes the leave down.
        // EvOutside with a button held also drops this container's focus.
        if (m_hover) {
            Component* hover = m_hover;
            hover->m_flags &= ~FlagHot;
            m_hover = nullptr;
            SendSimple(hover, EvMouseLeave);
        }
        if (type == EvOutside && event->buttons != 0 && m_focus)
            DropFocus();
        return false;
    case EvKeyDown:
        // With tree navigation on, the root handles every key-down through NavigateTree, and the
        // Tab and arrow handling below is skipped at every level.
        if (GetRoot()->TreeNavigation()) {
            if (!m_owner)
                NavigateTree(event->key);
            return false;
        }
        if (event->key == KEY_TAB) {
            // Shift reverses the Tab order. SetFocus is skipped when the search returns the
            // current focus.
            Component* next = NextFocusable(m_focus, ShiftHeld());
            if (next != m_focus)
                SetFocus(next);
        }
        if (m_focus
            && (event->key == KEY_UP || event->key == KEY_LEFT || event->key == KEY_RIGHT || event->key == KEY_DOWN)) {
            // Arrows move focus to the nearest focusable child in that direction, but only when a
            // child here already has focus.
            Component* next = FindNeighbour(m_focus, event->key);
            if (next != m_focus)
                SetFocus(next);
        }
        return false;
    default:
        break;
    }
    if (pointer)
        return MouseWalk(event);
    return false;
}

bool Container::MouseWalk(GuiEvent* event)
{
    if (m_children.empty())
        return false;
    Container* root = GetRoot();
    bool taken = false;
    bool restarted = false;
restart:
    // Children are walked from last to first, so the last added lies on top and takes the hit
    // first.
    for (size_t n = m_children.size(); n-- > 0;) {
        // A handler may remove children mid-walk; an index past the end is skipped rather than
        // read.
        if (n >= m_children.size())
            continue;
        Component* child = m_children[n].get();
        if (!child->IsVisible())
            continue;
        GuiEvent copy = *event;
        copy.x -= child->m_x;
        copy.y -= child->m_y;
        // With a modal child, siblings outside it are skipped entirely and get no leave and no
        // EvOutside.
        if (m_modal && m_modal != child && !child->IsSelfOrDescendantOf(m_modal))
            continue;
        GuiPoint local { copy.x, copy.y };
        GuiPoint rootPoint = local;
        LocalToRoot(rootPoint, child);
        GuiRect rootClient;
        root->GetClientRect(rootClient);
        // A hit needs the point inside the root's client area as well as inside the child's own
        // Contains.
        const bool hit = rootClient.Contains(rootPoint.x, rootPoint.y) && child->Contains(local);
        if (hit) {
            // A lower child under the same point gets a leave instead, unless capture is active.
            if (taken) {
                if (!m_capture) {
                    if (m_hover == child)
                        m_hover = nullptr;
                    child->m_flags &= ~FlagHot;
                    SendSimple(child, EvMouseLeave);
                }
                continue;
            }
            taken = true;
            // A left press on anything outside the capture holder releases the capture and
            // restarts the walk, so the pressed child is then handled as if no capture existed.
            // The restart makes the walk report true.
            if (m_capture && m_capture != child && event->type == EvLeftDown
                && !child->IsSelfOrDescendantOf(m_capture)) {
                m_capture->ReleaseCapture();
                restarted = true;
                goto restart;
            }
            if (!m_capture) {
                m_hover = child;
                if (!child->IsHot()) {
                    child->m_flags |= FlagHot;
                    SendSimple(
                        child, EvMouseEnter, copy.buttons, local.x - child->m_clientLeft, local.y - child->m_clientTop);
                }
            }
            // A left or right button held on the hit child focuses it, unless capture is active or
            // it already has focus.
            if ((copy.buttons & (GuiButtonLeft | GuiButtonRight)) && !child->HasFocus() && !m_capture)
                SetFocus(child);
            const GuiPoint client { local.x - child->m_clientLeft, local.y - child->m_clientTop };
            copy.x = client.x;
            copy.y = client.y;
            // The child gets the event in client coordinates, and its return value is ignored.
            child->HandleEvent(&copy);
            // A point inside the client area never starts a drag; only a left press outside it, on
            // a FlagDraggable child, does.
            if (child->ClientHitTest(client))
                continue;
            if (event->type == EvLeftDown && (child->m_flags & FlagDraggable) && child->BeginDrag()) {
                // The anchor is in root coordinates, like the moves HandleEvent compares with it.
                // Returning at once skips the remaining lower children.
                child->m_dragAnchor = { event->x, event->y };
                root->m_dragged = child;
                return true;
            }
            continue;
        }
        // A child the pointer missed loses any drag flag, its hover and its hot state.
        child->EndDrag();
        if (m_hover == child)
            m_hover = nullptr;
        if (child->IsHot()) {
            child->m_flags &= ~FlagHot;
            SendSimple(child, EvMouseLeave);
        }
        // A point within the child's own size that still missed, because it is outside the root's
        // client area or rejected by Contains, sends the child EvOutside in window coordinates.
        if (local.x >= 0 && local.y >= 0 && local.x < child->m_width && local.y < child->m_height) {
            GuiEvent outside = copy;
            outside.type = EvOutside;
            child->HandleEvent(&outside);
        }
    }
    return restarted ? true : taken;
}
