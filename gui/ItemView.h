// ItemView: the machinery the lists and the tree share: the child scroll bar, rows, hot and selected rows, clicks.
#pragma once

#include "gui/Widget.h"

class GfxScrollbar;

// Not a registered widget class: ListBox, ListCtrl and TreeCtrl derive from it.
//
// The drawing classes mark one row only: the selected one, which is what keys, clicks and
// a controller move and what the owner acts on. The row under the pointer (hot) is tracked
// for the click logic but not drawn: a second bar beside the selection reads as the choice.
class ItemView : public Widget {
public:
    // The selection bar: a translucent fill in this 0x00RRGGBB colour and alpha (0..255).
    static constexpr uint32_t kSelectionColour = 0x3C64DC;
    static constexpr uint32_t kSelectionAlpha = 160;

    ItemView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    ~ItemView() override;

    GfxScrollbar* GetScrollBar() const { return m_scrollBar; }
    int32_t GetTopIndex() const { return m_topIndex; }
    int32_t GetVisibleRows() const { return m_visibleRows; }
    int32_t GetHot() const { return m_hot; }
    bool IsArmed() const { return m_armed; }

protected:
    ItemView(const ItemView& other);
    void CreateScrollBar();
    // Scroll bar at the right edge of the client area, full client height; width 20 or 0.
    void PlaceScrollBar(bool hidden);
    int32_t ScrollBarWidth() const;
    // Sets the scroll range for rows and brings selectedRow (if >= 0) into view.
    void ApplyScrollRange(int32_t rows, int32_t selectedRow);
    // Hands a wheel event to the scroll bar when the view is hot. Always true.
    bool HandleWheel(GuiEvent* event);
    // True when a click was noted and now - lastClickTime is within the double-click time.
    bool WithinDoubleClick(uint32_t now) const;
    void NoteClick(uint32_t now)
    {
        m_lastClickTime = now;
        m_clickNoted = true;
    }
    // The next click is a single one: after a click on no row, and after keys moved the
    // selection (a click on the row the keys reached is the first click on it).
    void ForgetClick()
    {
        m_lastClickTime = 0;
        m_clickNoted = false;
    }
    // True with the new position for MsgScrollChanged from this view's own scroll bar.
    bool IsOwnScroll(Message* message, int32_t& position) const;

    int32_t m_rowHeight = 16;
    int32_t m_topIndex = 0;
    int32_t m_visibleRows = 0;
    int32_t m_selected = -1;
    int32_t m_hot = -1;
    bool m_armed = true;
    uint32_t m_lastClickTime = 0;
    bool m_clickNoted = false;
    GfxScrollbar* m_scrollBar = nullptr;
    bool m_scrollBarHidden = false;
};
