// Label: construction and drawing of static text.
#include "gui/Label.h"

// The constructor removes the sunken and raised edge bits, so a label has no border unless one is
// set later.
Label::Label(
    int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t alignment, int32_t id)
    : Widget(x, y, width, height, caption, id)
{
    SetClassName("Label");
    m_textAlignment = alignment;
    // The edge bits shape the client area, so RecalcClientRect runs after they change.
    m_edge &= ~(EdgeSunken | EdgeRaised);
    RecalcClientRect();
}

GfxLabel::GfxLabel(
    int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t alignment, int32_t id)
    : Label(x, y, width, height, caption, alignment, id)
{
    // With EdgeNoBackground set, only the caption is drawn and the parent shows around it.
    m_edge |= EdgeNoBackground;
}

void GfxLabel::DrawContent(CGfxPage* page)
{
    // The origin is already the client area's corner.
    DrawText(page, m_caption, { 0, 0, m_clientRight - m_clientLeft, m_clientBottom - m_clientTop }, m_textAlignment);
}

std::unique_ptr<Component> GfxLabel::Clone() const
{
    return std::unique_ptr<Component>(new GfxLabel(*this));
}
