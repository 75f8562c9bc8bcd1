// Tests of text that does not fit: the font's cut with an ellipsis, captions cut in their widget, the hot tip
// that shows a cut caption whole, and edit fields that take no more than they show.
#include "graphics/BitmapFont.h"
#include "graphics/TextPlace.h"
#include "graphics/WindowedPage.h"
#include "gui/Button.h"
#include "gui/Edit.h"
#include "gui/Hottip.h"
#include "gui/Label.h"
#include "tests/gui/GuiTestSupport.h"

namespace {

// Every glyph drawn, with the place it was drawn for.
class GlyphLog : public TextObserver {
public:
    GlyphLog() { SetTextObserver(this); }
    ~GlyphLog() override { SetTextObserver(nullptr); }
    GlyphLog(const GlyphLog&) = delete;
    GlyphLog& operator=(const GlyphLog&) = delete;
    void OnGlyph(const GlyphDrawn& g) override { glyphs.push_back(g); }
    std::string Text() const
    {
        std::string text;
        for (const GlyphDrawn& g : glyphs)
            text += static_cast<char>(g.code);
        return text;
    }
    // Glyphs whose cell is not inside their place (or that have none).
    int Outside() const
    {
        int n = 0;
        for (const GlyphDrawn& g : glyphs)
            if (!g.hasPlace || g.glyph.left < g.place.left || g.glyph.right > g.place.right || g.glyph.top < g.place.top
                || g.glyph.bottom > g.place.bottom)
                ++n;
        return n;
    }
    std::vector<GlyphDrawn> glyphs;
};

} // namespace

// The test font: 9-pixel glyphs, 1 pixel apart; "..." is 29 pixels wide.
struct FitCase {
    const char* name;
    const char* text;
    int32_t width;
    const char* expected;
    bool ellipsisGlyph; // the font has its own ellipsis (code 0x85, 9 pixels)
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class FitTextTest : public ::testing::TestWithParam<FitCase> { };

TEST_P(FitTextTest, CutsWithTheEllipsis)
{
    const FitCase& c = GetParam();
    std::unique_ptr<CBitmapFont> font = MakeTestFont();
    if (c.ellipsisGlyph)
        font->SetGlyph(0x85, std::make_unique<CImage>(9, 12, 16, 0, 0));
    const std::string fitted = font->FitText(c.text, c.width);
    EXPECT_EQ(fitted, c.expected);
    EXPECT_LE(font->TextWidth(fitted.c_str()), std::max(c.width, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, FitTextTest,
    ::testing::Values(FitCase { "fits_exactly", "abc", 29, "abc", false },
        FitCase { "cut_with_dots", "abcdef", 50, "ab...", false },
        FitCase { "blank_before_the_cut_dropped", "ab cdef", 60, "ab...", false },
        FitCase { "only_part_of_the_dots", "abcdef", 20, "..", false },
        FitCase { "nothing_fits", "abcdef", 5, "", false }, FitCase { "empty_text", "", 0, "", false },
        FitCase { "own_ellipsis_glyph", "abcdef", 40, "abc\x85", true },
        FitCase { "negative_width", "abc", -3, "", false }),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

class CutTextTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        ASSERT_TRUE(page.Create(nullptr, 640, 480, 16));
        manager.BeginFrame(&page);
        font = MakeTestFont();
    }
    template <class T> T* WithFont(T* widget)
    {
        widget->SetFont(font.get());
        return widget;
    }
    std::vector<Hottip*> Tips()
    {
        std::vector<Hottip*> tips;
        for (size_t i = 0; i < manager.ChildCount(); ++i)
            if (auto* tip = dynamic_cast<Hottip*>(manager.ChildAt(i)))
                tips.push_back(tip);
        return tips;
    }
    WindowedPage page;
    std::unique_ptr<CBitmapFont> font;
};

TEST_F(CutTextTest, ALabelTooNarrowEndsWithTheEllipsisInsideItself)
{
    auto* label = WithFont(Add<GfxLabel>(10, 10, 60, 20, "abcdefghij", 0, 1));
    auto* fits = WithFont(Add<GfxLabel>(10, 40, 120, 20, "abcdefghij", 0, 2));
    GlyphLog log;
    manager.Paint();
    EXPECT_EQ(log.Text(), "abc...abcdefghij"); // 29 + 1 + 29 of 60 pixels
    EXPECT_EQ(log.Outside(), 0);
    EXPECT_TRUE(label->TextCut());
    EXPECT_FALSE(fits->TextCut());
}

TEST_F(CutTextTest, CentredCaptionTooWideStaysInsideTheButton)
{
    WithFont(Add<GfxButton>(100, 100, 50, 24, "Disabled", 3));
    GlyphLog log;
    manager.Paint();
    EXPECT_EQ(log.Text(), "Di...");
    EXPECT_EQ(log.Outside(), 0);
}

TEST_F(CutTextTest, WrappedLinesBelowTheLabelAreDroppedAndTheLastShownEndsWithTheEllipsis)
{
    // Four lines of words in a label two lines high (lines 20 pixels apart, 12 high).
    auto* label = WithFont(Add<GfxLabel>(0, 0, 100, 32, "one two three four five six seven", AlignMultiLine, 1));
    GlyphLog log;
    manager.Paint();
    EXPECT_EQ(log.Text(), "one twothree f...");
    EXPECT_EQ(log.Outside(), 0);
    EXPECT_TRUE(label->TextCut());
}

TEST_F(CutTextTest, TheHotTipShowsACutCaptionWholeBeforeItsOwnText)
{
    auto* label = WithFont(Add<GfxLabel>(10, 100, 60, 20, "abcdefghij", 0, 1));
    auto* tip = WithFont(Add<GfxHottip>(0, 0, 0, 0, "tip", 0));
    tip->AttachTo(label);
    EXPECT_EQ(tip->ShownText(), "tip");
    manager.Paint();
    EXPECT_EQ(tip->ShownText(), "abcdefghij\\ntip");
    // It already had a tip: the manager makes none.
    EXPECT_EQ(Tips().size(), 1u);
    label->SetCaption("abc");
    manager.Paint();
    EXPECT_EQ(tip->ShownText(), "tip");
}

TEST_F(CutTextTest, ACutCaptionWithoutATipGetsOneThatGoesWithIt)
{
    manager.SetHotTipFont(font.get());
    auto* label = WithFont(Add<GfxLabel>(10, 100, 60, 20, "abcdefghij", 0, 1));
    WithFont(Add<GfxLabel>(10, 200, 60, 20, "abc", 0, 2));
    manager.Paint();
    std::vector<Hottip*> tips = Tips();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->GetAttached(), label);
    EXPECT_EQ(tips[0]->ShownText(), "abcdefghij");
    EXPECT_FALSE(tips[0]->IsVisible());
    // Shown once the pointer rests on the label, whole and inside it.
    Mouse(20, 105);
    tips[0]->Update(1.0f);
    ASSERT_TRUE(tips[0]->IsVisible());
    GlyphLog log;
    manager.Paint();
    EXPECT_NE(log.Text().find("abcdefghij"), std::string::npos);
    EXPECT_EQ(log.Outside(), 0);
    manager.Paint();
    EXPECT_EQ(Tips().size(), 1u); // one tip, however often it is drawn
    manager.Close(label);
    manager.Paint(); // the label goes
    manager.Paint(); // and its tip with it
    EXPECT_TRUE(Tips().empty());
}

TEST_F(CutTextTest, AHotTipWiderThanTheScreenWrapsAndStaysOnIt)
{
    auto* button = WithFont(Add<GfxButton>(300, 300, 60, 24, "b", 3));
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "word" + std::to_string(i) + " ";
    auto* tip = WithFont(Add<GfxHottip>(0, 0, 0, 0, text, 0));
    tip->AttachTo(button);
    tip->SetVisible(true);
    tip->Reposition();
    EXPECT_LE(tip->GetSize().x, 620);
    EXPECT_GE(tip->GetPosition().x, 10);
    EXPECT_LE(tip->GetPosition().x + tip->GetSize().x, 630);
    EXPECT_GT(tip->GetSize().y, 40); // more than one line
    GlyphLog log;
    manager.Paint();
    EXPECT_EQ(log.Outside(), 0);
    // Every word shows.
    std::string shown = log.Text();
    EXPECT_NE(shown.find("word29"), std::string::npos);
}

class FitEditTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        font = MakeTestFont(); // 10 pixels a character with the spacing
        // A client area 96 pixels wide: nine characters and the caret.
        edit = Add<GfxEdit>(100, 100, 100, 20, 4, 0);
        edit->SetFont(font.get());
        edit->SetFitWidth(true);
        Click(150, 110);
        ASSERT_TRUE(edit->HasFocus());
    }
    std::unique_ptr<CBitmapFont> font;
    GfxEdit* edit = nullptr;
};

TEST_F(FitEditTest, TypingStopsWhereTheFieldIsFull)
{
    Type("abcdefghijkl");
    EXPECT_EQ(edit->GetCaption(), "abcdefghi");
    EXPECT_EQ(edit->GetScroll(), 0);
    // Room again after a deletion.
    Press(KEY_BACKSPACE); // Backspace
    Type("XY");
    EXPECT_EQ(edit->GetCaption(), "abcdefghX");
}

TEST_F(FitEditTest, PastingTakesOnlyWhatFits)
{
    Type("abc");
    host.clipboard = "0123456789";
    host.hasText = true;
    host.ctrl = true;
    Press(KEY_V);
    EXPECT_EQ(edit->GetCaption(), "abc012345");
    EXPECT_EQ(edit->GetCaret(), 9);
    edit->SetSelection(0, 3);
    host.clipboard = "ZZZZZZZZZZ";
    Press(KEY_V); // over a selection
    EXPECT_EQ(edit->GetCaption(), "ZZZ012345");
}

TEST_F(FitEditTest, WithoutFittingTheFieldScrollsAndDrawsNoGlyphPastItsEdge)
{
    edit->SetFitWidth(false);
    Type("abcdefghijkl");
    EXPECT_EQ(edit->GetCaption(), "abcdefghijkl");
    EXPECT_GT(edit->GetScroll(), 0);
    WindowedPage page;
    ASSERT_TRUE(page.Create(nullptr, 640, 480, 16));
    manager.BeginFrame(&page);
    GlyphLog log;
    edit->SetSelection(0, 0); // scrolled back: the end lies past the right edge
    manager.Paint();
    EXPECT_EQ(log.Text(), "abcdefghi");
    EXPECT_EQ(log.Outside(), 0);
}
