// PullIn: handle layout, placement at the screen edge when added, the slide motion and the handle drawing.
#include "gui/PullIn.h"

#include "graphics/GfxPage.h"
#include "gui/GuiManager.h"

#include <algorithm>

PullIn::PullIn(
    int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style)
    : Widget(x, y, width, height, caption, id)
{
    SetClassName("PullIn");
    m_style = style;
    // m_style is set first because the strip's side comes from it. The override is reached here,
    // in PullIn's own constructor, where the virtual call dispatches to PullIn rather than
    // stopping at a base version.
    RecalcClientRect();
}

void PullIn::RecalcClientRect()
{
    Component::RecalcClientRect();
    // The handle strip of m_handleSize pixels is taken off the client rect on the style's side.
    // Side 0 moves the top down, 1 the bottom up, 2 the right edge in, and 3 the left edge in.
    switch (m_style & 3) {
    case 0:
        m_clientTop += m_handleSize;
        break;
    case 1:
        m_clientBottom -= m_handleSize;
        break;
    case 2:
        m_clientRight -= m_handleSize;
        break;
    default:
        m_clientLeft += m_handleSize;
        break;
    }
}

GuiRect PullIn::GetHandleRect() const
{
    // Gives back the same strip that RecalcClientRect removed, lying just outside the reduced
    // client rect. With the default size of 20 and side 0, it spans the 20 rows above m_clientTop.
    switch (m_style & 3) {
    case 0:
        return { m_clientLeft, m_clientTop - m_handleSize, m_clientRight, m_clientTop };
    case 1:
        return { m_clientLeft, m_clientBottom, m_clientRight, m_clientBottom + m_handleSize };
    case 2:
        return { m_clientRight, m_clientTop, m_clientRight + m_handleSize, m_clientBottom };
    default:
        return { m_clientLeft - m_handleSize, m_clientTop, m_clientLeft, m_clientBottom };
    }
}

bool PullIn::HandleEvent(GuiEvent* event)
{
    if ((m_flags & FlagHidden) && (m_flags & FlagDisabled))
        return false;
    // When added, the panel is parked at its rest position with only the handle on screen and the
    // slide reset; its other coordinate is kept. For example, side 0 with screen bottom 600 puts
    // the top at 580, and side 1 with height 200 puts it at -180.
    if (event->type == EvAdded) {
        const GuiRect abs = GetAbsoluteRect();
        GuiRect screen;
        GetRoot()->GetClientRect(screen);
        m_offset = 0.0f;
        switch (m_style & 3) {
        case 0:
            Move(abs.left, screen.bottom - m_handleSize);
            break;
        case 1:
            Move(abs.left, m_handleSize - m_height);
            break;
        case 2:
            Move(m_handleSize - m_width, abs.top);
            break;
        default:
            Move(screen.right - m_handleSize, abs.top);
            break;
        }
    }
    return Component::HandleEvent(event);
}

void PullIn::Update(float elapsed)
{
    const int32_t side = m_style & 3;
    const bool vertical = side < 2;
    // Sides 1 and 2 hide at the low edge (position grows as it slides out), 0 and 3 at the high one.
    const bool lowEdge = side == 1 || side == 2;
    GuiRect screen;
    GetRoot()->GetClientRect(screen);
    const int32_t size = vertical ? m_height : m_width;
    const int32_t extent = vertical ? screen.bottom : screen.right;
    const int32_t pos = vertical ? m_y : m_x;
    // At the rest position only the handle is on screen; at the out position the whole panel
    // shows. For side 0 with height 200 on a 600-high screen, rest is 580 and out is 400; for side
    // 1, rest is -180 and out is 0.
    const int32_t restPos = lowEdge ? m_handleSize - size : extent - m_handleSize;
    const int32_t outPos = lowEdge ? 0 : extent - size;
    const float full = static_cast<float>(size - m_handleSize);
    auto place = [&](int32_t p) {
        if (vertical)
            Move(m_x, p);
        else
            Move(p, m_y);
    };
    // While hot, the offset grows at m_speedShow; otherwise it shrinks at m_speedHide. Reaching
    // either end snaps exactly to outPos or restPos, so truncation leaves no stray pixel.
    if (IsHot()) {
        if (lowEdge ? pos >= outPos : pos <= outPos)
            return;
        // At 60 frames a second, elapsed is about 0.0167, which gives a step of about 13 pixels
        // when showing and about 3 when hiding.
        const float step = elapsed * m_speedShow;
        if (full - m_offset <= step) {
            place(outPos);
            m_offset = full;
            return;
        }
        m_offset += step;
    } else {
        if (lowEdge ? pos <= restPos : pos >= restPos)
            return;
        const float step = elapsed * m_speedHide;
        if (step >= m_offset) {
            place(restPos);
            m_offset = 0.0f;
            return;
        }
        m_offset -= step;
    }
    // The position is always rebuilt from the float offset and restPos, so fractional steps build
    // up across frames. An offset of 12.8 on side 0 places the top at 580 - 12 = 568.
    const int32_t slid = static_cast<int32_t>(m_offset);
    place(lowEdge ? restPos + slid : restPos - slid);
}

GfxPullIn::GfxPullIn(
    int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style)
    : PullIn(x, y, width, height, caption, id, style)
{
    // The client rect is recalculated after the edge change so that it, and the handle strip
    // derived from it, reflect the raised edge.
    m_edge |= EdgeRaised;
    RecalcClientRect();
}

void GfxPullIn::DrawContent(CGfxPage* page)
{
    (void)page;
}

void GfxPullIn::DrawBackground(CGfxPage* page)
{
    Widget::DrawBackground(page);
    if (!page)
        return;
    const GuiRect h = GetHandleRect();
    // FillRect takes an inclusive right and bottom, hence one short of the handle rect's exclusive
    // edges.
    page->FillRect(h.left, h.top, h.right - 1, h.bottom - 1, TableColor(page, COLOR_ACTIVECAPTION));
    // Centred in the part of the handle that is on the page (a panel pushed in at the screen's
    // edge leaves a sliver of it outside); a caption too wide for it ends with an ellipsis there.
    const int32_t ox = page->OriginX(), oy = page->OriginY();
    // The page's clip bounds are moved into this window's coordinates by subtracting the page
    // origin. One is added on the right and bottom to make them exclusive like h.
    const GuiRect shown { std::max(h.left, page->ClipLeft() - ox), std::max(h.top, page->ClipTop() - oy),
        std::min(h.right, page->ClipRight() + 1 - ox), std::min(h.bottom, page->ClipBottom() + 1 - oy) };
    DrawText(page, m_caption, shown, 15);
}

std::unique_ptr<Component> GfxPullIn::Clone() const
{
    // The copy is made through the protected copy constructor, so it keeps style, offset and
    // speeds.
    return std::unique_ptr<Component>(new GfxPullIn(*this));
}
