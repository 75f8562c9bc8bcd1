// CBitmapFont: glyph table, measuring, drawing, and the ".fnh" reader and writer.
//
// File layout, little-endian: 23 unused bytes, u16 glyph count n at offset 23, 7 unused bytes,
// then for codes 0..n-1: u16 width, u16 height, height x RowBytes pixel bytes in the format the
// reader is told. Each glyph's size is checked against what the stream still holds.
#include "graphics/BitmapFont.h"

#include "base/Debug.h"
#include "base/Stream.h"
#include "graphics/Palette.h"
#include "graphics/StreamRead.h"
#include "graphics/TextPlace.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {
// "AZÄÖÜyg\" in Windows-1252: capitals, umlauts and descenders.
constexpr char kProbe[] = "AZ\xC4\xD6\xDCyg\\";
} // namespace

// Starts as an empty fixed-pitch font with a 0 x 0 cell; the spacing keeps its initial 1, because
// neither SetFixed nor Clear touches it.
CBitmapFont::CBitmapFont()
{
    SetFixed(0, 0);
}

CBitmapFont::~CBitmapFont() = default;

// Drops every glyph and returns to fixed pitch with a 0 x 0 cell; the spacing is left as it is.
void CBitmapFont::Clear()
{
    for (auto& glyph : m_glyphs)
        glyph.reset();
    m_fixedPitch = 1;
    m_maxHeight = 0;
    m_maxWidth = 0;
}

void CBitmapFont::SetFixed(int32_t width, int32_t height)
{
    Clear();
    m_fixedPitch = 1;
    m_maxWidth = width;
    m_maxHeight = height;
}

// In a fixed-pitch font the cell only grows: a narrower image keeps the old width, and a null
// image empties the code without shrinking the cell.
void CBitmapFont::SetGlyph(uint8_t code, std::unique_ptr<CImage> image)
{
    if (image && m_fixedPitch)
        m_maxWidth = std::max<int32_t>(m_maxWidth, image->Width());
    m_glyphs[code] = std::move(image);
}

// A fixed-pitch font advances by the cell for every character, even one without a glyph, while a
// proportional font skips codes without a glyph. The spacing is added after each character and
// taken off once at the end, so "AB" with widths 5 and 7 and spacing 1 measures 5 + 1 + 7 = 13.
int32_t CBitmapFont::TextWidth(const char* text) const
{
    if (text == nullptr || *text == 0)
        return 0;
    int64_t sum = 0;
    for (const char* p = text; *p; ++p) {
        const CImage* glyph = m_glyphs[static_cast<uint8_t>(*p)].get();
        if (m_fixedPitch)
            sum += m_maxWidth + m_spacing;
        else if (glyph)
            sum += glyph->Width() + m_spacing;
    }
    // A sum of zero stays zero instead of becoming minus the spacing.
    return sum == 0 ? 0 : static_cast<int32_t>(sum - m_spacing);
}

std::string CBitmapFont::Ellipsis() const
{
    return m_glyphs[0x85] ? std::string("\x85") : std::string("...");
}

std::string CBitmapFont::FitText(const std::string& text, int32_t maxWidth) const
{
    if (TextWidth(text.c_str()) <= maxWidth)
        return text;
    const std::string ellipsis = Ellipsis();
    const int32_t ellipsisWidth = TextWidth(ellipsis.c_str());
    // When even the ellipsis is too wide, characters are dropped from its end until it fits; if
    // not one fits, the result is empty.
    if (ellipsisWidth > maxWidth) {
        std::string cut = ellipsis;
        while (!cut.empty() && TextWidth(cut.c_str()) > maxWidth)
            cut.pop_back();
        return cut;
    }
    // Widths add up glyph by glyph (plus the spacing between two), so one pass finds the cut.
    const int32_t room = maxWidth - ellipsisWidth - m_spacing;
    // The spacing between the last kept character and the ellipsis is reserved in room. Example:
    // maxWidth 40, ellipsis 9 and spacing 1 leave room 30; with fixed cells of 6 the kept widths
    // run 6, 13, 20, 27, and the fifth (34) breaks the loop, keeping four characters.
    int64_t width = 0;
    bool counted = false;
    size_t n = 0;
    for (; n < text.size(); ++n) {
        const CImage* glyph = m_glyphs[static_cast<uint8_t>(text[n])].get();
        if (!m_fixedPitch && !glyph)
            continue; // drawn as nothing, measured as nothing
        const int32_t w = m_fixedPitch ? m_maxWidth : glyph->Width();
        // counted keeps the spacing off the first measured character.
        const int64_t next = width + (counted ? m_spacing : 0) + w;
        if (next > room)
            break;
        width = next;
        counted = true;
    }
    std::string start = text.substr(0, n);
    // Trailing spaces are cut so the ellipsis follows the last non-space character; the result can
    // then be narrower than room allows.
    while (!start.empty() && start.back() == ' ')
        start.pop_back();
    return start + ellipsis;
}

int32_t CBitmapFont::TextHeight(const char* text) const
{
    // Characters without a glyph add nothing, so a text made only of them measures 0.
    if (text == nullptr)
        text = kProbe;
    int32_t height = 0;
    for (const char* p = text; *p; ++p)
        if (const CImage* glyph = m_glyphs[static_cast<uint8_t>(*p)].get())
            height = std::max<int32_t>(height, glyph->Height());
    return height;
}

bool CBitmapFont::Load(Stream& stream, uint8_t format)
{
    if (!stream.IsOpen())
        return false;
    if (format == 16)
        format = 15;
    uint8_t header[32];
    // Only bytes 23 and 24 of the 32-byte header are used, forming the little-endian glyph count;
    // a short header leaves ok false, so the format check and the glyph loop are skipped.
    bool ok = gfxio::ReadInto(stream, header, sizeof header);
    const uint32_t count = header[23] | header[24] << 8;
    // Glyphs are built in this local table and moved into the font only after every one has been
    // read, so a failure at any glyph leaves the font as it was; the stream is closed either way.
    std::array<std::unique_ptr<CImage>, 256> glyphs;
    int32_t maxW = 0, maxH = 0;
    if (ok && format != 8 && format != 15 && format != 24 && format != 32) {
        DebugPrint("Fehler: BitmapFont.Load Unsupported Format %u.", format);
        ok = false;
    }
    std::vector<uint8_t> pixels;
    for (uint32_t i = 0; ok && i < count; ++i) {
        const uint16_t width = stream.ReadU16();
        const uint16_t height = stream.ReadU16();
        if (stream.AtEnd()
            || !gfxio::ReadExactly(stream, static_cast<uint64_t>(height) * CImage::RowBytes(width, format), pixels)) {
            DebugPrint("Fehler: BitmapFont.Load Glyph %u is shorter than its header says.", i);
            ok = false;
            break;
        }
        // Codes are bytes: a count above 256 overwrites the first glyphs again.
        auto image = std::make_unique<CImage>(width, height, format, 0, 0);
        if (!image->GetData()) {
            ok = false;
            break;
        }
        std::copy(pixels.begin(), pixels.end(), image->GetData());
        maxW = std::max<int32_t>(maxW, width);
        maxH = std::max<int32_t>(maxH, height);
        glyphs[i & 0xFF] = std::move(image);
    }
    stream.Close();
    if (!ok)
        return false;
    // A loaded font is proportional, with maxima over all glyphs read, and keeps its spacing.
    Clear();
    m_glyphs = std::move(glyphs);
    m_maxWidth = maxW;
    m_maxHeight = maxH;
    m_fixedPitch = 0;
    return true;
}

bool CBitmapFont::Save(Stream& stream, uint8_t format) const
{
    if (!stream.IsOpen())
        return false;
    if (format == 16)
        format = 15;
    // count is one past the highest code that has a glyph; codes below it without a glyph are
    // written from a default-constructed image.
    uint32_t count = 0;
    for (uint32_t i = 0; i < 256; ++i)
        if (m_glyphs[i])
            count = i + 1;
    // Convert first, so a glyph that cannot be converted writes nothing at all.
    std::vector<CImage> glyphs(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!m_glyphs[i])
            continue;
        glyphs[i] = *m_glyphs[i];
        // A 5-6-5 glyph headed for 15 is converted without a palette; every other mismatch
        // converts through a grey palette whose entry c has red, green and blue all equal to c.
        if (glyphs[i].Format() == 16 && format == 15) {
            if (glyphs[i].Convert(15, nullptr) == ConvertResult::Failed)
                return false;
        } else if (glyphs[i].Format() != format) {
            CPalette grey;
            for (uint32_t c = 0; c < 256; ++c)
                grey.SetColor(c, static_cast<uint8_t>(c), static_cast<uint8_t>(c), static_cast<uint8_t>(c));
            if (glyphs[i].Convert(format, &grey) == ConvertResult::Failed)
                return false;
        }
    }
    uint8_t header[32] = {};
    // count is at most 256, so two bytes always hold it.
    header[23] = static_cast<uint8_t>(count);
    header[24] = static_cast<uint8_t>(count >> 8);
    if (!gfxio::WriteAll(stream, header, sizeof header))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const CImage& g = glyphs[i];
        stream.WriteU16(g.Width());
        stream.WriteU16(g.Height());
        const uint64_t bytes = static_cast<uint64_t>(g.Height()) * g.RowBytes();
        // An empty glyph writes only its two size fields.
        if (bytes && !gfxio::WriteAll(stream, g.GetData(), bytes))
            return false;
    }
    return true;
}

bool CBitmapFont::Save(const std::string& path, uint8_t format) const
{
    FileStream file(path, SM_WRITE);
    if (!file.IsOpen()) {
        DebugPrint("Fehler: BitmapFont.Save Could'nt save %s.", path.c_str());
        return false;
    }
    const bool ok = Save(file, format);
    file.Close();
    return ok;
}

bool CBitmapFont::DrawText(
    CGfxPage* page, int32_t x, int32_t y, const char* text, uint32_t flags, CImage* maskImage) const
{
    if (text == nullptr)
        return false;
    for (const char* p = text; *p; ++p) {
        CImage* glyph = m_glyphs[static_cast<uint8_t>(*p)].get();
        // A code without a glyph is skipped without advancing x, whatever the pitch.
        if (glyph == nullptr)
            continue;
        uint32_t f = flags;
        if (f == PI_AUTO && !glyph->HasCompressList())
            f = PI_TRANSPARENT;
        glyph->PutImage(page, x, y, f, maskImage);
        NoteGlyphDrawn(page, x, y, glyph, static_cast<uint8_t>(*p));
        x += m_fixedPitch ? m_maxWidth + m_spacing : glyph->Width() + m_spacing;
    }
    return true;
}
