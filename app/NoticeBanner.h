// NoticeBanner: notices shown a while over the screen - problems with the player's files, a screenshot taken or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CBitmapFont;
class CGfxPage;

// Each notice stands for its time (kShowSeconds unless told otherwise) of frame time in a dark box at the top of the
// page, newest last, wrapped to the page width; it takes no input, so the game plays on beneath it.
class NoticeBanner {
public:
    static constexpr float kShowSeconds = 8.0f;
    static constexpr size_t kMaxShown = 3;

    // A notice shown for seconds (a short acknowledgement needs less than a problem).
    void Add(const std::string& text, float seconds = kShowSeconds);
    // Ages the notices by the frame time and drops those shown long enough.
    void Advance(float seconds);
    bool Empty() const { return m_notices.empty(); }
    size_t Count() const { return m_notices.size(); }
    // Draws the newest kMaxShown notices (their last lines when they need more than the page
    // holds); nothing without a font or a page.
    void Draw(CGfxPage* page, const CBitmapFont* font) const;
    // The text broken into lines of at most width pixels in the font (words longer than a
    // line are broken where they must).
    static std::vector<std::string> Wrap(const std::string& text, const CBitmapFont& font, int32_t width);

private:
    struct Notice {
        std::string text;
        float age = 0.0f;
        float lifetime = kShowSeconds;
    };
    std::vector<Notice> m_notices;
};
