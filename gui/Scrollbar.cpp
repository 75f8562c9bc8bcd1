// Scrollbar: part creation and layout, arrow clicks, keys and wheel, and the position report.
#include "gui/Scrollbar.h"

#include "graphics/GfxPage.h"
#include "gui/Button.h"
#include "gui/NavigationKey.h"
#include "gui/Slider.h"

#include <algorithm>

Scrollbar::Scrollbar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : Widget(x, y, width, height, id)
{
    SetClassName("Scrollbar");
    // The arrow buttons and the slider are children this bar creates itself.
    m_ownsParts = true;
    m_style = style;
    m_flags |= FlagFocusable;
    CreateParts();
}

// m_up, m_down and m_slider start null from their initialisers, and CreateParts sets them. The
// value is read from the original before this copy's parts exist.
Scrollbar::Scrollbar(const Scrollbar& other)
    : Widget(other)
    , m_min(other.m_min)
    , m_max(other.m_max)
{
    // A copy gets parts of its own: the original's children are not shared.
    const int32_t value = other.m_slider ? other.m_slider->GetValue() : 0;
    CreateParts();
    if (other.m_slider) {
        // The range, thumb size and value are carried over after CreateParts has applied the
        // default range m_max - m_min.
        m_slider->SetRange(other.m_slider->GetRange(), other.m_slider->GetThumbSize());
        m_slider->SetValue(value);
    }
}

Scrollbar::~Scrollbar()
{
    // The parts are deleted with the children; stop hearing them first.
    for (Component* part :
        { static_cast<Component*>(m_up), static_cast<Component*>(m_down), static_cast<Component*>(m_slider) })
        if (part)
            part->RemoveListener(this);
}

void Scrollbar::CreateParts()
{
    const bool horizontal = (m_style & SliderHorizontal) != 0;
    // Parts start at 1x1; PlaceParts gives them their real sizes just below.
    m_up = AddChild(std::make_unique<GfxButton>(0, 0, 1, 1, ScrollbarUpId));
    m_down = AddChild(std::make_unique<GfxButton>(0, 0, 1, 1, ScrollbarDownId));
    m_slider = AddChild(std::make_unique<GfxSlider>(0, 0, 1, 1, horizontal ? SliderHorizontal : 0, ScrollbarSliderId));
    m_up->AddListener(this);
    m_down->AddListener(this);
    m_slider->AddListener(this);
    PlaceParts();
    // This comes after PlaceParts because Slider::SetRange clamps the thumb to the track length;
    // at 1x1 a 20-pixel thumb would shrink to 1. A thumb size of 0 means 20 here, since the
    // default range is 100.
    m_slider->SetRange(m_max - m_min, 0);
}

void Scrollbar::PlaceParts()
{
    // The arrow length is at most 20 and never more than either side. A vertical 16x200 bar gets
    // 16x16 arrows at y 0 and 184, and a slider at y 16 that is 168 high.
    const int32_t a = std::min({ 20, m_width, m_height });
    if (m_style & SliderHorizontal) {
        m_up->Move(0, 0);
        m_up->Resize(a, m_height);
        m_down->Move(m_width - a, 0);
        m_down->Resize(a, m_height);
        m_slider->Move(a, 0);
        m_slider->Resize(m_width - 2 * a, m_height);
    } else {
        m_up->Move(0, 0);
        m_up->Resize(m_width, a);
        m_down->Move(0, m_height - a);
        m_down->Resize(m_width, a);
        m_slider->Move(0, a);
        m_slider->Resize(m_width, m_height - 2 * a);
    }
}

void Scrollbar::Layout(int32_t width, int32_t height)
{
    Resize(width, height);
    PlaceParts();
}

// The slider counts 0 to max - min - page. For example, 0, 100, 10 gives range 90, so a position
// of 95 clamps to value 90 and GetScrollPos reports 90.
void Scrollbar::SetRange(int32_t min, int32_t max, int32_t page)
{
    m_min = min;
    m_max = max;
    m_slider->SetRange(max - min - page, 0);
}

void Scrollbar::SetPosition(int32_t position)
{
    // The upper bound is max(m_min, m_max) so std::clamp never gets a low bound above its high
    // one. Positions are stored as offsets from m_min.
    position = std::clamp(position, m_min, std::max(m_min, m_max));
    m_slider->SetValue(position - m_min);
}

int32_t Scrollbar::GetScrollPos() const
{
    return m_min + m_slider->GetValue();
}

bool Scrollbar::HandleMessage(Message* message)
{
    auto* m = dynamic_cast<GuiMessage*>(message);
    if (!m)
        return false;
    // An arrow click steps the slider by one; Slider::SetValue clamps the result. A slider change
    // is passed on as MsgScrollChanged carrying the slider value, which does not include m_min.
    if (m->msg == MsgButtonClicked && m->sender == m_up)
        m_slider->ScrollBy(-1);
    else if (m->msg == MsgButtonClicked && m->sender == m_down)
        m_slider->ScrollBy(1);
    else if (m->msg == MsgSliderChanged && m->sender == m_slider)
        SendNotify(MsgScrollChanged, m_slider->GetValue());
    return false;
}

bool Scrollbar::HandleEvent(GuiEvent* event)
{
    if ((m_flags & FlagHidden) && (m_flags & FlagDisabled))
        return true;
    if (event->type == EvWheel) {
        // Each wheel notch moves three steps, so param -1 scrolls by -3.
        m_slider->ScrollBy(event->param * 3);
        return true;
    }
    if (event->type == EvKeyDown) {
        switch (NavigationKeyOf(event->key)) {
        case NavigationKey::Up:
            m_slider->ScrollBy(-1);
            return true;
        case NavigationKey::Down:
            m_slider->ScrollBy(1);
            return true;
        case NavigationKey::PageUp:
            m_slider->ScrollBy(-10);
            return true;
        case NavigationKey::PageDown:
            m_slider->ScrollBy(10);
            return true;
        case NavigationKey::Home:
            // Home and End go through SetPosition, so they are clamped and offset by m_min like
            // any other position.
            SetPosition(m_min);
            return true;
        case NavigationKey::End:
            SetPosition(m_max);
            return true;
        default:
            break;
        }
    }
    return Component::HandleEvent(event);
}

GfxScrollbar::GfxScrollbar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : Scrollbar(x, y, width, height, style, id)
{
}

void GfxScrollbar::SetPartImages(const ScrollbarImages& images)
{
    // A picture applies only to a GfxButton part, and only when there is a normal picture. That
    // also marks the arrow as pictured, so DrawContent stops drawing its triangle.
    if (auto* up = dynamic_cast<GfxButton*>(m_up); up && images.up[0]) {
        up->SetImages(images.up[0], images.up[1], images.up[2]);
        m_upPictured = true;
    }
    if (auto* down = dynamic_cast<GfxButton*>(m_down); down && images.down[0]) {
        down->SetImages(images.down[0], images.down[1], images.down[2]);
        m_downPictured = true;
    }
    // The thumb pictures are passed on even when null; GfxSlider then falls back to a raised edge.
    if (auto* thumb = dynamic_cast<GfxSlider*>(m_slider))
        thumb->SetThumbImages(images.thumb[0], images.thumb[1], images.thumb[2]);
    // Parts are placed again for the current size after their pictures change.
    Layout(m_width, m_height);
}

namespace {

// A filled triangle pointing away from the slider, centred in the arrow button's rectangle
// (scroll bar client coordinates).
void DrawArrow(
    CGfxPage* page, const GuiPoint& at, const GuiPoint& size, bool horizontal, bool towardsStart, uint32_t native)
{
    const int32_t extent = std::min(size.x, size.y);
    // A 16x16 button gives half 4 and height 5: rows spread 0 to 4 pixels and run along -2..2 from
    // the centre. The tip is at the start side when towardsStart is set.
    const int32_t half = std::max(1, extent / 4); // half the base
    const int32_t height = half + 1;
    const int32_t cx = at.x + size.x / 2, cy = at.y + size.y / 2;
    for (int32_t k = 0; k < height; ++k) {
        // Row k from the tip: k pixels either side of the axis, capped at the base's half.
        const int32_t spread = std::min(k, half);
        const int32_t along = towardsStart ? -height / 2 + k : height / 2 - k;
        if (horizontal)
            page->Line(cx + along, cy - spread, cx + along, cy + spread, native);
        else
            page->Line(cx - spread, cy + along, cx + spread, cy + along, native);
    }
}

} // namespace

void GfxScrollbar::DrawContent(CGfxPage* page)
{
    // An empty bar has no button area to draw into.
    if (!page || m_width <= 0 || m_height <= 0)
        return;
    const bool horizontal = (m_style & SliderHorizontal) != 0;
    // The colour is converted to the page's format once, for both arrows.
    const uint32_t native = page->ToNative(kArrowColour);
    // Part positions and sizes are read from the live buttons, so the triangles follow PlaceParts.
    if (!m_upPictured && m_up)
        DrawArrow(page, m_up->GetPosition(), m_up->GetSize(), horizontal, true, native);
    if (!m_downPictured && m_down)
        DrawArrow(page, m_down->GetPosition(), m_down->GetSize(), horizontal, false, native);
}

std::unique_ptr<Component> GfxScrollbar::Clone() const
{
    // The GfxScrollbar copy constructor leaves m_upPictured and m_downPictured false, so a clone
    // draws triangles on its new, unpictured parts.
    return std::unique_ptr<Component>(new GfxScrollbar(*this));
}
