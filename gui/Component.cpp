// Component: geometry, settings, notification and the generic reaction to events that nothing consumed.
#include "gui/Component.h"

#include "gui/DescriptionNode.h"

#include <cstdio>
#include <cstdlib>

Component::Component(int32_t id)
    : m_id(id)
{
    // With no size and no edge bits the client rectangle comes out empty at the origin. It is
    // computed here so it is never left unset.
    RecalcClientRect();
}

Component::Component(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_id(id)
{
    RecalcClientRect();
}

Component::Component(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id)
    : m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_caption(caption)
    , m_id(id)
{
    RecalcClientRect();
}

// Container is default-constructed, so the copy starts with no children, focus, hover, capture or
// owner. m_parent keeps its null default, and m_life gets a fresh token, so the copy's lifetime is
// tracked apart from the original's.
Component::Component(const Component& other)
    : Container()
    , MessageListener()
    , m_edge(other.m_edge)
    , m_style(other.m_style)
    , m_x(other.m_x)
    , m_y(other.m_y)
    , m_dragAnchor(other.m_dragAnchor)
    , m_width(other.m_width)
    , m_height(other.m_height)
    , m_flags(other.m_flags)
    , m_caption(other.m_caption)
    , m_id(other.m_id)
    , m_textAlignment(other.m_textAlignment)
    , m_backColorIndex(other.m_backColorIndex)
    , m_font(other.m_font)
    , m_ownsParts(other.m_ownsParts)
    , m_className(other.m_className)
{
    // The client rectangle and the input block are copied as they stand rather than recomputed, so
    // a client area set by SetClientArea survives the copy.
    CopyClientArea(other);
}

Component::~Component() = default;

void Component::AddChild(Component* child)
{
    // A null or already present child is ignored, so adding the same child twice sends EvAdded
    // only once.
    if (!child || HasChild(child))
        return;
    // The parent link is in place before EvAdded, so the child can place itself absolutely.
    child->m_parent = this;
    Container::AddChild(child);
}

void Component::RemoveChild(Component* child)
{
    // Unlike Container::RemoveChild, a capture holder gets no MsgCaptureLost here. ForgetChild
    // clears focus, hover, modal, capture and drag pointers silently.
    if (!child || !HasChild(child))
        return;
    // No event; references are dropped so the caller may delete the child safely.
    ForgetChild(child);
    for (size_t i = 0; i < m_closed.size(); ++i)
        if (m_closed[i] == child) {
            m_closed.erase(m_closed.begin() + static_cast<long>(i));
            break;
        }
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child) {
            // release() before erase hands ownership back to the caller; erasing the unique_ptr
            // alone would delete the child.
            m_children[i].release();
            m_children.erase(m_children.begin() + static_cast<long>(i));
            break;
        }
    // Both links are cleared, so the detached child acts as its own root for GetRoot,
    // GetAbsoluteRect and SendMessage.
    child->m_parent = nullptr;
    child->m_owner = nullptr;
}

void Component::RemoveAllChildren()
{
    // Unlike Container::RemoveAllChildren, which hands open children back, this deletes every
    // child.
    for (auto& child : m_children)
        ForgetChild(child.get());
    m_closed.clear();
    // Swapping first leaves m_children empty while the children's destructors run, so nothing
    // reached from them walks a list that is being destroyed.
    std::vector<std::unique_ptr<Component>> doomed;
    doomed.swap(m_children);
    doomed.clear();
}

bool Component::HandleMessage(Message* message)
{
    (void)message;
    return false;
}

Component* Component::FindById(int32_t id)
{
    // The search is depth-first in child order. Closed children and everything under them are
    // skipped, and this component's own id is never matched, only its descendants' ids.
    for (size_t i = 0; i < m_children.size(); ++i) {
        Component* child = m_children[i].get();
        if (child->IsClosed())
            continue;
        if (child->m_id == id)
            return child;
        if (Component* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

void Component::PostNotify(int32_t msg, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    NotifyListeners(this, m_id, msg, p1, p2, p3, p4);
}

void Component::SendNotify(int32_t msg, int32_t p1, int32_t p2, int32_t p3, int32_t p4)
{
    SendMessage(this, m_id, msg, p1, p2, p3, p4);
}

int32_t Component::SetStyle(int32_t set, int32_t clear)
{
    // Bits in clear are removed before set is applied, so a bit in both ends up set. For example,
    // style 5 with set 2 and clear 4 gives (5 & ~4) | 2 = 3. Load passes clear -1 to replace the
    // style entirely.
    m_style = set | (m_style & ~clear);
    // Resending the current size runs EvResize through HandleEvent, which recomputes the client
    // rectangle and gives any overriding HandleEvent a chance to react to the new style.
    SendSelf(EvResize, m_width, m_height);
    return m_style;
}

void Component::RecalcClientRect()
{
    m_clientLeft = 0;
    m_clientTop = 0;
    m_clientRight = m_width;
    m_clientBottom = m_height;
    // Only the three border bits add a border; EdgeNoBackground alone leaves the client area at
    // full size. With EdgeSunken on a 100 by 50 component, the client rectangle is 2,2 to 98,48.
    if (m_edge & (EdgeSunken | EdgeThin | EdgeRaised)) {
        m_clientLeft += HorizontalBorder(0);
        m_clientRight -= HorizontalBorder(2);
        m_clientTop += VerticalBorder(1);
        m_clientBottom -= VerticalBorder(3);
    }
}

void Component::Update(float elapsed)
{
    (void)elapsed;
}

bool Component::ClientHitTest(const GuiPoint& point)
{
    return point.x >= 0 && point.y >= 0 && point.x < m_clientRight - m_clientLeft
        && point.y < m_clientBottom - m_clientTop;
}

bool Component::IsHot() const
{
    return (m_flags & FlagHot) != 0;
}

bool Component::Contains(const GuiPoint& point)
{
    return point.x >= 0 && point.y >= 0 && point.x < m_width && point.y < m_height;
}

void Component::SetCaption(const std::string& text)
{
    m_caption = text;
}

int32_t Component::HorizontalBorder(int32_t side) const
{
    (void)side;
    // EdgeThin wins over the other bits, so Thin plus Raised gives 1. Side is ignored, so all four
    // sides match. The final 1 is reached only with no border bit, a case RecalcClientRect never
    // asks about.
    if (m_edge & EdgeThin)
        return 1;
    if (m_edge & (EdgeSunken | EdgeRaised))
        return 2;
    return 1;
}

int32_t Component::VerticalBorder(int32_t side) const
{
    return HorizontalBorder(side);
}

void Component::Load(const DescriptionNode* node)
{
    if (!node)
        return;
    // Each number is read with atoi, so text it cannot parse becomes 0.
    auto number = [node](const char* key) { return std::atoi(node->GetAttribute(key).c_str()); };
    // Position and size go through events so overriding handlers see them. MsgMoved is posted with
    // the id held before this load, because m_id is assigned only afterwards.
    SendSelf(EvMoveTo, number("X"), number("Y"));
    SendSelf(EvResize, number("Width"), number("Height"));
    SetCaption(node->GetAttribute("Caption"));
    m_id = number("ID");
    // Clear -1 replaces edge and style outright. Each of these calls resends EvResize, so the
    // client rectangle ends up computed with the loaded edge.
    SetEdge(number("Edge"), -1);
    SetStyle(number("Style"), -1);
    // Flags are overwritten wholesale rather than through SetFlag, so every saved bit comes back
    // as it was.
    m_flags = number("Flags");
    m_textAlignment = number("TextAlignment");
}

void Component::Save(DescriptionNode* node) const
{
    if (!node)
        return;
    auto number = [node](const char* key, int32_t value) {
        char text[16];
        // Sixteen characters hold any int32_t printed with %d: at most 11 characters plus the
        // terminator.
        std::snprintf(text, sizeof text, "%d", value);
        node->SetAttribute(key, text);
    };
    number("ID", m_id);
    // A Class attribute already on the node is kept, so a class name written earlier is not
    // replaced.
    if (node->GetAttribute("Class").empty())
        node->SetAttribute("Class", "Component");
    number("X", m_x);
    number("Y", m_y);
    number("Width", m_width);
    number("Height", m_height);
    node->SetAttribute("Caption", m_caption);
    number("Edge", m_edge);
    number("Style", m_style);
    number("Flags", m_flags);
    number("TextAlignment", m_textAlignment);
}

void Component::SetFont(CBitmapFont* font)
{
    m_font = font;
}

void Component::SendSelf(int32_t type, int32_t x, int32_t y, int32_t param)
{
    GuiEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.param = param;
    // The event goes through the virtual HandleEvent. It therefore gets no reaction while this
    // component is closed, is hidden and disabled at once, or has its input blocked.
    HandleEvent(&event);
}

void Component::Move(int32_t x, int32_t y)
{
    SendSelf(EvMoveTo, x, y);
}

void Component::Resize(int32_t width, int32_t height)
{
    SendSelf(EvResize, width, height);
}

void Component::Enable(bool on)
{
    SendSelf(EvEnable, 0, 0, on ? 1 : 0);
}

void Component::SetVisible(bool on)
{
    SetFlag(FlagHidden, !on);
}

void Component::SetEdge(int32_t set, int32_t clear)
{
    m_edge = set | (m_edge & ~clear);
    SendSelf(EvResize, m_width, m_height);
}

bool Component::IsSelfOrDescendantOf(const Component* other) const
{
    for (const Component* c = this; c; c = c->m_parent)
        if (c == other)
            return true;
    return false;
}

GuiRect Component::GetAbsoluteRect() const
{
    GuiRect r { m_x, m_y, m_x + m_width, m_y + m_height };
    for (const Component* p = m_parent; p; p = p->m_parent) {
        const int32_t dx = p->m_x + p->m_clientLeft;
        const int32_t dy = p->m_y + p->m_clientTop;
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return r;
}

bool Component::BeginDrag()
{
    if (m_flags & FlagDragging)
        return false;
    m_flags |= FlagDragging;
    return true;
}

void Component::EndDrag()
{
    m_flags &= ~FlagDragging;
}

bool Component::HandleEvent(GuiEvent* event)
{
    if (IsClosed())
        return false;
    // Only a component that is both hidden and disabled ignores events; a merely hidden one still
    // moves, resizes and routes.
    if ((m_flags & FlagHidden) && (m_flags & FlagDisabled))
        return false;
    // Children and focus get the event first; if the routing consumed it, this component sends no
    // notification.
    if (Container::HandleEvent(event))
        return true;
    // While FlagDragging is set, mouse notifications are suppressed, but enter, leave and keys
    // still go out.
    const bool dragging = (m_flags & FlagDragging) != 0;
    const int32_t x = event->x, y = event->y, buttons = static_cast<int32_t>(event->buttons), param = event->param;
    switch (event->type) {
    case EvMouseEnter:
        SendNotify(MsgMouseEnter);
        return false;
    case EvMouseLeave:
        SendNotify(MsgMouseLeave);
        return false;
    case EvMouseMove:
        if (!dragging)
            SendNotify(MsgMouseMove, x, y, buttons, param);
        return false;
    case EvLeftDown:
        if (!dragging)
            SendNotify(MsgLeftDown, x, y, buttons, param);
        return false;
    case EvLeftUp:
        if (!dragging)
            SendNotify(MsgLeftUp, x, y, buttons, param);
        return false;
    case EvRightDown:
        if (!dragging)
            SendNotify(MsgRightDown, x, y, buttons, param);
        return false;
    case EvRightUp:
        if (!dragging)
            SendNotify(MsgRightUp, x, y, buttons, param);
        return false;
    // Key reactions return false, so the owner's Container::HandleEvent goes on to its own Tab and
    // arrow handling after a focused child.
    case EvKeyDown:
        SendNotify(MsgKeyDown, event->key);
        return false;
    case EvKeyUp:
        SendNotify(MsgKeyUp, event->key);
        return false;
    case EvChar:
        SendNotify(MsgChar, event->key);
        return false;
    // EvResize and EvMoveTo are the only reactions that return true.
    case EvResize:
        m_width = x;
        m_height = y;
        RecalcClientRect();
        return true;
    case EvMoveTo:
        m_x = x;
        m_y = y;
        // Unlike the other reactions, MsgMoved goes only to this component's own listeners, not
        // the root's.
        PostNotify(MsgMoved, x, y);
        return true;
    case EvClosing:
        SendNotify(MsgClosing);
        return false;
    case EvEnable:
        // A param of 0 disables and any other value enables, matching the 1 or 0 that Enable
        // sends.
        SetFlag(FlagDisabled, param == 0);
        return false;
    default:
        return false;
    }
}
