// GuiManager: input translation, button edges, per-frame update, the clipped paint traversal and the colour table.
#include "gui/GuiManager.h"

#include "graphics/GfxPage.h"
#include "gui/Button.h"
#include "gui/Component.h"
#include "gui/GuiHost.h"
#include "gui/Hottip.h"
#include "gui/Widget.h"
#include "input/InputRecord.h"

#include <algorithm>

namespace {
// The toolkit's own colour scheme: cool greys with a slate-blue caption.
constexpr std::array<uint32_t, SYSTEM_COLOR_COUNT> kDefaultColors = {
    0xC6CAD2, // scroll bar
    0x2E5A78, // desktop
    0x2C4C8C, // active caption
    0x8A909C, // inactive caption
    0xCED2DA, // menu
    0xFCFCF8, // window
    0x101418, // window frame
    0x101418, // menu text
    0x101418, // window text
    0xFFFFFF, // caption text
    0xCED2DA, // active border
    0xCED2DA, // inactive border
    0x7C828E, // application workspace
    0x3060B0, // highlight
    0xFFFFFF, // highlight text
    0xC8CCD4, // button face
    0x7E848E, // button shadow
    0x868C96, // grey text
    0x101418, // button text
    0xD8DCE4, // inactive caption text
    0xF6F8FC, // button highlight
    0x3A3E46, // 3-D dark shadow
    0xDEE2EA, // 3-D light
    0x101418, // info text
    0xFFF8D8, // info background
    0x1C50D0, // hot light
    0x7AA0D8, // gradient active caption
    0xB4BAC6, // gradient inactive caption
    0x3060B0, // menu highlight
    0xCED2DA, // menu bar
};
// The keyboard focus frame: warm yellow with a dark inner line.
constexpr uint32_t kFocusFrameColor = 0xFFD23C;
// Colour of the innermost of the three focus frame lines, drawn at inset 2 by DrawFocusFrame.
constexpr uint32_t kFocusShadowColor = 0x101418;
} // namespace

// Starts from a copy of the default colour table; m_inputListener keeps a reference back to this
// manager, which is how input records reach HandleInput.
GuiManager::GuiManager()
    : m_systemColors(kDefaultColors)
    , m_inputListener(*this)
{
}

// Detaches from the input device first, so no input record can arrive while the children are being
// destroyed.
GuiManager::~GuiManager()
{
    ListenTo(nullptr);
    // Nobody hears the closing messages of the shutdown.
    RemoveAllListeners();
    DeleteAllChildren();
}

// A function-local static: built on the first call and shared by every later caller.
GuiManager& GuiManager::Instance()
{
    static GuiManager manager;
    return manager;
}

// The old device loses the listener before the new one gains it; null only detaches, and passing
// the current device again removes and re-adds the listener.
void GuiManager::ListenTo(MessageSource* inputDevice)
{
    if (m_inputDevice)
        m_inputDevice->RemoveListener(&m_inputListener);
    m_inputDevice = inputDevice;
    if (m_inputDevice)
        m_inputDevice->AddListener(&m_inputListener);
}

// Messages that are not input records are ignored; the result is always true.
bool GuiManager::InputListener::HandleMessage(Message* message)
{
    if (const auto* record = dynamic_cast<const InputRecord*>(message))
        m_manager.HandleInput(*record);
    return true;
}

// Poll records become mouse moves carrying the host's pointer position and buttons, wheel records
// become EvWheel at the pointer, key codes pass through RoutedKey and characters come from value2;
// any other record type is dropped without an event.
bool GuiManager::HandleInput(const InputRecord& record)
{
    GuiHost& host = GetGuiHost();
    GuiEvent event;
    switch (record.type) {
    case IR_POLL:
        event.type = EvMouseMove;
        event.buttons = host.MouseButtons();
        event.x = host.MouseX();
        event.y = host.MouseY();
        break;
    case IR_WHEEL_UP:
    case IR_WHEEL_DOWN:
        event.type = EvWheel;
        event.param = record.type == IR_WHEEL_UP ? -1 : 1;
        event.x = host.MouseX();
        event.y = host.MouseY();
        break;
    case IR_KEY_DOWN:
    case IR_KEY_UP:
        event.type = record.type == IR_KEY_DOWN ? EvKeyDown : EvKeyUp;
        // The routed key code is cut to 16 bits to fit GuiEvent::key.
        event.key = static_cast<uint16_t>(RoutedKey(record.value1));
        break;
    case IR_CHAR:
        event.type = EvChar;
        event.key = static_cast<uint16_t>(record.value2);
        break;
    default:
        return true;
    }
    HandleEvent(&event);
    return true;
}

void GuiManager::Dispatch(GuiEvent* event)
{
    Container::HandleEvent(event);
}

// Key and character events first make sure something holds keyboard focus. A mouse move also
// yields button edges: each left or right bit that changed since the previous move is sent as its
// own up or down event at the same position, before the move itself. The middle button produces no
// edges.
bool GuiManager::HandleEvent(GuiEvent* event)
{
    if (event->type == EvKeyDown || event->type == EvKeyUp || event->type == EvChar)
        EnsureFocus();
    if (event->type != EvMouseMove)
        return Container::HandleEvent(event);
    // Example: m_lastButtons 1 and now 2 give EvLeftUp and then EvRightDown, both carrying buttons
    // 2.
    const uint32_t now = event->buttons;
    auto edge = [&](uint32_t bit, int32_t upType, int32_t downType) {
        if ((m_lastButtons & bit) == (now & bit))
            return;
        GuiEvent e;
        e.type = (m_lastButtons & bit) ? upType : downType;
        e.buttons = now;
        e.x = event->x;
        e.y = event->y;
        // Dispatch goes straight to Container::HandleEvent, so the generated edge events do not
        // pass through this edge detection again.
        Dispatch(&e);
    };
    edge(GuiButtonLeft, EvLeftUp, EvLeftDown);
    edge(GuiButtonRight, EvRightUp, EvRightDown);
    // Stored only after both edges are sent, so the next move compares against this state.
    m_lastButtons = now;
    return Container::HandleEvent(event);
}

// Takes a rectangle in page coordinates and cuts it to the page. Example: x -10, width 30 on a
// 640-wide page gives left 0 and right 20, so the page clip runs 0..19 inclusive. An empty result
// leaves the page's own clip untouched and sets m_clipEmpty instead, which every draw path checks.
void GuiManager::SetClip(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!m_page)
        return;
    // Clip to the page here: the page clamps an off-page rectangle onto its border.
    const int32_t left = std::max(x, 0);
    const int32_t top = std::max(y, 0);
    const int32_t right = std::min(x + width, m_page->Width());
    const int32_t bottom = std::min(y + height, m_page->Height());
    if (right <= left || bottom <= top) {
        m_clip = { left, top, 0, 0 };
        m_clipEmpty = true;
        return;
    }
    m_clip = { left, top, right - left, bottom - top };
    m_clipEmpty = false;
    // The page takes inclusive right and bottom edges, hence the -1.
    m_page->SetClip(left, top, right - 1, bottom - 1);
}

void GuiManager::SetOrigin(int32_t x, int32_t y)
{
    if (m_page)
        m_page->SetOrigin(x, y);
}

// Saves the current clip and origin so PopState can restore them. The page's inclusive clip is
// turned back into a width and height. An empty clip is saved as zero size at m_clip's corner, so
// restoring it leaves the state empty again. Without a page, zeros are pushed.
void GuiManager::BeginDraw()
{
    if (!m_page) {
        PushState(0, 0, 0, 0, 0, 0);
        return;
    }
    if (m_clipEmpty)
        PushState(m_clip.x, m_clip.y, 0, 0, m_page->OriginX(), m_page->OriginY());
    else
        PushState(m_page->ClipLeft(), m_page->ClipTop(), m_page->ClipRight() - m_page->ClipLeft() + 1,
            m_page->ClipBottom() - m_page->ClipTop() + 1, m_page->OriginX(), m_page->OriginY());
}

// The two stacks are always pushed and popped together.
void GuiManager::PushState(int32_t x, int32_t y, int32_t width, int32_t height, int32_t originX, int32_t originY)
{
    m_clipStack.push_back({ x, y, width, height });
    m_originStack.push_back({ originX, originY });
}

// Popping empty stacks does nothing; the saved clip goes back through SetClip, which cuts it to
// the page again.
void GuiManager::PopState()
{
    if (m_clipStack.empty() || m_originStack.empty())
        return;
    const ClipState clip = m_clipStack.back();
    const OriginState origin = m_originStack.back();
    m_clipStack.pop_back();
    m_originStack.pop_back();
    SetClip(clip.x, clip.y, clip.width, clip.height);
    SetOrigin(origin.x, origin.y);
}

// All six outputs stay zero when nothing has been pushed.
void GuiManager::GetState(
    int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t& originX, int32_t& originY) const
{
    x = y = width = height = originX = originY = 0;
    if (!m_clipStack.empty()) {
        x = m_clipStack.back().x;
        y = m_clipStack.back().y;
        width = m_clipStack.back().width;
        height = m_clipStack.back().height;
    }
    if (!m_originStack.empty()) {
        originX = m_originStack.back().x;
        originY = m_originStack.back().y;
    }
}

// Depth first in child order, a child before its descendants; closed children and their whole
// subtrees are skipped.
Component* GuiManager::FindById(int32_t id)
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        Component* child = m_children[i].get();
        if (child->IsClosed())
            continue;
        if (child->GetId() == id)
            return child;
        if (Component* found = child->FindById(id))
            return found;
    }
    return nullptr;
}

void GuiManager::CloseById(int32_t id)
{
    if (Component* component = FindById(id))
        Close(component);
}

// Disabling and hiding at once keeps the component from input and painting this frame. The parent,
// or the manager for a top-level component, is then asked to close it.
void GuiManager::Close(Component* component)
{
    if (!component)
        return;
    component->Enable(false);
    component->SetVisible(false);
    if (Component* parent = component->GetParent())
        parent->CloseChild(component);
    else
        CloseChild(component);
}

// Only a Widget draws its own content, and only with a non-empty clip; its children are drawn in
// any case, cut to this component's client area by DrawChildren.
void GuiManager::DrawComponent(Component* component)
{
    if (!component->IsVisible())
        return;
    if (auto* widget = dynamic_cast<Widget*>(component); widget && !m_clipEmpty)
        widget->Draw(*this);
    DrawChildren(component);
}

namespace {
GuiRect Intersect(const GuiRect& a, const GuiRect& b)
{
    return { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
}
} // namespace

// For each child in order: Update, then the background in the child's window rectangle, then the
// content in its client rectangle, then the focus frame on top. Every rectangle is first cut to
// the saved clip and the parent's client area. Hidden children and children wholly outside are
// still updated. The clip and origin are restored at the end.
void GuiManager::DrawChildren(Component* parent)
{
    BeginDraw();
    int32_t clipX, clipY, clipW, clipH, ox, oy;
    GetState(clipX, clipY, clipW, clipH, ox, oy);
    if (clipW > 0 && clipH > 0) {
        const GuiRect clip { clipX, clipY, clipX + clipW, clipY + clipH };
        GuiRect parentClient;
        parent->GetClientRect(parentClient);
        // The parent's client area placed at the current origin, reaching as far as the client
        // rect's right and bottom.
        const GuiRect area { ox, oy, ox + parentClient.right, oy + parentClient.bottom };
        const GuiRect bounds = Intersect(clip, area);
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            Component* child = parent->ChildAt(i);
            child->Update(m_elapsed);
            if (!child->IsVisible())
                continue;
            const GuiPoint pos = child->GetPosition();
            const GuiPoint size = child->GetSize();
            // Example: origin (100,50) and a child at (10,5) sized 40x20 give the window
            // (110,55)-(150,75) before it is cut to bounds.
            const GuiRect window
                = Intersect({ ox + pos.x, oy + pos.y, ox + pos.x + size.x, oy + pos.y + size.y }, bounds);
            if (!window.IsEmpty()) {
                SetClip(window.left, window.top, window.Width(), window.Height());
                SetOrigin(ox + pos.x, oy + pos.y);
                if (auto* widget = dynamic_cast<Widget*>(child); widget && !m_clipEmpty)
                    widget->DrawBackground(*this);
            }
            const GuiRect ca = child->GetClientArea();
            // The child's client area is given relative to the child's own position.
            const GuiRect client = Intersect(
                { ox + pos.x + ca.left, oy + pos.y + ca.top, ox + pos.x + ca.right, oy + pos.y + ca.bottom }, bounds);
            if (!client.IsEmpty()) {
                SetClip(client.left, client.top, client.Width(), client.Height());
                SetOrigin(ox + pos.x + ca.left, oy + pos.y + ca.top);
                DrawComponent(child);
            }
            // Drawn after the content and in the window rectangle, so the frame covers the child's
            // edges.
            if (child == m_framed && child->IsVisible() && !window.IsEmpty()) {
                SetClip(window.left, window.top, window.Width(), window.Height());
                SetOrigin(ox + pos.x, oy + pos.y);
                DrawFocusFrame(child);
            }
        }
    }
    PopState();
    SetOrigin(ox, oy);
}

// Top-level children are clipped only to their own rectangle, which SetClip then cuts to the page.
// A focus frame is drawn only in keyboard navigation mode. After painting, tips are added for
// widgets whose text was cut, and closed components are purged.
void GuiManager::Paint()
{
    EnsureFocus();
    m_framed = m_keyboardNavigation ? KeyboardFocus() : nullptr;
    BeginDraw();
    int32_t clipX, clipY, clipW, clipH, ox, oy;
    GetState(clipX, clipY, clipW, clipH, ox, oy);
    for (size_t i = 0; i < m_children.size(); ++i) {
        Component* child = m_children[i].get();
        child->Update(m_elapsed);
        if (!child->IsVisible())
            continue;
        const GuiPoint pos = child->GetPosition();
        const GuiPoint size = child->GetSize();
        SetClip(ox + pos.x, oy + pos.y, size.x, size.y);
        SetOrigin(ox + pos.x, oy + pos.y);
        if (auto* widget = dynamic_cast<Widget*>(child); widget && !m_clipEmpty)
            widget->DrawBackground(*this);
        const GuiRect ca = child->GetClientArea();
        const int32_t cx = ox + pos.x + ca.left, cy = oy + pos.y + ca.top;
        const int32_t cw = ca.right - ca.left, ch = ca.bottom - ca.top;
        // Skips a client area with no size or one lying wholly left of or above the page. Example:
        // cx -50 with cw 40 ends at -10 and is skipped.
        if (cw > 0 && ch > 0 && cx + cw > 0 && cy + ch > 0) {
            SetClip(cx, cy, cw, ch);
            SetOrigin(cx, cy);
            DrawComponent(child);
        }
        if (child == m_framed) {
            SetClip(ox + pos.x, oy + pos.y, size.x, size.y);
            SetOrigin(ox + pos.x, oy + pos.y);
            DrawFocusFrame(child);
        }
    }
    PopState();
    SetOrigin(ox, oy);
    m_framed = nullptr; // the purge below may delete it
    // Tips added here become manager children after this pass, so they first appear in the next
    // Paint.
    GiveCutWidgetsTips();
    PurgeClosed();
}

// A null page leaves the manager without a page, so SetClip, SetOrigin and DrawFocusFrame do
// nothing. With a page, the manager's client area takes the page's size and every component in the
// tree gets EvDisplaySize, with the width in x and the height in y.
void GuiManager::BeginFrame(CGfxPage* page)
{
    m_page = page;
    m_clipEmpty = false;
    if (!page)
        return;
    SetClientArea({ 0, 0, page->Width(), page->Height() });
    GuiEvent event;
    event.type = EvDisplaySize;
    event.x = page->Width();
    event.y = page->Height();
    BroadcastEvent(&event);
}

void GuiManager::PurgeClosed()
{
    PurgeClosedTree();
}

// Pre-order: a component is updated before its children.
void GuiManager::UpdateTree(Component* component, float elapsed)
{
    component->Update(elapsed);
    for (size_t i = 0; i < component->ChildCount(); ++i)
        UpdateTree(component->ChildAt(i), elapsed);
}

// Also keeps elapsed for the Update calls that Paint and DrawChildren make.
void GuiManager::UpdateAll(float elapsed)
{
    m_elapsed = elapsed;
    for (size_t i = 0; i < m_children.size(); ++i)
        UpdateTree(m_children[i].get(), elapsed);
}

void GuiManager::BroadcastTree(Component* component, GuiEvent* event)
{
    component->HandleEvent(event);
    for (size_t i = 0; i < component->ChildCount(); ++i)
        BroadcastTree(component->ChildAt(i), event);
}

// Each top-level subtree gets its own copy. A change a handler makes to the event carries on
// through the rest of that subtree but does not reach the next top-level child.
void GuiManager::BroadcastEvent(GuiEvent* event)
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        GuiEvent copy = *event;
        BroadcastTree(m_children[i].get(), &copy);
    }
}

// Focus, hover, capture, modal and drag pointers are cleared first, so none of them points at a
// freed component. The swap leaves m_children already empty while the components are destroyed.
void GuiManager::DeleteAllChildren()
{
    m_focus = m_hover = m_capture = m_modal = m_dragged = nullptr;
    m_closed.clear();
    std::vector<std::unique_ptr<Component>> doomed;
    doomed.swap(m_children);
    doomed.clear();
}

// An index outside the table gives 0.
uint32_t GuiManager::GetSystemColor(int32_t index) const
{
    if (index < 0 || index >= SYSTEM_COLOR_COUNT)
        return 0;
    return m_systemColors[static_cast<size_t>(index)];
}

// The top byte is dropped; an index outside the table is ignored.
void GuiManager::SetSystemColor(int32_t index, uint32_t rgb)
{
    if (index >= 0 && index < SYSTEM_COLOR_COUNT)
        m_systemColors[static_cast<size_t>(index)] = rgb & 0xFFFFFF;
}

// Forces full alpha before the page converts the colour; without a page the result is 0.
uint32_t GuiManager::NativeColor(const CGfxPage* page, int32_t index) const
{
    if (!page)
        return 0;
    return page->ToNative(0xFF000000u | GetSystemColor(index));
}

// ---- keyboard and controller navigation ----

int32_t GuiManager::RoutedKey(int32_t code) const
{
    // Only in keyboard navigation mode do controller directions and the south button become arrow
    // keys and Enter; every other code passes through unchanged.
    if (!m_keyboardNavigation)
        return code;
    switch (ControllerRoleOf(code)) {
    case PAD_LEFT:
        return KEY_LEFT;
    case PAD_RIGHT:
        return KEY_RIGHT;
    case PAD_UP:
        return KEY_UP;
    case PAD_DOWN:
        return KEY_DOWN;
    case PAD_SOUTH:
        return KEY_ENTER;
    default:
        return code;
    }
}

// True only when the component and each of its ancestors are visible and enabled; null gives
// false.
bool GuiManager::Usable(const Component* component)
{
    for (const Component* c = component; c; c = c->GetParent())
        if (!c->IsVisible() || !c->IsEnabled())
            return false;
    return component != nullptr;
}

// A modal component limits focus only while it is usable; otherwise every top-level component
// takes part.
Component* GuiManager::FocusScope() const
{
    return m_modal && Usable(m_modal) ? m_modal : nullptr;
}

// Pre-order, a child before its descendants. A hidden or disabled child excludes its whole
// subtree, and a child that owns its parts is not searched inside. A null parent means the
// manager's own children.
void GuiManager::CollectCandidates(const Component* parent, std::vector<Component*>& out) const
{
    const size_t n = parent ? parent->ChildCount() : ChildCount();
    for (size_t i = 0; i < n; ++i) {
        Component* child = parent ? parent->ChildAt(i) : ChildAt(i);
        if (!child->IsVisible() || !child->IsEnabled())
            continue;
        if (child->GetFlags() & FlagFocusable)
            out.push_back(child);
        if (!child->OwnsParts())
            CollectCandidates(child, out);
    }
}

// The scope comes first when it is itself focusable.
std::vector<Component*> GuiManager::FocusCandidates() const
{
    std::vector<Component*> out;
    Component* scope = FocusScope();
    if (scope && (scope->GetFlags() & FlagFocusable))
        out.push_back(scope);
    if (!scope || !scope->OwnsParts())
        CollectCandidates(scope, out);
    return out;
}

// Follows each container's focused child down from m_focus and returns the first focusable one
// met, which is the outermost.
Component* GuiManager::KeyboardFocus() const
{
    for (Component* c = m_focus; c; c = c->GetFocus())
        if (c->GetFlags() & FlagFocusable)
            return c;
    return nullptr;
}

// Prefers the first text-taking candidate, then the first button, then the first candidate; null
// when there are none.
Component* GuiManager::FirstFocus(const std::vector<Component*>& candidates) const
{
    for (Component* c : candidates)
        if (c->TakesText())
            return c;
    for (Component* c : candidates)
        if (dynamic_cast<Button*>(c))
            return c;
    return candidates.empty() ? nullptr : candidates.front();
}

// Sets the focus link on each level from the top-level ancestor down, so every container remembers
// the path, and changes only the links that differ. With byKey the component is also told it was
// reached by key.
void GuiManager::FocusOn(Component* component, bool byKey)
{
    if (!component)
        return;
    std::vector<Component*> path;
    for (Component* c = component; c; c = c->GetParent())
        path.push_back(c);
    Container* owner = this;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (owner->GetFocus() != *it)
            owner->SetFocus(*it);
        owner = *it;
    }
    // A list's scroll bar may hold its owner's focus after a click; keys belong to the list.
    if (component->GetFocus())
        component->SetFocus(nullptr);
    if (byKey)
        component->FocusedByKey();
}

// Does nothing outside keyboard navigation mode. A current focus is kept while it is usable and
// lies inside the modal scope. Otherwise the focus a container still remembers is restored: in the
// scope, or else in the top-level children searched from the last to the first. Failing that,
// FirstFocus picks among the candidates.
void GuiManager::EnsureFocus()
{
    if (!m_keyboardNavigation)
        return;
    Component* scope = FocusScope();
    Component* current = KeyboardFocus();
    if (current && Usable(current) && (!scope || current->IsSelfOrDescendantOf(scope)))
        return;
    // Back to what a container still remembers: the screen below a dialog that closed, the
    // pause menu below the options that were shown over it.
    auto remembered = [](Component* top) -> Component* {
        for (Component* c = top->GetFocus(); c; c = c->GetFocus())
            if (c->GetFlags() & FlagFocusable)
                return Usable(c) ? c : nullptr;
        return nullptr;
    };
    if (scope) {
        if (Component* c = remembered(scope)) {
            FocusOn(c, false);
            return;
        }
    } else {
        // Counts down without going below zero, so an empty list is safe.
        for (size_t i = ChildCount(); i-- > 0;) {
            Component* top = ChildAt(i);
            if (!Usable(top))
                continue;
            if (Component* c = remembered(top)) {
                FocusOn(c, false);
                return;
            }
        }
    }
    FocusOn(FirstFocus(FocusCandidates()), false);
}

// Tab cycles through the candidates in collection order and wraps around; Shift reverses the
// direction, and a focus outside the list goes to the first or last candidate. Arrow keys try
// NeighbourAmong first. Without a current focus, arrow keys do nothing.
void GuiManager::NavigateTree(int32_t key)
{
    const bool tab = key == KEY_TAB;
    if (!tab && key != KEY_UP && key != KEY_DOWN && key != KEY_LEFT && key != KEY_RIGHT)
        return;
    const std::vector<Component*> candidates = FocusCandidates();
    if (candidates.empty())
        return;
    Component* current = KeyboardFocus();
    Component* next = current;
    if (tab) {
        const bool backward = ShiftHeld();
        const auto at = std::find(candidates.begin(), candidates.end(), current);
        if (at == candidates.end())
            next = backward ? candidates.back() : candidates.front();
        else if (backward)
            next = at == candidates.begin() ? candidates.back() : *(at - 1);
        else
            next = at + 1 == candidates.end() ? candidates.front() : *(at + 1);
    } else if (current) {
        next = NeighbourAmong(current, candidates, key);
        if (next == current) {
            // Nothing within 45 degrees and 316 pixels: the widget on that side that lies
            // most nearly in the key's direction (distance along it plus twice the distance
            // across), so that a controller's four directions reach every widget.
            const GuiRect a = current->GetAbsoluteRect();
            const int32_t cx = a.left + a.Width() / 2, cy = a.top + a.Height() / 2;
            int64_t best = 0;
            for (Component* c : candidates) {
                const GuiRect r = c->GetAbsoluteRect();
                const int32_t dx = r.left + r.Width() / 2 - cx, dy = r.top + r.Height() / 2 - cy;
                const bool horizontal = key == KEY_LEFT || key == KEY_RIGHT;
                const int32_t along = key == KEY_RIGHT ? dx : key == KEY_LEFT ? -dx : key == KEY_DOWN ? dy : -dy;
                const int32_t across = horizontal ? dy : dx;
                if (c == current || along <= 0)
                    continue;
                // Example: current centre (100,100) and Right; a centre at (300,120) costs 200 +
                // 2*20 = 240 and one at (150,200) costs 50 + 2*100 = 250, so the first wins.
                const int64_t cost = int64_t(along) + 2 * int64_t(across < 0 ? -across : across);
                // next still equal to current means nothing has been chosen yet; on a tie the
                // earlier candidate is kept.
                if (next == current || cost < best) {
                    best = cost;
                    next = c;
                }
            }
        }
    }
    if (next && next != current)
        FocusOn(next, true);
}

// Three nested rectangles at insets 0, 1 and 2 in the child's window coordinates. An inset that
// leaves no room is skipped. Example: a 4x4 widget gets insets 0 and 1, while inset 2 gives r = 1
// < l = 2 and is skipped.
void GuiManager::DrawFocusFrame(Component* component)
{
    if (!m_page || m_clipEmpty)
        return;
    // Two bright lines with a dark one inside: clear on light and dark button faces alike.
    const GuiPoint size = component->GetSize();
    const uint32_t bright = m_page->ToNative(0xFF000000u | kFocusFrameColor);
    const uint32_t dark = m_page->ToNative(0xFF000000u | kFocusShadowColor);
    auto frame = [this, &size](int32_t inset, uint32_t colour) {
        const int32_t l = inset, t = inset, r = size.x - 1 - inset, b = size.y - 1 - inset;
        if (r < l || b < t)
            return;
        m_page->Line(l, t, r, t, colour);
        m_page->Line(l, b, r, b, colour);
        m_page->Line(l, t, l, b, colour);
        m_page->Line(r, t, r, b, colour);
    };
    frame(0, bright);
    frame(1, bright);
    frame(2, dark);
}

// The life token lets GiveCutWidgetsTips skip widgets destroyed in the meantime; tips themselves
// are never noted.
void GuiManager::NoteCutText(Widget* widget)
{
    if (widget && !dynamic_cast<Hottip*>(widget))
        m_cutWidgets.push_back({ widget, widget->LifeToken() });
}

namespace {

// Searches the whole subtree for a Hottip attached to target.
bool HasTip(const Component* component, const Component* target)
{
    for (size_t i = 0; i < component->ChildCount(); ++i) {
        const Component* child = component->ChildAt(i);
        if (const auto* tip = dynamic_cast<const Hottip*>(child); tip && tip->GetAttached() == target)
            return true;
        if (HasTip(child, target))
            return true;
    }
    return false;
}

} // namespace

// First drops tracked tips whose life token has expired or whose tip is no longer attached;
// detached tips are also closed. Then every noted widget still alive gets a new tip on the
// manager, unless some tip in the tree is already attached to it. A widget noted twice gets one
// tip, because the tip added for the first entry is found for the second.
void GuiManager::GiveCutWidgetsTips()
{
    // Tips of widgets that are gone go with them.
    for (auto it = m_ownTips.begin(); it != m_ownTips.end();) {
        auto* tip = it->life.expired() ? nullptr : dynamic_cast<Hottip*>(it->component);
        if (tip && tip->GetAttached()) {
            ++it;
            continue;
        }
        if (tip)
            CloseChild(tip);
        it = m_ownTips.erase(it);
    }
    std::vector<Tracked> noted;
    noted.swap(m_cutWidgets);
    for (const Tracked& t : noted) {
        if (t.life.expired())
            continue;
        bool found = false;
        for (size_t i = 0; i < m_children.size() && !found; ++i) {
            const Component* child = m_children[i].get();
            const auto* tip = dynamic_cast<const Hottip*>(child);
            found = (tip && tip->GetAttached() == t.component) || HasTip(child, t.component);
        }
        if (found)
            continue;
        // On the manager itself, so that it is drawn over every panel.
        Hottip* tip = AddChild(std::make_unique<GfxHottip>(0, 0, 0, 0, std::string(), 0));
        tip->AttachTo(t.component);
        // Falls back to the default font when no hot tip font is set.
        tip->SetFont(m_hotTipFont ? m_hotTipFont : m_defaultFont);
        m_ownTips.push_back({ tip, tip->LifeToken() });
    }
}
