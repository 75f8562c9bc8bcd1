// ListBox: item grid layout, selection by pointer and keys, and the image drawing.
#include "gui/ListBox.h"

#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "gui/GuiHost.h"
#include "gui/NavigationKey.h"
#include "gui/Scrollbar.h"

#include <algorithm>
#include <cstdlib>

ListBox::ListBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style)
    : ItemView(x, y, width, height, id)
{
    SetClassName("ListBox");
    m_style = style;
    // Twelve-pixel rows until SetItemSize changes them. One column as wide as the whole box until
    // SetItemSize is called with the ListBoxColumns style.
    m_rowHeight = 12;
    m_columnWidth = width;
    m_columns = 1;
    UpdateLayout();
}

void ListBox::GetListArea(GuiRect& rect) const
{
    GuiRect client;
    GetClientRect(client);
    rect = { 0, 0, client.right - ScrollBarWidth(), client.bottom };
}

int32_t ListBox::RowCount() const
{
    return m_items.empty() ? 0 : GetCount() / m_columns + 1;
}

void ListBox::UpdateLayout()
{
    GuiRect area;
    GetListArea(area);
    const int32_t rows = RowCount();
    const int32_t fit = m_rowHeight > 0 ? area.Height() / m_rowHeight : 0;
    m_visibleRows = std::min(fit, GetCount());
    // The bar is hidden only with ListBoxAutoHideScroll and when every row fits. The selected item
    // is turned into a row number before it is passed on: item 9 in 4 columns is row 2.
    PlaceScrollBar((m_style & ListBoxAutoHideScroll) && rows <= fit);
    ApplyScrollRange(rows, m_selected >= 0 ? m_selected / m_columns : -1);
}

void ListBox::SetItemSize(int32_t rowHeight, int32_t columnWidth)
{
    // The row height is at least 1, because the pointer and layout code divide by it.
    m_rowHeight = std::max(1, rowHeight);
    if (m_style & ListBoxColumns) {
        m_columnWidth = std::max(1, columnWidth);
        GuiRect area;
        GetListArea(area);
        // Counts how many whole columns fit in the list area, with at least one: a 200-pixel area
        // and 48-pixel columns give 4.
        m_columns = std::max(1, area.Width() / m_columnWidth);
    } else {
        m_columns = 1;
    }
    UpdateLayout();
}

// Exact text match. The lowest index wins when texts repeat.
int32_t ListBox::FindItem(const std::string& text) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].text == text)
            return static_cast<int32_t>(i);
    return -1;
}

void ListBox::SetSelection(int32_t index)
{
    // Clearing always notifies, even when nothing was selected. Any other index that is out of
    // range or already selected changes nothing and sends nothing.
    if (index == -1) {
        m_selected = -1;
        SendNotify(MsgListSelChanged, -1, 0);
        return;
    }
    if (index < 0 || index >= GetCount() || index == m_selected)
        return;
    m_selected = index;
    // Brings the new item's row into view. The notice carries the index and the item's value.
    ApplyScrollRange(RowCount(), m_selected / m_columns);
    SendNotify(MsgListSelChanged, index, m_items[static_cast<size_t>(index)].value);
}

int32_t ListBox::AddItem(const std::string& text, int32_t value)
{
    m_items.push_back({ text, value });
    UpdateLayout();
    // The new item is always last, so its index is the count minus one.
    return GetCount() - 1;
}

void ListBox::Clear()
{
    // Selection and hot item are reset without a MsgListSelChanged notice.
    m_items.clear();
    m_selected = -1;
    m_hot = -1;
    UpdateLayout();
}

std::string ListBox::GetItemText(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].text : std::string();
}

void ListBox::SetItemText(int32_t index, const std::string& text)
{
    if (index >= 0 && index < GetCount())
        m_items[static_cast<size_t>(index)].text = text;
}

void ListBox::SetItemValue(int32_t index, int32_t value)
{
    if (index >= 0 && index < GetCount())
        m_items[static_cast<size_t>(index)].value = value;
}

int32_t ListBox::GetItemValue(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].value : 0;
}

// Coordinates are relative to the list area's corner and counted from the first shown item. With
// top 8, 4 columns and index 13, the offset is 5, giving row 1 and column 1. Items above the top
// return false. Items below the shown rows still get a rect.
bool ListBox::GetItemRect(int32_t index, GuiRect& rect) const
{
    if (index < 0 || index >= GetCount() || index < m_topIndex)
        return false;
    const int32_t offset = index - m_topIndex;
    const int32_t row = offset / m_columns, column = offset % m_columns;
    rect = { column * m_columnWidth, row * m_rowHeight, (column + 1) * m_columnWidth, (row + 1) * m_rowHeight };
    return true;
}

bool ListBox::HandleMessage(Message* message)
{
    int32_t position;
    if (IsOwnScroll(message, position))
        m_topIndex = position * m_columns;
    // Returning false lets the message go on to other handlers.
    return false;
}

bool ListBox::HandleKey(GuiEvent* event)
{
    const int32_t count = GetCount();
    // The unsigned casts make -1 the largest value. So with no selection, Down is refused instead
    // of moving to item m_columns - 1.
    const uint32_t last = static_cast<uint32_t>(count - 1);
    const uint32_t sel = static_cast<uint32_t>(m_selected);
    const int32_t page = m_columns * m_visibleRows;
    switch (NavigationKeyOf(event->key)) {
    case NavigationKey::Up:
        if (m_selected == 0)
            return false;
        // Moves one row, meaning m_columns items. A target before 0 or past the last item is
        // ignored by SetSelection, but the key still counts as handled.
        SetSelection(m_selected - m_columns);
        return true;
    case NavigationKey::Down:
        if (sel >= last)
            return false;
        SetSelection(m_selected + m_columns);
        return true;
    case NavigationKey::PageUp:
        // A page is all shown items: 4 columns of 5 rows move 20 items, clamped to the first or
        // last item.
        SetSelection(std::max(0, m_selected - page));
        return true;
    case NavigationKey::PageDown:
        SetSelection(m_selected + page < count ? m_selected + page : count - 1);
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
    default:
        return false;
    }
}

bool ListBox::HandleEvent(GuiEvent* event)
{
    if ((m_flags & FlagHidden) && (m_flags & FlagDisabled))
        return true;
    switch (event->type) {
    case EvMouseMove: {
        // Releasing the button re-arms the box. Each press selects once, however far the pointer
        // moves while held.
        if (!(event->buttons & GuiButtonLeft))
            m_armed = true;
        GuiRect area;
        GetListArea(area);
        if (!area.Contains(event->x, event->y))
            break;
        // Example: rows 12 high, columns 48 wide, 4 columns, top item 8. A point at (100, 30) is
        // row 2 and column 2, so the index is 2*4+2+8 = 18.
        int32_t index = (event->y / m_rowHeight) * m_columns + event->x / std::max(1, m_columnWidth) + m_topIndex;
        if (index >= GetCount()) {
            index = -1;
            // Pointing past the last item means no item, and the next click there cannot pair into
            // a double click.
            ForgetClick();
        }
        m_hot = index;
        if ((m_style & ListBoxMouseSelects) && (event->buttons & GuiButtonLeft) && m_armed) {
            m_armed = false;
            const uint32_t now = GetGuiHost().TickCount();
            // Must be computed before SetSelection, which makes m_selected equal to index. A click
            // on empty space clears the selection.
            const bool twice = index != -1 && index == m_selected && WithinDoubleClick(now);
            SetSelection(index);
            if (index != -1)
                NoteClick(now);
            if (twice)
                SendNotify(MsgListDoubleClick, m_selected);
            return true;
        }
        break;
    }
    case EvMouseLeave:
        m_hot = -1;
        return true;
    case EvWheel:
        return HandleWheel(event);
    case EvKeyDown:
        if (GetCount() > 0 && HandleKey(event)) {
            // After a key move, the next click on the reached item is a first click.
            ForgetClick();
            return true;
        }
        break;
    case EvResize: {
        // The base handling runs first, then the column width is read back from the client rect.
        Component::HandleEvent(event);
        GuiRect client;
        GetClientRect(client);
        m_columnWidth = client.Width();
        m_columns = 1;
        UpdateLayout();
        return true;
    }
    default:
        break;
    }
    return Component::HandleEvent(event);
}

GfxListBox::GfxListBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style)
    : ListBox(x, y, width, height, id, style)
{
}

int32_t GfxListBox::AddImageItem(CImage* image, int32_t value)
{
    m_images.push_back(image);
    // The text is the new count in decimal, so the n-th image added is named "n".
    return AddItem(std::to_string(m_images.size()), value);
}

CImage* GfxListBox::ImageFor(const std::string& text) const
{
    // Text that is not a number reads as 0 and gets null, as does any handle past the last image:
    // "3" names m_images[2].
    const long handle = std::strtol(text.c_str(), nullptr, 10);
    if (handle < 1 || handle > static_cast<long>(m_images.size()))
        return nullptr;
    return m_images[static_cast<size_t>(handle - 1)];
}

void GfxListBox::DrawContent(CGfxPage* page)
{
    if (!page)
        return;
    const uint32_t white = page->ToNative(0xFFFFFFFFu);
    // Draws only the items from the top item through the shown rows times columns.
    for (int32_t i = m_topIndex; i < GetCount() && i < m_topIndex + m_visibleRows * m_columns; ++i) {
        GuiRect r;
        if (!GetItemRect(i, r))
            continue;
        if (CImage* image = ImageFor(m_items[static_cast<size_t>(i)].text))
            image->PutImage(page, r.left, r.top, GuiImageFlags);
        // Items are pictures: a bar would hide them, so the selection is a two-pixel frame.
        if (i == m_selected) {
            // The two rects are one pixel apart, giving a frame two pixels thick inside the item's
            // cell.
            page->Rect(r.left, r.top, r.right - 1, r.bottom - 1, white);
            page->Rect(r.left + 1, r.top + 1, r.right - 2, r.bottom - 2, white);
        }
    }
}

std::unique_ptr<Component> GfxListBox::Clone() const
{
    return std::unique_ptr<Component>(new GfxListBox(*this));
}

void ListBox::FocusedByKey()
{
    // Selects the first item only when nothing is selected and there is at least one item, so an
    // existing selection stays.
    if (m_selected < 0 && GetCount() > 0)
        SetSelection(0);
}
