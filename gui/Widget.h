// Widget: the drawing layer of every widget: background, 3-D edges, aligned and word-wrapped text.
#pragma once

#include "gui/Component.h"

#include <string>
#include <vector>

class CGfxPage;
class CImage;
class GuiManager;

// Image draw flag the toolkit passes through unchanged: a compressed image uses its list.
constexpr uint32_t GuiImageFlags = 4096;

class Widget : public Component {
public:
    explicit Widget(int32_t id);
    Widget(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id);
    Widget(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id);

    // Edge bits 4+2 thin raised, 4 raised, 1 sunken; rect in the page's current origin.
    virtual void DrawEdge(CGfxPage* page, int32_t edgeBits, const GuiRect& rect);
    // Aligned single line, or with alignment bit 16 the caption wrapped to rect's width, lines
    // kLineStep pixels apart. Text wider or taller than rect is cut and ends with the font's
    // ellipsis; TextCut() then says so until the next call.
    virtual void DrawText(CGfxPage* page, const std::string& text, const GuiRect& rect, int32_t alignment);
    // Paints the client area; the origin is the client area's top-left corner.
    virtual void DrawContent(CGfxPage* page) = 0;
    virtual void Draw(GuiManager& manager);
    // Paints the whole window (fill or tiled image, then the edge); origin at the window.
    virtual void DrawBackground(CGfxPage* page);
    virtual void DrawBackground(GuiManager& manager);

    void SetBackgroundImage(CImage* image) { m_backgroundImage = image; }

    // The caption split into lines for a maximum width (needs a font; one line without).
    std::vector<std::string> WrapText(const std::string& text, int32_t maxWidth) const;
    // The width of text in the widget's font (0 without one).
    int32_t TextWidth(const std::string& text) const;
    int32_t FontHeight() const;
    // True when the last DrawText of the caption could not show all of it (its hot tip does).
    bool TextCut() const { return m_textCut; }

    static constexpr int32_t kLineStep = 20;

protected:
    Widget(const Widget& other);
    // A colour of the manager's table as the page's pixel value.
    static uint32_t TableColor(const CGfxPage* page, int32_t index);
    // Horizontal and vertical offsets of a single line inside rect for the alignment.
    void AlignOffsets(const std::string& text, const GuiRect& rect, int32_t alignment, int32_t& dx, int32_t& dy) const;

    // How tests and the text-place observer name this widget: class, id and caption.
    std::string PlaceName() const;

    CImage* m_backgroundImage = nullptr;
    bool m_textCut = false;
    bool m_cutNoted = false; // the manager was told once

private:
    void NoteIfCut(const std::string& text, bool cut);
};
