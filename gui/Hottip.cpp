// Hottip: attachment, the rest timer, placement above the attached component and the translucent drawing.
#include "gui/Hottip.h"

#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "gui/DescriptionNode.h"
#include "gui/GuiManager.h"

#include <algorithm>
#include <cstdlib>

Hottip::Hottip(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id)
    : Widget(x, y, width, height, caption, id)
{
    SetClassName("Hottip");
    m_style = 0;
    // The tip starts hidden. Update shows it only after the pointer has rested on the attached
    // component for m_delayMs.
    m_flags |= FlagHidden;
}

// A copy is not attached: it would not be in the component's listener list.
Hottip::Hottip(const Hottip& other)
    : Widget(other)
    , m_attachedId(other.m_attachedId)
    , m_elapsedMs(other.m_elapsedMs)
    , m_delayMs(other.m_delayMs)
{
}

Hottip::~Hottip()
{
    // Detaching here takes the tip out of the attached component's listener list, so that
    // component never messages a deleted tip.
    AttachTo(nullptr);
}

Component* Hottip::GetAttached() const
{
    // The life token expires when the component is deleted. The stale pointer left in m_attached
    // is then never handed out.
    return m_attachedLife.expired() ? nullptr : m_attached;
}

void Hottip::AttachTo(Component* component)
{
    // GetAttached is used so that a previous component that was already deleted is not touched.
    if (Component* old = GetAttached())
        old->RemoveListener(this);
    m_attached = component;
    m_attachedLife = component ? component->LifeToken() : std::weak_ptr<const bool>();
    if (component)
        component->AddListener(this);
    // Fits and places the tip for the new component. This does nothing while no font is set.
    SetFont(m_font);
}

void Hottip::SetFont(CBitmapFont* font)
{
    m_font = font;
    if (!font)
        return;
    // Sizes before placing; Reposition centres the tip by its new width.
    FitToText();
    Reposition();
}

std::string Hottip::ShownText() const
{
    const auto* widget = dynamic_cast<const Widget*>(GetAttached());
    // The tip keeps its own caption when the attached component is not a widget, when its text
    // fits, or when its caption equals the tip's (so it is not shown twice).
    if (!widget || !widget->TextCut() || widget->GetCaption() == m_caption)
        return m_caption;
    // The owner could not show its whole caption: the tip shows it first.
    return m_caption.empty() ? widget->GetCaption() : widget->GetCaption() + "\\n" + m_caption;
}

int32_t Hottip::MaxTextWidth() const
{
    // This fallback width is used when the root is not a manager or its client area has no width
    // yet.
    int32_t screenWidth = 640;
    // The manager's client area is the page's size as of the last frame. Its page pointer is
    // only good during a frame: tips are fitted when attached, when the pages may be rebuilt.
    if (auto* manager = dynamic_cast<GuiManager*>(const_cast<Hottip*>(this)->GetRoot())) {
        const GuiRect area = manager->GetClientArea();
        if (area.Width() > 0)
            screenWidth = area.Width();
    }
    // The 4 is the 2-pixel padding on each side. A 640 screen gives 640 - 20 - 4 = 616, and the
    // result never drops below 16.
    return std::max<int32_t>(16, screenWidth - 2 * kScreenMargin - 4);
}

void Hottip::FitToText()
{
    if (!m_font)
        return;
    const std::vector<std::string> lines = WrapText(ShownText(), MaxTextWidth());
    int32_t width = 0;
    for (const std::string& line : lines)
        width = std::max(width, TextWidth(line));
    m_lineCount = static_cast<int32_t>(lines.size());
    // Example: 3 lines give a height of FontHeight() + 4 + 2 * kLineStep. The width is the widest
    // line plus 4.
    Resize(width + 4, FontHeight() + 4 + (m_lineCount - 1) * kLineStep);
}

void Hottip::Reposition()
{
    Component* attached = GetAttached();
    if (!attached)
        return;
    const GuiRect abs = attached->GetAbsoluteRect();
    FitToText();
    // The attached component's top-left is in root coordinates. It is turned into the parent's
    // client coordinates because the tip's own position is relative to its parent.
    GuiPoint p { abs.left, abs.top };
    if (m_parent)
        RootToClient(p, m_parent);
    // Example: an attached width of 100 and a tip width of 60 put the tip 20 pixels right of the
    // component's left edge and 2 pixels above its top.
    Move(p.x + (attached->GetSize().x - m_width) / 2, p.y - m_height - 2);
    GuiRect screen;
    GetRoot()->GetClientRect(screen);
    // The right edge is clamped before the left, so a tip wider than the screen ends up at the
    // left margin.
    if (m_x + m_width > screen.right - kScreenMargin)
        m_x = screen.right - m_width - kScreenMargin;
    if (m_x < kScreenMargin)
        m_x = kScreenMargin;
    if (m_y < kScreenMargin)
        m_y = kScreenMargin;
    // Coming within 30 pixels of the bottom pulls the tip up so that it ends 20 pixels above the
    // bottom.
    if (m_y + m_height > screen.bottom - 30)
        m_y = screen.bottom - m_height - 20;
}

void Hottip::Update(float elapsed)
{
    Component* attached = GetAttached();
    // m_attached is still set but its life token has expired.
    if (!attached && m_attached) {
        // Deleted without telling us.
        m_attached = nullptr;
        m_pointerInside = false;
        SetVisible(false);
        return;
    }
    // While the attached component is hidden, the tip is hidden and the rest stops counting until
    // the pointer enters again.
    if (attached && !attached->IsVisible()) {
        if (m_pointerInside) {
            SetVisible(false);
            m_pointerInside = false;
        }
        return;
    }
    if (!m_pointerInside)
        return;
    if (m_flags & FlagHidden) {
        // Example: 0.016 s adds 16 ms, so the default 500 ms delay takes about 32 such frames.
        // Fractions of a millisecond are truncated.
        m_elapsedMs += static_cast<int32_t>(elapsed * 1000.0f);
        // A tip without text of its own waits until its widget's caption is cut.
        if (m_elapsedMs >= m_delayMs && !ShownText().empty())
            SetVisible(true);
    }
    // This is not an else, so a tip shown on this frame is placed on the same frame.
    if (!(m_flags & FlagHidden)) {
        if (ShownText().empty())
            SetVisible(false); // the caption it stood for fits again
        else
            Reposition();
    }
}

bool Hottip::HandleEvent(GuiEvent* event)
{
    // An id read by Load is resolved only once the tip is in a tree. The manager's search skips
    // closed components.
    if (event->type == EvAdded && m_attachedId != 0) {
        Container* root = GetRoot();
        Component* found = nullptr;
        if (auto* manager = dynamic_cast<GuiManager*>(root))
            found = manager->FindById(m_attachedId);
        else if (auto* top = dynamic_cast<Component*>(root))
            found = top->FindById(m_attachedId);
        AttachTo(found);
    }
    return Component::HandleEvent(event);
}

void Hottip::Load(const DescriptionNode* node)
{
    Component::Load(node);
    // A missing or non-numeric attribute gives 0, which means no attachment by id.
    if (node)
        m_attachedId = std::atoi(node->GetAttribute("AttachTo").c_str());
}

bool Hottip::ClientHitTest(const GuiPoint& point)
{
    (void)point;
    // Pointer hits go through to whatever lies beneath the tip.
    return false;
}

bool Hottip::HandleMessage(Message* message)
{
    auto* m = dynamic_cast<GuiMessage*>(message);
    // Only messages from the current attached component count. Returning false lets other
    // listeners see them too.
    if (!m || !m->sender || m->sender != GetAttached())
        return false;
    switch (m->msg) {
    case MsgMouseEnter:
        m_pointerInside = true;
        // Each entry restarts the rest timer.
        m_elapsedMs = 0;
        break;
    case MsgMouseLeave:
        SetVisible(false);
        m_pointerInside = false;
        break;
    case MsgMoved:
        Reposition();
        break;
    case MsgClosing:
        SetVisible(false);
        m_pointerInside = false;
        // Clearing both the pointer and the token keeps Update from taking the component for one
        // deleted without notice.
        m_attached = nullptr;
        m_attachedLife.reset();
        break;
    default:
        break;
    }
    return false;
}

GfxHottip::GfxHottip(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id)
    : Hottip(x, y, width, height, caption, id)
{
    // The base background is skipped; DrawContent fills its own translucent one.
    m_edge |= EdgeNoBackground;
}

void GfxHottip::DrawContent(CGfxPage* page)
{
    if (!page)
        return;
    GuiRect r;
    GetClientRect(r);
    CContextDescriptor context(page, nullptr);
    // White at alpha 128 goes under a black outline. Rect takes inclusive corners, hence the - 1.
    context.FillAreaAlpha(r.left, r.top, r.Width(), r.Height(), 0xFFFFFF, 128);
    page->Rect(r.left, r.top, r.right - 1, r.bottom - 1, page->ToNative(0xFF000000u));
    // Wrapped text is drawn inset by the 2-pixel padding that FitToText added.
    if (m_lineCount > 1)
        DrawText(page, ShownText(), { r.left + 2, r.top + 2, r.right - 2, r.bottom - 2 }, AlignMultiLine);
    else
        DrawText(page, ShownText(), r, 15);
}

std::unique_ptr<Component> GfxHottip::Clone() const
{
    // The copy constructor leaves the clone unattached but keeps m_attachedId, which the clone
    // resolves on its own EvAdded.
    return std::unique_ptr<Component>(new GfxHottip(*this));
}
