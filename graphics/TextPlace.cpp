// TextPlace: the stack of declared text places and the glyph observer.
#include "graphics/TextPlace.h"

#include "graphics/GfxPage.h"
#include "graphics/Image.h"

#include <vector>

namespace {

struct Place {
    TextRect rect;
    std::string owner;
};

TextObserver* g_observer = nullptr;
// Drawing happens on the main thread only; the stack is only kept while an observer listens.
std::vector<Place>& Places()
{
    static std::vector<Place> places;
    return places;
}

} // namespace

void SetTextObserver(TextObserver* observer)
{
    g_observer = observer;
    Places().clear();
}

TextObserver* GetTextObserver()
{
    return g_observer;
}

TextPlaceScope::TextPlaceScope(
    const CGfxPage* page, int32_t left, int32_t top, int32_t right, int32_t bottom, std::string_view owner)
{
    if (!g_observer || !page)
        return;
    const int32_t ox = page->OriginX(), oy = page->OriginY();
    Places().push_back({ { left + ox, top + oy, right + ox, bottom + oy }, std::string(owner) });
    m_pushed = true;
}

TextPlaceScope::TextPlaceScope(const CGfxPage* page, std::string_view owner)
{
    if (!g_observer || !page)
        return;
    Places().push_back(
        { { page->ClipLeft(), page->ClipTop(), page->ClipRight() + 1, page->ClipBottom() + 1 }, std::string(owner) });
    m_pushed = true;
}

TextPlaceScope::~TextPlaceScope()
{
    // An observer removed inside the scope has already emptied the stack.
    if (m_pushed && !Places().empty())
        Places().pop_back();
}

void NoteGlyphDrawn(const CGfxPage* page, int32_t x, int32_t y, const CImage* image, uint8_t code)
{
    if (!g_observer || !page || !image)
        return;
    const int32_t width = static_cast<int32_t>(image->Width()), height = static_cast<int32_t>(image->Height());
    GlyphDrawn g;
    const int32_t ox = page->OriginX(), oy = page->OriginY();
    g.glyph = { x + ox, y + oy, x + ox + width, y + oy + height };
    g.code = code;
    g.image = image;
    if (!Places().empty()) {
        g.hasPlace = true;
        g.place = Places().back().rect;
        g.owner = Places().back().owner;
    }
    g_observer->OnGlyph(g);
}
