// ListBox: a grid of items in one or several columns; the drawing class shows each item as an image.
#pragma once

#include "gui/ItemView.h"

#include <string>
#include <vector>

// Style bits of a list box.
enum ListBoxStyleBits : int32_t {
    ListBoxMouseSelects = 1,
    ListBoxColumns = 2,
    ListBoxAutoHideScroll = 4,
};

// Behaviour; GfxListBox draws it.
class ListBox : public ItemView {
public:
    struct Item {
        std::string text;
        int32_t value = 0;
    };

    ListBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style);

    virtual void UpdateLayout();
    virtual int32_t FindItem(const std::string& text) const;
    virtual void SetSelection(int32_t index);
    virtual int32_t GetSelection() const { return m_selected; }
    virtual int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    virtual int32_t AddItem(const std::string& text, int32_t value);
    virtual void Clear();
    virtual std::string GetItemText(int32_t index) const;
    virtual void SetItemText(int32_t index, const std::string& text);
    virtual void SetItemValue(int32_t index, int32_t value);
    virtual int32_t GetItemValue(int32_t index) const;
    virtual bool GetItemRect(int32_t index, GuiRect& rect) const;
    virtual void GetListArea(GuiRect& rect) const;
    virtual void SetItemSize(int32_t rowHeight, int32_t columnWidth);

    bool HandleEvent(GuiEvent* event) override;
    void FocusedByKey() override;
    int32_t GetColumns() const { return m_columns; }

protected:
    ListBox(const ListBox& other) = default;
    // Hears its own scroll bar: the first shown row follows the position.
    bool HandleMessage(Message* message) override;
    bool HandleKey(GuiEvent* event);
    int32_t RowCount() const;

    std::vector<Item> m_items;
    int32_t m_columnWidth = 0;
    int32_t m_columns = 1;
};

class GfxListBox : public ListBox {
public:
    GfxListBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id, int32_t style);

    // An item whose text is the image's handle in decimal (the image is not owned).
    int32_t AddImageItem(CImage* image, int32_t value);
    // The image an item text names, or null.
    CImage* ImageFor(const std::string& text) const;
    void DrawContent(CGfxPage* page) override;
    std::unique_ptr<Component> Clone() const override;

protected:
    GfxListBox(const GfxListBox& other) = default;

private:
    std::vector<CImage*> m_images; // handle n names m_images[n - 1]
};
