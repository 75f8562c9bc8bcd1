// Dialog: title bar layout, the on-screen clamp of moves and the title drawing.
#include "gui/Dialog.h"

#include "graphics/GfxPage.h"
#include "gui/GuiManager.h"

// m_style is assigned after Widget's constructor has run, so the client rectangle is computed
// again at the end. Inside a constructor that call resolves to Dialog::RecalcClientRect.
Dialog::Dialog(
    int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style)
    : Widget(x, y, width, height, caption, id)
{
    SetClassName("Dialog");
    m_style = style;
    m_flags |= FlagDraggable;
    RecalcClientRect();
}

// The base computes the client area from the edges. With a title, the top moves down by
// m_titleHeight (20 by default), so children sit below the bar.
void Dialog::RecalcClientRect()
{
    Component::RecalcClientRect();
    if (m_style & DialogTitle)
        m_clientTop += m_titleHeight;
}

bool Dialog::GetTitleRect(GuiRect& rect) const
{
    if (!(m_style & DialogTitle))
        return false;
    // The bar starts below the top border when a sunken, thin or raised edge is set, and at 0
    // otherwise. It spans the client width.
    const int32_t top = (m_edge & (EdgeSunken | EdgeThin | EdgeRaised)) ? VerticalBorder(1) : 0;
    rect = { m_clientLeft, top, m_clientRight, top + m_titleHeight };
    return true;
}

bool Dialog::HandleEvent(GuiEvent* event)
{
    // Events are skipped only when the dialog is both hidden and disabled.
    if ((m_flags & FlagHidden) && (m_flags & FlagDisabled))
        return false;
    // Worked example: with screen.right 640 and m_width 200, a move to x 500 gives 700 >= 640, so
    // x becomes 440. Vertically, only the rows above the client area must stay on screen, so a
    // tall dialog can extend below the bottom. The left and top clamps run first, so a dialog
    // wider than the screen ends at a negative x.
    if (event->type == EvMoveTo && (m_style & DialogStayOnScreen)) {
        Container* root = GetRoot();
        if (root != this) {
            GuiRect screen;
            root->GetClientRect(screen);
            if (event->x < 0)
                event->x = 0;
            if (event->y < 0)
                event->y = 0;
            if (event->x + m_width >= screen.right)
                event->x = screen.right - m_width;
            if (event->y + m_clientTop >= screen.bottom)
                event->y = screen.bottom - m_clientTop;
        }
    }
    return Component::HandleEvent(event);
}

GfxDialog::GfxDialog(
    int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id, int32_t style)
    : Dialog(x, y, width, height, caption, id, style)
{
    // The raised edge is added after Dialog computed the client rectangle, so it is computed
    // again. This also shifts the title bar that GetTitleRect derives.
    m_edge |= EdgeRaised;
    RecalcClientRect();
}

void GfxDialog::DrawContent(CGfxPage* page)
{
    (void)page;
}

void GfxDialog::DrawBackground(CGfxPage* page)
{
    Widget::DrawBackground(page);
    GuiRect title;
    if (!page || !GetTitleRect(title))
        return;
    page->FillRect(title.left, title.top, title.right - 1, title.bottom - 1, TableColor(page, COLOR_ACTIVECAPTION));
    // Centred in the title bar itself: a caption too wide for it ends with an ellipsis there.
    DrawText(page, m_caption, title, 15);
}

std::unique_ptr<Component> GfxDialog::Clone() const
{
    return std::unique_ptr<Component>(new GfxDialog(*this));
}
