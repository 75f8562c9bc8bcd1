// Widget: background fill or tiled image, the three edge styles, aligned text and the word wrap.
#include "gui/Widget.h"

#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "graphics/TextPlace.h"
#include "gui/GuiManager.h"

#include <algorithm>

// Each constructor takes the manager's current default font. TextWidth, FontHeight and DrawText
// all check m_font, so a widget left without a font measures 0 and draws no text.
Widget::Widget(int32_t id)
    : Component(id)
{
    m_font = GuiManager::Instance().GetDefaultFont();
}

Widget::Widget(int32_t x, int32_t y, int32_t width, int32_t height, int32_t id)
    : Component(x, y, width, height, id)
{
    m_font = GuiManager::Instance().GetDefaultFont();
}

Widget::Widget(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& caption, int32_t id)
    : Component(x, y, width, height, caption, id)
{
    m_font = GuiManager::Instance().GetDefaultFont();
}

// The background image pointer is copied, so the original and the copy paint the same image.
// m_textCut and m_cutNoted start from their defaults, so the copy reports its own cut caption to
// the manager afresh.
Widget::Widget(const Widget& other)
    : Component(other)
    , m_backgroundImage(other.m_backgroundImage)
{
}

// The index is looked up in the manager's colour table and turned into a pixel value for this
// page.
uint32_t Widget::TableColor(const CGfxPage* page, int32_t index)
{
    return GuiManager::Instance().NativeColor(page, index);
}

// Nothing is drawn on a null page or when none of the three edge bits is set. Each style is a ring
// of one-pixel lines just inside rect.
void Widget::DrawEdge(CGfxPage* page, int32_t bits, const GuiRect& rect)
{
    if (!page)
        return;
    // rect.right and rect.bottom are exclusive, so R and B are the last pixels drawn. For example,
    // {0, 0, 100, 20} gives R = 99 and B = 19.
    const int32_t L = rect.left, T = rect.top, R = rect.right - 1, B = rect.bottom - 1;
    auto line
        = [page](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) { page->Line(x1, y1, x2, y2, color); };
    // The thin style carries the raised bit as well, so it must be tested before the plain raised
    // branch, which would otherwise catch it.
    if ((bits & EdgeRaised) && (bits & EdgeThin)) {
        const uint32_t light = TableColor(page, COLOR_3DLIGHT), shadow = TableColor(page, COLOR_BTNSHADOW);
        // The top and left lines stop one pixel short (R - 1, B - 1), and the right and bottom
        // lines start one pixel in, so each corner pixel is drawn once.
        line(L, T, R - 1, T, light);
        line(L, T, L, B - 1, light);
        line(R, T + 1, R, B, shadow);
        line(L + 1, B, R, B, shadow);
    } else if (bits & EdgeRaised) {
        const uint32_t light = TableColor(page, COLOR_3DLIGHT), highlight = TableColor(page, COLOR_BTNHIGHLIGHT);
        const uint32_t dark = TableColor(page, COLOR_3DDKSHADOW), shadow = TableColor(page, COLOR_BTNSHADOW);
        // The raised style has two rings: an outer highlight on the top and left with a dark
        // shadow on the bottom and right, and an inner light and shadow pair one pixel inside.
        line(L + 1, T + 1, R - 2, T + 1, light);
        line(L + 1, T + 1, L + 1, B - 2, light);
        line(L, T, R - 1, T, highlight);
        line(L, T, L, B - 1, highlight);
        line(R, T + 1, R, B, dark);
        line(L + 1, B, R, B, dark);
        line(R - 1, T + 2, R - 1, B - 1, shadow);
        line(L + 2, B - 1, R - 1, B - 1, shadow);
    } else if (bits & EdgeSunken) {
        const uint32_t light = TableColor(page, COLOR_3DLIGHT), highlight = TableColor(page, COLOR_BTNHIGHLIGHT);
        const uint32_t dark = TableColor(page, COLOR_3DDKSHADOW), shadow = TableColor(page, COLOR_BTNSHADOW);
        // The sunken style swaps the raised colours: shadow and dark on the top and left, light
        // and highlight on the bottom and right.
        line(L, T, R - 1, T, shadow);
        line(L, T, L, B - 1, shadow);
        line(L + 1, T + 1, R - 2, T + 1, dark);
        line(L + 1, T + 1, L + 1, B - 2, dark);
        line(R, T + 1, R, B, light);
        line(L + 1, B, R, B, light);
        line(R - 1, T + 2, R - 1, B - 1, highlight);
        line(L + 2, B - 1, R - 1, B - 1, highlight);
    }
}

int32_t Widget::TextWidth(const std::string& text) const
{
    return m_font ? m_font->TextWidth(text.c_str()) : 0;
}

int32_t Widget::FontHeight() const
{
    return m_font ? m_font->TextHeight(nullptr) : 0;
}

// Breaks come from the two-character sequence backslash-n, or from the prefix s[0..i) reaching
// maxWidth. In the second case the break falls at the last space after index 0, and the space is
// dropped. For example, "ab\\ncd" gives "ab" and "cd", and "ab\\n" gives only "ab". Empty text
// gives one empty line. Without a font, widths read 0, so any positive maxWidth keeps the text on
// one line.
std::vector<std::string> Widget::WrapText(const std::string& text, int32_t maxWidth) const
{
    std::vector<std::string> lines;
    std::string s = text;
    size_t i = 0;
    for (;;) {
        if (i >= s.size()) {
            lines.push_back(s);
            break;
        }
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            lines.push_back(s.substr(0, i));
            s.erase(0, i + 2);
            i = 0;
            if (s.empty())
                break;
            continue;
        }
        // i > 0: a rectangle narrower than nothing still makes progress, one character a line.
        if (i > 0 && TextWidth(s.substr(0, i)) >= maxWidth) {
            // When no space is found, the line is cut mid-word after i characters. A space at
            // index 0 is never used, because breaking there would give an empty line.
            size_t b = i;
            if (s[i] != '\n')
                for (size_t j = i - 1; j >= 1; --j)
                    if (s[j] == ' ') {
                        b = j;
                        break;
                    }
            lines.push_back(s.substr(0, b));
            // The space or newline at the break is dropped rather than starting the next line.
            const bool separator = s[b] == ' ' || s[b] == '\n';
            s.erase(0, separator ? b + 1 : b);
            i = 0;
            if (s.empty())
                break;
            continue;
        }
        ++i;
    }
    return lines;
}

// Bits 1 and 2 together centre horizontally, and bit 2 alone aligns right. Bits 4 and 8 together
// centre vertically, and bit 8 alone aligns to the bottom. For example, a 40-pixel text in a
// 100-pixel rect gets dx 30 when centred and 60 when right-aligned. Text wider than rect gives a
// negative offset.
void Widget::AlignOffsets(
    const std::string& text, const GuiRect& rect, int32_t alignment, int32_t& dx, int32_t& dy) const
{
    const int32_t w = TextWidth(text), h = FontHeight();
    dx = dy = 0;
    if ((alignment & 3) == 3)
        dx = (rect.Width() - w) / 2;
    else if (alignment & 2)
        dx = rect.Width() - w;
    if ((alignment & 12) == 12)
        dy = (rect.Height() - h) / 2;
    else if (alignment & 8)
        dy = rect.Height() - h;
}

// The caption is cut to 24 characters. A longer caption ends in "...'" in place of the closing
// quote.
std::string Widget::PlaceName() const
{
    const std::string& caption = GetCaption();
    return ClassName() + " " + std::to_string(GetId()) + " '" + caption.substr(0, 24)
        + (caption.size() > 24 ? "...'" : "'");
}

// m_textCut follows every draw of the caption. The manager is told only the first time it is cut.
// m_cutNoted is set only once a GuiManager root has been found, so a widget not yet under a
// manager tries again on its next draw.
void Widget::NoteIfCut(const std::string& text, bool cut)
{
    // Only the widget's own caption belongs in a tip (trees draw their items here too).
    if (text != m_caption)
        return;
    m_textCut = cut;
    if (cut && !m_cutNoted) {
        if (auto* manager = dynamic_cast<GuiManager*>(GetRoot())) {
            m_cutNoted = true;
            manager->NoteCutText(this);
        }
    }
}

void Widget::DrawText(CGfxPage* page, const std::string& text, const GuiRect& rect, int32_t alignment)
{
    bool cut = false;
    if (!m_font || !page)
        return;
    // What the widget may paint in: the manager clips each widget to its own rectangle.
    // The name is only made while a test observes the text.
    const TextPlaceScope place(page, GetTextObserver() ? PlaceName() : std::string());
    // In the multi-line branch, text is left-aligned at rect.left, and the other alignment bits
    // are ignored.
    if (alignment & AlignMultiLine) {
        std::vector<std::string> lines = WrapText(text, rect.Width());
        // Lines stand 20 pixels apart; those below the rectangle are dropped and the last
        // one kept ends with the ellipsis.
        const int32_t fit = std::max<int32_t>(1, (rect.Height() - FontHeight()) / kLineStep + 1);
        if (static_cast<int32_t>(lines.size()) > fit) {
            lines.resize(static_cast<size_t>(fit));
            // Only the last kept line gets the ellipsis. It is fitted to the width again so that
            // line plus ellipsis fits.
            lines.back() = m_font->FitText(lines.back() + m_font->Ellipsis(), rect.Width());
            cut = true;
        }
        for (size_t k = 0; k < lines.size(); ++k) {
            // A line that FitText shortens also counts as cut text.
            std::string line = m_font->FitText(lines[k], rect.Width());
            cut = cut || line != lines[k];
            m_font->DrawText(
                page, rect.left, rect.top + kLineStep * static_cast<int32_t>(k), line.c_str(), GuiImageFlags, nullptr);
        }
        NoteIfCut(text, cut);
        return;
    }
    // The offsets come from the fitted text, so centring and right alignment use the width
    // actually drawn.
    const std::string shown = m_font->FitText(text, rect.Width());
    NoteIfCut(text, shown != text);
    int32_t dx, dy;
    AlignOffsets(shown, rect, alignment, dx, dy);
    m_font->DrawText(page, rect.left + dx, rect.top + dy, shown.c_str(), GuiImageFlags, nullptr);
}

// The page is handed over with its origin as the manager set it.
void Widget::Draw(GuiManager& manager)
{
    DrawContent(manager.GetPage());
}

// EdgeNoBackground skips only the fill or tiles; the edge is still drawn. An image with zero width
// or height falls back to the colour fill.
void Widget::DrawBackground(CGfxPage* page)
{
    if (!page)
        return;
    if (!(m_edge & EdgeNoBackground)) {
        if (m_backgroundImage && m_backgroundImage->Width() > 0 && m_backgroundImage->Height() > 0) {
            const int32_t w = m_backgroundImage->Width(), h = m_backgroundImage->Height();
            // Tiles start at 0,0 and run until one passes the far edge. For example, a width of
            // 100 and a 32-pixel tile give tiles at 0, 32, 64 and 96, and the last one spills past
            // the window.
            for (int32_t i = 0; i <= m_width / w; ++i)
                for (int32_t j = 0; j <= m_height / h; ++j)
                    m_backgroundImage->PutImage(page, i * w, j * h, GuiImageFlags);
        } else {
            page->FillRect(0, 0, m_width - 1, m_height - 1, TableColor(page, m_backColorIndex));
        }
    }
    // The edge covers the whole window in window coordinates, over the fill.
    DrawEdge(page, m_edge, { 0, 0, m_width, m_height });
}

void Widget::DrawBackground(GuiManager& manager)
{
    DrawBackground(manager.GetPage());
}
