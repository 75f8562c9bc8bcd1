// The bitmap fonts: all 256 Windows-1252 glyphs in 5-5-5, and every screen text fits the widget
// that shows it in the font it is shown in.
#include "files/TextTable.h"
#include "graphics/BitmapFont.h"
#include "tests/data/GameData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

const CBitmapFont& Font(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<CBitmapFont>> fonts;
    auto& f = fonts[name];
    if (!f) {
        f = std::make_unique<CBitmapFont>();
        FileStream s = OpenGameFile("gfx\\" + name);
        // The game reads its fonts at the page depth, 16; the glyphs come out as 5-5-5.
        EXPECT_TRUE(f->Load(s, 16)) << name;
    }
    return *f;
}

struct FontSpec {
    const char* name;
    int minHeight, maxHeight;
    uint16_t background; // the pixel value around the letters
};

void PrintTo(const FontSpec& c, std::ostream* os)
{
    *os << c.name << ", height " << c.minHeight << " .. " << c.maxHeight << ", background " << c.background;
}

class FontFileTest : public testing::TestWithParam<FontSpec> { };

TEST_P(FontFileTest, HasAllGlyphsAtOneHeight)
{
    const FontSpec& spec = GetParam();
    const CBitmapFont& font = Font(spec.name);
    const int h = font.TextHeight(nullptr);
    EXPECT_GE(h, spec.minHeight);
    EXPECT_LE(h, spec.maxHeight);
    for (int code = 0; code < 256; ++code) {
        const CImage* g = font.GetGlyph(static_cast<uint8_t>(code));
        ASSERT_NE(g, nullptr) << "code " << code;
        EXPECT_EQ(g->Format(), 15);
        EXPECT_EQ(g->Height(), h) << "code " << code; // one baseline for all
        EXPECT_GT(g->Width(), 0) << "code " << code;
    }
    // Letters have ink, the space has none.
    auto ink = [&](uint8_t code) {
        const CImage* g = font.GetGlyph(code);
        int n = 0;
        for (uint32_t y = 0; y < g->Height(); ++y)
            for (uint32_t x = 0; x < g->Width(); ++x)
                n += g->GetPixel(x, y) != spec.background;
        return n;
    };
    EXPECT_EQ(ink(' '), 0);
    EXPECT_GT(ink('A'), 10);
    // German and French letters are their own glyphs, and the euro sign is not the empty box
    // that marks the codes Windows-1252 leaves undefined.
    EXPECT_GT(ink(0xC4), ink('A')); // A with umlaut
    EXPECT_GT(ink(0xE9), ink('e')); // e with acute
    EXPECT_GT(ink(0xDF), 10); // sharp s
    auto same = [&](uint8_t a, uint8_t b) {
        const CImage* ga = font.GetGlyph(a);
        const CImage* gb = font.GetGlyph(b);
        if (ga->Width() != gb->Width())
            return false;
        for (uint32_t y = 0; y < ga->Height(); ++y)
            for (uint32_t x = 0; x < ga->Width(); ++x)
                if (ga->GetPixel(x, y) != gb->GetPixel(x, y))
                    return false;
        return true;
    };
    EXPECT_FALSE(same(0x80, 0x81));
    EXPECT_GT(ink(0x81), 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontFileTest,
    testing::Values(FontSpec { "font1.fnh", 19, 26, 0 }, FontSpec { "font2.fnh", 13, 18, 0 },
        FontSpec { "hottipfont.fnh", 10, 16, 0x7C1F }, FontSpec { "fieldfont.fnh", 10, 18, 0x7C1F }),
    [](const testing::TestParamInfo<FontSpec>& info) {
        std::string n = info.param.name;
        return n.substr(0, n.find('.'));
    });

TEST(FontFileTest, HotTipGlyphsBecomeSpritesWithTheMagentaKey)
{
    // As the game prepares them: 5-5-5 magenta as the key, then a compress list.
    CBitmapFont font;
    FileStream s = OpenGameFile("gfx\\hottipfont.fnh");
    ASSERT_TRUE(font.Load(s, 16));
    CImage* g = font.GetGlyph('W');
    ASSERT_NE(g, nullptr);
    g->SetKey(0x7C1F);
    ASSERT_GT(g->Compress(true), 0u);
    int transparent = 0;
    for (uint32_t y = 0; y < g->Height(); ++y)
        for (uint32_t x = 0; x < g->Width(); ++x)
            transparent += g->GetPixel(x, y) == 0x7C1F;
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, g->Width() * g->Height());
}

const TextTableStore& Texts()
{
    static TextTableStore* store = [] {
        auto* s = new TextTableStore;
        FileStream f = OpenGameFile("data\\zonderik.dat");
        EXPECT_TRUE(s->Load(f, false));
        return s;
    }();
    return *store;
}

struct Fit {
    const char* table;
    int entry;
    const char* font;
    int width; // room for the text in pixels
};

void PrintTo(const Fit& c, std::ostream* os)
{
    *os << c.table << " entry " << c.entry << " in " << c.font << ", " << c.width << " pixels wide";
}

class TextFitTest : public testing::TestWithParam<Fit> { };

TEST_P(TextFitTest, TextFitsItsWidget)
{
    const Fit& fit = GetParam();
    const std::string text = Texts().Find(fit.table).Get(fit.entry);
    EXPECT_LE(Font(fit.font).TextWidth(text.c_str()), fit.width) << fit.table << " " << fit.entry << ": " << text;
}

// Widths come from the screens' layouts. Image buttons take the size of their normal image
// (big 100, small 80 wide) and the small font (font1) unless the screen gives them font2;
// labels use font2 unless the screen names font1.
const char* const F1 = "font1.fnh";
const char* const F2 = "font2.fnh";

std::vector<Fit> Fits()
{
    std::vector<Fit> f;
    for (int e = 0; e <= 5; ++e)
        f.push_back({ "MainMenu", e, F1, 96 });
    f.push_back({ "MainMenu", 12, F2, 76 });
    for (int e : { 0, 1, 2 })
        f.push_back({ "ChooseLevel", e, F1, 96 });
    for (int e : { 16, 17, 20 })
        f.push_back({ "ChooseLevel", e, F1, 76 });
    f.push_back({ "ChooseLevel", 4, F1, 390 });
    for (int e : { 5, 22 })
        f.push_back({ "ChooseLevel", e, F2, 296 });
    for (int e : { 6, 7 })
        f.push_back({ "ChooseLevel", e, F2, 76 });
    for (int e : { 8, 9 })
        f.push_back({ "ChooseLevel", e, F2, 260 });
    for (int e : { 7, 9, 11 })
        f.push_back({ "Edit", e, F2, 76 });
    // The pull-out panels' captions sit in their 20-pixel handle strips.
    for (int e : { 5, 6 })
        f.push_back({ "Edit", e, F2, 18 });
    // Status bar: each label ends before its value.
    f.push_back({ "Game", 0, F2, 58 });
    f.push_back({ "Game", 1, F2, 100 });
    f.push_back({ "Game", 3, F2, 68 });
    f.push_back({ "Game", 2, F2, 68 });
    f.push_back({ "GameOver", 0, F1, 400 });
    f.push_back({ "GameOver", 1, F1, 96 });
    f.push_back({ "GameOver", 2, F2, 400 });
    f.push_back({ "Mastered", 0, F2, 540 });
    f.push_back({ "Mastered", 1, F1, 96 });
    f.push_back({ "Mastered", 2, F2, 540 });
    f.push_back({ "Info", 0, F1, 280 });
    for (int e : { 24, 25, 26 })
        f.push_back({ "Info", e, F1, 96 });
    for (int e : { 3, 4 })
        f.push_back({ "Online", e, F2, 150 });
    for (int e : { 15, 16 })
        f.push_back({ "Online", e, F2, 560 });
    for (int e : { 6, 7, 8, 9, 12, 13, 14 })
        f.push_back({ "Online", e, F2, 310 });
    for (int e : { 0, 10 })
        f.push_back({ "Online", e, F2, 76 });
    f.push_back({ "Options", 18, F1, 340 });
    for (int e : { 3, 4, 8, 9 })
        f.push_back({ "Options", e, F2, 140 });
    for (int e : { 5, 6, 7 })
        f.push_back({ "Options", e, F2, 80 });
    for (int e : { 1, 19, 20, 21, 22, 23 })
        f.push_back({ "Options", e, F2, 142 });
    f.push_back({ "Options", 0, F1, 96 });
    for (int e : { 0, 2, 4 })
        f.push_back({ "Profiles", e, F1, 96 });
    f.push_back({ "Profiles", 8, F1, 340 });
    f.push_back({ "Profiles", 9, F2, 240 });
    f.push_back({ "Profiles", 10, F2, 296 });
    for (int e : { 11, 12 })
        f.push_back({ "Profiles", e, F2, 76 });
    f.push_back({ "Profiles", 13, F2, 260 });
    return f;
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFitTest, testing::ValuesIn(Fits()), [](const testing::TestParamInfo<Fit>& info) {
    return std::string(info.param.table) + std::to_string(info.param.entry);
});

TEST(TextFitTest, SetLinesFitTheSelectionLabels)
{
    // Label 41 shows entry 9, a blank and the set text (entry 11 when a set has none);
    // label 42 entry 10 with the longest date.
    const TextTable& t = Texts().Find("ChooseLevel");
    EXPECT_LE(Font(F2).TextWidth((t.Get(9) + " " + t.Get(11)).c_str()), 256);
    EXPECT_LE(Font(F2).TextWidth((t.Get(10) + " 30.12.2026").c_str()), 256);
    // The delete question with the longest level name fits the dialog's label.
    char question[200];
    std::snprintf(question, sizeof question, t.Get(23).c_str(), "Level 99");
    EXPECT_LE(Font(F2).TextWidth(question), 260);
}

} // namespace
