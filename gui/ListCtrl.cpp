// ListCtrl: columns and rows, layout, selection by pointer and keys, and the drawing of header and cells.
#include "gui/ListCtrl.h"

#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/TextPlace.h"
#include "gui/GuiHost.h"
#include "gui/NavigationKey.h"
#include "gui/Scrollbar.h"

#include <algorithm>

ListCtrl::ListCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : ItemView(x, y, width, height, id)
{
    SetClassName("ListCtrl");
    m_style = style;
    // The header height here is 12. GfxListCtrl raises it and lays out again.
    m_rowHeight = 16;
    UpdateLayout();
}

void ListCtrl::GetListArea(GuiRect& rect) const
{
    GuiRect client;
    GetClientRect(client);
    // The list area starts below the header only when ListShowHeader is set. Its width leaves out
    // the scroll bar's width.
    rect = { 0, HeaderHeight(), client.right - ScrollBarWidth(), client.bottom };
}

void ListCtrl::UpdateLayout()
{
    GuiRect area;
    GetListArea(area);
    // Here each row is one item, so rows and item count are the same number.
    const int32_t rows = GetCount();
    const int32_t fit = m_rowHeight > 0 ? area.Height() / m_rowHeight : 0;
    m_visibleRows = std::min(fit, rows);
    PlaceScrollBar((m_style & ListAutoHideScroll) && rows <= fit);
    // Columns are laid out after the bar is placed, because the list area width they share depends
    // on the bar's width.
    LayoutColumns();
    ApplyScrollRange(rows, m_selected);
}

int32_t ListCtrl::AddColumn(const std::string& caption, int32_t requestedWidth, int32_t extra)
{
    Column c;
    c.caption = caption;
    c.requestedWidth = requestedWidth;
    c.extra = extra;
    m_columns.push_back(c);
    // Every existing row gets an empty cell for the new column, so each row keeps one cell per
    // column.
    for (auto& row : m_rows)
        row.resize(m_columns.size());
    LayoutColumns();
    return static_cast<int32_t>(m_columns.size()) - 1;
}

void ListCtrl::LayoutColumns()
{
    GuiRect area;
    GetListArea(area);
    int32_t others = 0;
    bool flexibleSeen = false;
    // Sums the fixed widths. A -1 column takes what is left of the area.
    for (const Column& c : m_columns)
        if (c.requestedWidth != -1)
            others += c.requestedWidth;
    int32_t x = 0;
    for (Column& c : m_columns) {
        if (c.requestedWidth == -1) {
            // Only the first -1 column takes the remainder; any later one gets width 0. Example:
            // area 300 wide, columns 80, -1, 60. The fixed widths sum to 140, so the middle column
            // is 160 wide, and the columns start at x = 0, 80 and 240.
            c.width = flexibleSeen ? 0 : area.Width() - others;
            flexibleSeen = true;
        } else {
            c.width = c.requestedWidth;
        }
        c.x = x;
        x += c.width;
    }
}

int32_t ListCtrl::FindItem(int32_t column, const std::string& text) const
{
    // Compares the text of the given column in each row and returns the first row that matches. A
    // column out of range gives -1.
    if (column < 0 || column >= static_cast<int32_t>(m_columns.size()))
        return -1;
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r][static_cast<size_t>(column)].text == text)
            return static_cast<int32_t>(r);
    return -1;
}

void ListCtrl::SetSelection(int32_t row)
{
    if (row == -1) {
        m_selected = -1;
        SendNotify(MsgListSelChanged, -1);
        return;
    }
    if (row < 0 || row >= GetCount() || row == m_selected)
        return;
    m_selected = row;
    ApplyScrollRange(GetCount(), m_selected);
    // Unlike the list box, the notice carries only the row, not a value.
    SendNotify(MsgListSelChanged, row);
}

int32_t ListCtrl::AddItem(const std::string& text, int32_t value)
{
    if (m_columns.empty())
        return -1;
    // The row gets one cell per current column. Only the first cell takes the text and value; the
    // others stay empty with value 0.
    std::vector<Cell> row(m_columns.size());
    row[0].text = text;
    row[0].value = value;
    m_rows.push_back(std::move(row));
    UpdateLayout();
    return GetCount() - 1;
}

void ListCtrl::Clear()
{
    m_rows.clear();
    m_selected = -1;
    m_hot = -1;
    UpdateLayout();
}

std::string ListCtrl::GetItemText(int32_t row, int32_t column) const
{
    if (row < 0 || row >= GetCount() || column < 0 || column >= static_cast<int32_t>(m_columns.size()))
        return std::string();
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].text;
}

void ListCtrl::SetItemText(int32_t row, int32_t column, const std::string& text)
{
    if (row < 0 || row >= GetCount() || column < 0 || column >= static_cast<int32_t>(m_columns.size()))
        return;
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].text = text;
}

void ListCtrl::SetItemValue(int32_t row, int32_t column, int32_t value)
{
    if (row < 0 || row >= GetCount() || column < 0 || column >= static_cast<int32_t>(m_columns.size()))
        return;
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].value = value;
}

int32_t ListCtrl::GetItemValue(int32_t row, int32_t column) const
{
    if (row < 0 || row >= GetCount() || column < 0 || column >= static_cast<int32_t>(m_columns.size()))
        return 0;
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].value;
}

bool ListCtrl::GetRowRect(int32_t row, GuiRect& rect) const
{
    if (row < 0 || row >= GetCount())
        return false;
    GuiRect area;
    GetListArea(area);
    // y is in client coordinates, below the header. Example: header 20, rows 16 high, top row 5.
    // Row 7 starts at 20+2*16 = 52. Rows above the top row get a y above the list area.
    const int32_t y = area.top + (row - m_topIndex) * m_rowHeight;
    // The row stops at the list area's right edge, so it never covers the scroll bar.
    rect = { 0, y, area.right, y + m_rowHeight };
    return true;
}

bool ListCtrl::GetCellRect(int32_t row, int32_t column, GuiRect& rect) const
{
    if (column < 0 || column >= static_cast<int32_t>(m_columns.size()) || !GetRowRect(row, rect))
        return false;
    const Column& c = m_columns[static_cast<size_t>(column)];
    rect.left = c.x;
    rect.right = c.x + c.width;
    return true;
}

void ListCtrl::GetHeaderRect(int32_t column, GuiRect& rect) const
{
    // A bad column gives an empty rect. A valid one always gets the full m_headerHeight, whether
    // or not the header is shown.
    rect = {};
    if (column < 0 || column >= static_cast<int32_t>(m_columns.size()))
        return;
    const Column& c = m_columns[static_cast<size_t>(column)];
    rect = { c.x, 0, c.x + c.width, m_headerHeight };
}

bool ListCtrl::HandleMessage(Message* message)
{
    int32_t position;
    if (IsOwnScroll(message, position))
        m_topIndex = position;
    return false;
}

bool ListCtrl::HandleKey(GuiEvent* event)
{
    const int32_t count = GetCount();
    const uint32_t last = static_cast<uint32_t>(count - 1);
    const uint32_t sel = static_cast<uint32_t>(m_selected);
    switch (NavigationKeyOf(event->key)) {
    case NavigationKey::Up:
        if (m_selected == 0)
            return false;
        SetSelection(m_selected - 1);
        return true;
    case NavigationKey::Down:
        if (sel >= last)
            return false;
        SetSelection(m_selected + 1);
        return true;
    case NavigationKey::PageUp:
        // A page is the number of shown rows, clamped to the first or last row: with 10 shown
        // rows, selection 3 goes to 0.
        SetSelection(std::max(0, m_selected - m_visibleRows));
        return true;
    case NavigationKey::PageDown:
        SetSelection(m_selected + m_visibleRows < count ? m_selected + m_visibleRows : count - 1);
        return true;
    case NavigationKey::Home:
        if (m_selected == 0)
            return false;
        SetSelection(0);
        return true;
    case NavigationKey::End:
        if (m_selected == count - 1)
            return false;
        SetSelection(count - 1);
        return true;
    case NavigationKey::Confirm:
        // Enter with no selection is not handled, so the key goes on to the base handling.
        if (m_selected < 0)
            return false;
        SendNotify(MsgListEnter, m_selected);
        return true;
    default:
        return false;
    }
}

bool ListCtrl::HandleEvent(GuiEvent* event)
{
    if ((m_flags & FlagHidden) && (m_flags & FlagDisabled))
        return true;
    switch (event->type) {
    case EvMouseMove: {
        if (!(event->buttons & GuiButtonLeft))
            m_armed = true;
        GuiRect area;
        GetListArea(area);
        // The area excludes the header and scroll bar, so the pointer there counts as over no row,
        // and clicks there do not change the selection.
        if (!area.Contains(event->x, event->y)) {
            m_hot = -1;
            break;
        }
        // Example: header 20, rows 16 high, top row 2, pointer at y = 60. That gives (40/16) + 2 =
        // row 4.
        int32_t row = (event->y - HeaderHeight()) / m_rowHeight + m_topIndex;
        if (row >= GetCount()) {
            row = -1;
            ForgetClick();
        }
        m_hot = row;
        if ((m_style & ListMouseSelects) && (event->buttons & GuiButtonLeft) && m_armed) {
            m_armed = false;
            const uint32_t now = GetGuiHost().TickCount();
            // Must be computed before SetSelection, which makes m_selected equal to row. A click
            // below the last row clears the selection.
            const bool twice = row != -1 && row == m_selected && WithinDoubleClick(now);
            SetSelection(row);
            if (row != -1)
                NoteClick(now);
            if (twice)
                SendNotify(MsgListDoubleClick, m_selected);
            return true;
        }
        break;
    }
    case EvMouseLeave:
        m_hot = -1;
        break;
    case EvWheel:
        return HandleWheel(event);
    case EvKeyDown:
        if (GetCount() > 0 && HandleKey(event)) {
            ForgetClick();
            return true;
        }
        break;
    case EvResize: {
        Component::HandleEvent(event);
        // The client rect is recalculated before UpdateLayout reads the list area and lays out the
        // columns.
        RecalcClientRect();
        UpdateLayout();
        return true;
    }
    default:
        break;
    }
    return Component::HandleEvent(event);
}

GfxListCtrl::GfxListCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id)
    : ListCtrl(x, y, width, height, style, id)
{
    // The base constructor already laid out with a 12-pixel header. The layout is run again with
    // 20 so the list area, column widths and scroll range match.
    m_headerHeight = 20;
    UpdateLayout();
}

void GfxListCtrl::DrawContent(CGfxPage* page)
{
    if (!page || !m_font)
        return;
    GuiRect area;
    GetListArea(area);
    // This is the y of row 0, which may be above the area. Example: header 20, rows 16 high, top
    // row 3. That gives 20-48 = -28, so row 3 lands at 20.
    const int32_t top = HeaderHeight() - m_topIndex * m_rowHeight;
    if (m_style & ListShowHeader) {
        int32_t right = 0;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            GuiRect h;
            GetHeaderRect(static_cast<int32_t>(c), h);
            DrawEdge(page, EdgeRaised, h);
            DrawCellText(page, m_columns[c].caption, h.left + 4, h.top + 2, h.right - 2, h.bottom);
            right = std::max(right, h.right);
        }
        // Fills the header strip past the last column, so a raised edge runs across the whole list
        // width.
        if (right < area.right)
            DrawEdge(page, EdgeRaised, { right, 0, area.right, m_headerHeight });
    }
    CContextDescriptor context(page, nullptr);
    // Rows scrolled above the list area would otherwise tint the header.
    if (m_selected >= 0 && top + m_selected * m_rowHeight >= area.top)
        context.FillAreaAlpha(
            0, top + m_selected * m_rowHeight, area.Width(), m_rowHeight, kSelectionColour, kSelectionAlpha);
    // The fill is drawn before the texts, so each cell's text lies over the bar.
    for (int32_t r = 0; r < GetCount(); ++r) {
        const int32_t y = top + r * m_rowHeight;
        // Drawing stops at the first row that starts below the widget and skips the rows above the
        // list area.
        if (y >= m_height)
            break;
        if (y < area.top)
            continue;
        for (size_t c = 0; c < m_columns.size(); ++c)
            DrawCellText(page, m_rows[static_cast<size_t>(r)][c].text, m_columns[c].x, y,
                std::min(m_columns[c].x + m_columns[c].width, area.right) - 2, y + m_rowHeight);
    }
}

void GfxListCtrl::DrawCellText(
    CGfxPage* page, const std::string& text, int32_t x, int32_t y, int32_t right, int32_t bottom)
{
    // A row scrolled partly out of the list is cut by the clip; the column's width is ours to keep.
    const TextPlaceScope place(
        page, x, y, right, std::max(bottom, y + FontHeight()), GetTextObserver() ? PlaceName() : std::string());
    // FitText shortens the text to the right - x pixels between the two edges. Text is drawn from
    // the top-left corner with no background.
    m_font->DrawText(page, x, y, m_font->FitText(text, right - x).c_str(), PI_TRANSPARENT);
}

std::unique_ptr<Component> GfxListCtrl::Clone() const
{
    return std::unique_ptr<Component>(new GfxListCtrl(*this));
}

void ListCtrl::FocusedByKey()
{
    if (m_selected < 0 && GetCount() > 0)
        SetSelection(0);
}
