// NoticeBanner: ageing the notices, wrapping them, and drawing them on a backing box.
#include "app/NoticeBanner.h"

#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "graphics/TextPlace.h"

#include <algorithm>

void NoticeBanner::Add(const std::string& text, float seconds)
{
    m_notices.push_back({ text, 0.0f, seconds });
}

void NoticeBanner::Advance(float seconds)
{
    for (Notice& notice : m_notices)
        notice.age += seconds;
    m_notices.erase(std::remove_if(m_notices.begin(), m_notices.end(),
                        [](const Notice& notice) { return notice.age >= notice.lifetime; }),
        m_notices.end());
}

std::vector<std::string> NoticeBanner::Wrap(const std::string& text, const CBitmapFont& font, int32_t width)
{
    std::vector<std::string> lines;
    std::string line;
    auto fits = [&font, width](const std::string& candidate) { return font.TextWidth(candidate.c_str()) <= width; };
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t space = text.find(' ', pos);
        const std::string word = text.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
        pos = space == std::string::npos ? text.size() : space + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        // A word wider than a line (a long path) is broken at the last character that fits.
        line = word;
        while (!line.empty() && !fits(line)) {
            size_t cut = line.size() - 1;
            while (cut > 1 && !fits(line.substr(0, cut)))
                --cut;
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

void NoticeBanner::Draw(CGfxPage* page, const CBitmapFont* font) const
{
    if (!page || !font || m_notices.empty())
        return;
    constexpr int32_t kMargin = 8;
    const int32_t width = page->Width() - 4 * kMargin;
    std::vector<std::string> lines;
    const size_t first = m_notices.size() > kMaxShown ? m_notices.size() - kMaxShown : 0;
    for (size_t i = first; i < m_notices.size(); ++i)
        for (std::string& line : Wrap(m_notices[i].text, *font, width))
            lines.push_back(std::move(line));
    const int32_t lineHeight = std::max<int32_t>(font->TextHeight(nullptr), 1) + 2;
    // The box stays on the page: when the notices need more lines than it holds, the oldest
    // lines give way to the newest notice.
    const auto fitting = static_cast<size_t>(std::max<int32_t>((page->Height() - 4 * kMargin) / lineHeight, 1));
    if (lines.size() > fitting)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(fitting));
    const int32_t boxHeight = static_cast<int32_t>(lines.size()) * lineHeight + 2 * kMargin;
    CContextDescriptor context(page, page->PagePalette());
    context.FillAreaAlpha(kMargin, kMargin, page->Width() - 2 * kMargin, boxHeight, 0x000000, 210);
    context.Rect(kMargin, kMargin, page->Width() - 2 * kMargin, boxHeight, 0xE0C040);
    // The text belongs inside the frame, within the width the lines were wrapped to.
    const TextPlaceScope place(
        page, 2 * kMargin, kMargin + 1, page->Width() - 2 * kMargin, kMargin + boxHeight - 1, "notice banner");
    int32_t y = 2 * kMargin;
    for (const std::string& line : lines) {
        font->DrawText(page, 2 * kMargin, y, line.c_str());
        y += lineHeight;
    }
}
