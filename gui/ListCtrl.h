// ListCtrl: rows of text cells under an optional header of columns, with selection by mouse and keys.
#pragma once

#include "gui/ItemView.h"

#include <string>
#include <vector>

// Style bits of a list control.
enum ListCtrlStyleBits : int32_t {
    ListMouseSelects = 1,
    ListShowHeader = 2,
    ListAutoHideScroll = 4,
};

// Behaviour; GfxListCtrl draws it.
class ListCtrl : public ItemView {
public:
    struct Column {
        std::string caption;
        int32_t requestedWidth = -1; // -1: the remaining width
        int32_t width = 0;
        int32_t x = 0;
        int32_t extra = 0;
    };
    struct Cell {
        std::string text;
        int32_t value = 0;
    };

    ListCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);

    virtual void UpdateLayout();
    virtual int32_t AddColumn(const std::string& caption, int32_t requestedWidth, int32_t extra);
    virtual void LayoutColumns();
    virtual int32_t FindItem(int32_t column, const std::string& text) const;
    virtual void SetSelection(int32_t row);
    virtual int32_t GetSelection() const { return m_selected; }
    virtual int32_t GetCount() const { return static_cast<int32_t>(m_rows.size()); }
    // -1 when there are no columns.
    virtual int32_t AddItem(const std::string& text, int32_t value);
    virtual void Clear();
    virtual std::string GetItemText(int32_t row, int32_t column) const;
    virtual void SetItemText(int32_t row, int32_t column, const std::string& text);
    virtual void SetItemValue(int32_t row, int32_t column, int32_t value);
    virtual int32_t GetItemValue(int32_t row, int32_t column) const;
    virtual bool GetRowRect(int32_t row, GuiRect& rect) const;
    virtual bool GetCellRect(int32_t row, int32_t column, GuiRect& rect) const;
    virtual void GetListArea(GuiRect& rect) const;
    virtual void GetHeaderRect(int32_t column, GuiRect& rect) const;

    bool HandleEvent(GuiEvent* event) override;
    void FocusedByKey() override;
    const std::vector<Column>& Columns() const { return m_columns; }

protected:
    ListCtrl(const ListCtrl& other) = default;
    // Hears its own scroll bar: the first shown row follows the position.
    bool HandleMessage(Message* message) override;
    bool HandleKey(GuiEvent* event);
    int32_t HeaderHeight() const { return (m_style & ListShowHeader) ? m_headerHeight : 0; }

    std::vector<Column> m_columns;
    std::vector<std::vector<Cell>> m_rows;
    int32_t m_headerHeight = 12;
};

class GfxListCtrl : public ListCtrl {
public:
    GfxListCtrl(int32_t x, int32_t y, int32_t width, int32_t height, int32_t style, int32_t id);

    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxListCtrl(const GfxListCtrl& other) = default;
    // One header or cell text from (x, y), cut with an ellipsis at right (page origin pixels).
    void DrawCellText(CGfxPage* page, const std::string& text, int32_t x, int32_t y, int32_t right, int32_t bottom);
};
