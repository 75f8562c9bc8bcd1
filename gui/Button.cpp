// Button: press, release and click logic with the mouse capture, keyboard activation, drawing and shaped hit test.
#include "gui/Button.h"

#include "graphics/Image.h"
#include "input/InputRecord.h"

Button::Button(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : Widget(x, y, width, height, id)
{
    SetClassName("Button");
    m_style = 0;
    // The caption alignment value 15 and focusability are the defaults for every button.
    m_textAlignment = 15;
    m_flags |= FlagFocusable;
}

Button::Button(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id)
    : Widget(x, y, width, height, caption, id)
{
    SetClassName("Button");
    m_style = 0;
    m_textAlignment = 15;
    m_flags |= FlagFocusable;
}

bool Button::HandleEvent(GuiEvent* event)
{
    // A hidden button takes the event and returns true without passing it to Component.
    if (m_flags & FlagHidden)
        return true;
    const bool enabled = IsEnabled();
    switch (event->type) {
    case EvMouseEnter:
        // ButtonEnteredUp records whether the mouse came in with the left button released.
        if (event->buttons & GuiButtonLeft)
            m_style &= ~ButtonEnteredUp;
        else
            m_style |= ButtonEnteredUp;
        // A button still armed from an earlier press, re-entered while not down, is pressed again
        // and notifies MsgButtonPressed.
        if ((m_style & ButtonArmed) && enabled && !(m_style & ButtonDown)) {
            SendNotify(MsgButtonPressed);
            m_style |= ButtonDown | ButtonEnteredUp | ButtonArmed;
        }
        break;
    case EvMouseLeave:
        // Leaving while down notifies a release but keeps ButtonArmed, so coming back re-presses
        // the button.
        if (m_style & ButtonDown) {
            SendNotify(MsgButtonReleased);
            m_style &= ~ButtonDown;
        }
        break;
    case EvLeftDown:
        if (enabled && !(m_style & ButtonDown)) {
            SendNotify(MsgButtonPressed);
            m_style |= ButtonDown | ButtonArmed;
            // The capture lets the matching EvLeftUp reach this button even if the mouse is
            // released outside it.
            SetCapture(this);
        }
        break;
    case EvLeftUp:
        // Capture is released only when this button set it, that is when it was armed.
        if (enabled && (m_style & ButtonArmed))
            ReleaseCapture();
        if (enabled && (m_style & ButtonDown))
            SendNotify(IsHot() ? MsgButtonClicked : MsgButtonReleased);
        // Both bits are cleared even when the button is disabled, so no press survives the mouse
        // release.
        m_style &= ~(ButtonDown | ButtonArmed);
        break;
    case EvKeyDown:
        // Space presses on key down and clicks on key up; Enter clicks at once, with no press or
        // release.
        if (enabled && event->key == KEY_SPACE && !(m_style & ButtonDown)) {
            SendNotify(MsgButtonPressed);
            m_style |= ButtonDown;
        }
        if (enabled && event->key == KEY_ENTER)
            SendNotify(MsgButtonClicked);
        break;
    case EvKeyUp:
        if (enabled && event->key == KEY_SPACE && (m_style & ButtonDown)) {
            SendNotify(MsgButtonClicked);
            m_style &= ~ButtonDown;
        }
        break;
    default:
        break;
    }
    // Every event not swallowed by a hidden button also goes on to Component::HandleEvent.
    return Component::HandleEvent(event);
}

GfxButton::GfxButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : Button(x, y, width, height, id)
{
    m_edge |= EdgeNoBackground;
}

GfxButton::GfxButton(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id)
    : Button(x, y, width, height, caption, id)
{
    m_edge |= EdgeNoBackground;
}

std::unique_ptr<Component> GfxButton::Clone() const
{
    return std::unique_ptr<Component>(new GfxButton(*this));
}

void GfxButton::SetImages(CImage* normal, CImage* hover, CImage* pressed)
{
    m_normalImage = normal;
    m_hoverImage = hover;
    m_pressedImage = pressed;
    // The normal image sets the button's size; hover and pressed images are assumed to share it.
    if (normal)
        Resize(normal->Width(), normal->Height());
    RecalcClientRect();
}

void GfxButton::DrawContent(CGfxPage* page)
{
    if (m_flags & FlagHidden)
        return;
    GuiRect r;
    GetClientRect(r);
    // Down shows the pressed image or a sunken edge and moves the caption rectangle 1 pixel right
    // and down.
    if (IsDown()) {
        if (m_pressedImage)
            m_pressedImage->PutImage(page, 0, 0, GuiImageFlags);
        else
            DrawEdge(page, EdgeSunken, r);
        r = { r.left + 1, r.top + 1, r.right + 1, r.bottom + 1 };
    } else {
        // The hover image is used while the button is hot. A missing image falls back to a raised
        // edge.
        CImage* image = (m_flags & FlagHot) ? m_hoverImage : m_normalImage;
        // A button that cannot be pressed shows faded into what lies below it.
        if (image)
            image->PutImage(page, 0, 0, IsEnabled() ? GuiImageFlags : PI_TRANSPARENT | PI_HALF);
        else
            DrawEdge(page, EdgeRaised, r);
    }
    DrawText(page, m_caption, r, m_textAlignment);
}

bool GfxButton::ClientHitTest(const GuiPoint& point)
{
    if (!m_normalImage)
        return Component::ClientHitTest(point);
    // With a normal image, only its pixels that differ from its key count as hits; points outside
    // the image miss.
    return point.x >= 0 && point.y >= 0 && point.x < m_normalImage->Width() && point.y < m_normalImage->Height()
        && m_normalImage->GetPixel(static_cast<uint32_t>(point.x), static_cast<uint32_t>(point.y))
        != m_normalImage->Key();
}

bool GfxButton::Contains(const GuiPoint& point)
{
    if (point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height)
        return false;
    // The point must first lie inside the whole widget, then is moved into client coordinates for
    // the shaped test.
    return ClientHitTest({ point.x - m_clientLeft, point.y - m_clientTop });
}
