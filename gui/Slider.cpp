// Slider: value and thumb arithmetic, dragging with the capture, track clicks, wheel and drawing.
#include "gui/Slider.h"

#include "graphics/Image.h"

#include <algorithm>

Slider::Slider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : Widget(x, y, width, height, id)
{
    SetClassName("Slider");
    m_style = style;
    m_flags |= FlagFocusable;
    // Thumb size and range both start at the height. The page step is a tenth of the height but at
    // least 1, so a height of 35 gives 3.
    m_thumbSize = height;
    m_range = height;
    m_pageStep = std::max(1, height / 10);
}

void Slider::SetValue(int32_t value)
{
    // max(m_range, 0) keeps the clamp bounds in order.
    value = std::clamp(value, 0, std::max(m_range, 0));
    const int32_t old = m_value;
    m_value = value;
    if (m_range == 0) {
        m_thumbPos = 0;
        m_value = 0;
    } else {
        // The thumb lies at free * value / range, worked in 64 bits so the product cannot
        // overflow. Free 148, value 45 and range 90 give 74.
        m_thumbPos = static_cast<int32_t>(int64_t(FreeLength()) * m_value / m_range);
    }
    // Listeners hear only real changes, so setting the same value is silent.
    if (m_value != old)
        SendNotify(MsgSliderChanged);
}

void Slider::SetThumbPos(int32_t pixels)
{
    const int32_t free = FreeLength();
    pixels = std::clamp(pixels, 0, std::max(free, 0));
    m_thumbPos = pixels;
    const int32_t old = m_value;
    // This is the inverse mapping, truncating. Thumb position 75 with range 90 and free 148 gives
    // 6750 / 148 = 45. When no free track is left, the value is 0.
    m_value = free > 0 ? static_cast<int32_t>(int64_t(m_range) * m_thumbPos / free) : 0;
    if (m_value != old)
        SendNotify(MsgSliderChanged);
}

void Slider::ScrollBy(int32_t delta)
{
    SetValue(m_value + delta);
}

void Slider::SetRange(int32_t range, int32_t thumbSize)
{
    m_range = std::max(range, 0);
    // A thumb size of 0 picks 20 for a non-empty range and 0 otherwise. Either way the thumb never
    // exceeds the track.
    m_thumbSize = thumbSize != 0 ? thumbSize : (m_range != 0 ? 20 : 0);
    m_thumbSize = std::min(m_thumbSize, TrackLength());
    // Re-applying the value clamps it to the new range and moves the thumb to match.
    SetValue(m_value);
}

void Slider::SetSize(int32_t width, int32_t height)
{
    Resize(width, height);
}

void Slider::GetThumbRect(GuiRect& rect) const
{
    // With an empty range, the thumb covers the whole slider, so any press starts a drag.
    if (m_range == 0) {
        rect = { 0, 0, m_width, m_height };
        return;
    }
    if (IsHorizontal())
        rect = { m_thumbPos, 0, m_thumbPos + m_thumbSize, m_height };
    else
        rect = { 0, m_thumbPos, m_width, m_thumbPos + m_thumbSize };
}

bool Slider::HandleEvent(GuiEvent* event)
{
    if (!IsVisible() || !IsEnabled())
        return true;
    // The drag state lives in the style bits; it is set on a thumb press and cleared on release.
    const bool dragging = (m_style & SliderDragging) != 0;
    const int32_t along = IsHorizontal() ? event->x : event->y;
    switch (event->type) {
    case EvMouseMove:
        if ((event->buttons & GuiButtonLeft) && dragging)
            SetThumbPos(along - m_dragOffset);
        break;
    case EvWheel:
        if (IsHot())
            ScrollBy(event->param * 3);
        break;
    case EvLeftDown:
        // A press on the thumb captures the pointer and starts a drag. A press on the track moves
        // the thumb m_pageStep pixels, not value units, towards the press.
        if (IsHot() && !dragging) {
            GuiRect thumb;
            GetThumbRect(thumb);
            if (thumb.Contains(event->x, event->y)) {
                SetCapture(this);
                SetStyle(SliderDragging, 0);
                m_dragOffset = m_range == 0 ? 0 : along - m_thumbPos;
            } else if (along < m_thumbPos) {
                SetThumbPos(m_thumbPos - m_pageStep);
            } else {
                SetThumbPos(m_thumbPos + m_pageStep);
            }
        }
        break;
    case EvLeftUp:
        if (dragging) {
            // On release, the drag ends and capture is let go. MsgSliderReleased is posted rather
            // than sent.
            PostNotify(MsgSliderReleased);
            SetStyle(0, SliderDragging);
            ReleaseCapture();
        }
        break;
    default:
        break;
    }
    return Component::HandleEvent(event);
}

GfxSlider::GfxSlider(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : Slider(x, y, width, height, style, id)
{
}

void GfxSlider::SetThumbImages(CImage* top, CImage* middle, CImage* bottom)
{
    m_topImage = top;
    m_middleImage = middle;
    m_bottomImage = bottom;
}

void GfxSlider::DrawContent(CGfxPage* page)
{
    GuiRect thumb;
    GetThumbRect(thumb);
    // Without all three pictures, the thumb is drawn as a raised edge.
    if (!m_topImage || !m_middleImage || !m_bottomImage) {
        DrawEdge(page, EdgeRaised, thumb);
        return;
    }
    m_topImage->PutImage(page, thumb.left, thumb.top, GuiImageFlags);
    const int32_t start = thumb.top + m_topImage->Height();
    const int32_t space = thumb.bottom - m_bottomImage->Height() - start;
    const int32_t step = m_middleImage->Height();
    if (step > 0 && space > 0) {
        // Middle tiles are counted rounding up: 50 pixels of space with 16-pixel tiles gives 4.
        // The bottom picture is drawn last, over any overrun.
        const int32_t count = (space + step - 1) / step;
        for (int32_t k = 0; k < count; ++k)
            m_middleImage->PutImage(page, thumb.left, start + k * step, GuiImageFlags);
    }
    m_bottomImage->PutImage(page, thumb.left, thumb.bottom - m_bottomImage->Height(), GuiImageFlags);
}

std::unique_ptr<Component> GfxSlider::Clone() const
{
    // Copied through the protected copy constructor, keeping the image pointers.
    return std::unique_ptr<Component>(new GfxSlider(*this));
}
