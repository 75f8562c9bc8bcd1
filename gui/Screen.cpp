// Screen: construction; the paint pass draws its children.
#include "gui/Screen.h"

Screen::Screen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : Widget(x, y, width, height, id)
{
    SetClassName("Screen");
    // The edge is assigned rather than or-ed in, so EdgeNoBackground becomes the screen's only
    // edge flag before the client rect is computed.
    m_edge = EdgeNoBackground;
    RecalcClientRect();
}

void Screen::DrawContent(CGfxPage* page)
{
    (void)page;
}

std::unique_ptr<Component> Screen::Clone() const
{
    // Made through the protected copy constructor.
    return std::unique_ptr<Component>(new Screen(*this));
}
