// ItemView: scroll bar creation and placement, scroll range, wheel forwarding and double-click timing.
#include "gui/ItemView.h"

#include "gui/GuiHost.h"
#include "gui/Scrollbar.h"
#include "gui/Slider.h"

#include <algorithm>

ItemView::ItemView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : Widget(x, y, width, height, id)
{
    m_ownsParts = true;
    m_flags |= FlagFocusable;
    m_edge = EdgeSunken;
    RecalcClientRect();
    // The scroll bar is made after RecalcClientRect so it sits at the client rectangle's right
    // edge, 20 wide and full height.
    CreateScrollBar();
}

ItemView::ItemView(const ItemView& other)
    : Widget(other)
    , m_rowHeight(other.m_rowHeight)
    , m_topIndex(other.m_topIndex)
    , m_visibleRows(other.m_visibleRows)
    , m_selected(other.m_selected)
    , m_hot(-1)
    , m_armed(true)
    , m_scrollBarHidden(other.m_scrollBarHidden)
{
    // The copy builds and listens to a scroll bar of its own, then restores the hidden state it
    // copied.
    CreateScrollBar();
    PlaceScrollBar(m_scrollBarHidden);
}

ItemView::~ItemView()
{
    // Stops the scroll bar from messaging a view that is being destroyed.
    if (m_scrollBar)
        m_scrollBar->RemoveListener(this);
}

void ItemView::CreateScrollBar()
{
    GuiRect client;
    GetClientRect(client);
    m_scrollBar = AddChild(std::make_unique<GfxScrollbar>(client.right - 20, 0, 20, client.bottom, 0, m_id));
    m_scrollBar->AddListener(this);
    m_scrollBar->SetEdge(EdgeNoBackground, 0);
    // The arrows and slider are also drawn without a background, so the view shows through.
    for (int32_t part : { ScrollbarUpId, ScrollbarDownId, ScrollbarSliderId })
        if (Component* c = m_scrollBar->FindById(part))
            c->SetEdge(EdgeNoBackground, 0);
    m_scrollBar->Layout(20, std::max(client.bottom, 0));
}

int32_t ItemView::ScrollBarWidth() const
{
    return m_scrollBar ? m_scrollBar->GetSize().x : 0;
}

void ItemView::PlaceScrollBar(bool hidden)
{
    m_scrollBarHidden = hidden;
    GuiRect client;
    GetClientRect(client);
    // Hiding collapses the bar to zero width at the right edge instead of removing it.
    const int32_t w = hidden ? 0 : 20;
    m_scrollBar->Move(client.right - w, 0);
    m_scrollBar->Layout(w, std::max(client.bottom, 0));
}

void ItemView::ApplyScrollRange(int32_t rows, int32_t selectedRow)
{
    // Example: 10 rows with 4 visible give a range of 0 to 6. Three rows give 0 to 0.
    if (rows < m_visibleRows)
        m_scrollBar->SetRange(0, 0, 0);
    else
        m_scrollBar->SetRange(0, rows - m_visibleRows, 0);
    if (selectedRow >= 0) {
        // Example: with top row 5 and 4 rows visible, selecting row 10 sets the position to 7,
        // showing rows 7 to 10.
        const int32_t topRow = m_topIndex;
        if (selectedRow < topRow)
            m_scrollBar->SetPosition(selectedRow);
        else if (selectedRow >= topRow + m_visibleRows)
            m_scrollBar->SetPosition(selectedRow - m_visibleRows + 1);
    }
}

bool ItemView::HandleWheel(GuiEvent* event)
{
    // Only a view under the pointer scrolls. The wheel is reported as handled either way.
    if (IsHot()) {
        GuiEvent copy = *event;
        const GuiPoint pos = m_scrollBar->GetPosition();
        const GuiRect area = m_scrollBar->GetClientArea();
        // The event is shifted into the scroll bar's client coordinates.
        copy.x -= pos.x + area.left;
        copy.y -= pos.y + area.top;
        m_scrollBar->HandleEvent(&copy);
    }
    return true;
}

bool ItemView::WithinDoubleClick(uint32_t now) const
{
    // The unsigned subtraction stays correct across tick wraparound. A click must already have
    // been noted.
    return m_clickNoted && now - m_lastClickTime <= GetGuiHost().DoubleClickTime();
}

bool ItemView::IsOwnScroll(Message* message, int32_t& position) const
{
    auto* m = dynamic_cast<GuiMessage*>(message);
    // Only a MsgScrollChanged from this view's own scroll bar counts. Its p1 is the new position.
    if (!m || m->msg != MsgScrollChanged || m->sender != m_scrollBar)
        return false;
    position = m->p1;
    return true;
}
