// The info pages' word-wrapped texts fit their labels: the toolkit wraps them at the label's
// width and sets the lines 20 pixels apart, so a label of height h holds h / 20 lines.
#include "files/TextTable.h"
#include "graphics/BitmapFont.h"
#include "gui/Label.h"
#include "tests/data/GameData.h"

#include <gtest/gtest.h>

namespace {

struct InfoLabel {
    int entry;
    int width, height;
};

void PrintTo(const InfoLabel& c, std::ostream* os)
{
    *os << "Info entry " << c.entry << " in a label of " << c.width << " x " << c.height;
}

class InfoLayoutTest : public testing::TestWithParam<InfoLabel> { };

TEST_P(InfoLayoutTest, TextFitsItsLabel)
{
    static CBitmapFont* font = [] {
        auto* f = new CBitmapFont;
        FileStream s = OpenGameFile("gfx\\font2.fnh"); // labels use the large font, font2
        EXPECT_TRUE(f->Load(s, 16));
        return f;
    }();
    static TextTableStore* texts = [] {
        auto* t = new TextTableStore;
        FileStream s = OpenGameFile("data\\zonderik.dat");
        EXPECT_TRUE(t->Load(s, false));
        return t;
    }();
    const InfoLabel& l = GetParam();
    const std::string text = texts->Find("Info").Get(l.entry);
    GfxLabel label(0, 0, l.width, l.height, text, 16, 49);
    label.SetFont(font);
    const std::vector<std::string> lines = label.WrapText(text, l.width);
    EXPECT_LE(static_cast<int>(lines.size()) * 20, l.height) << "entry " << l.entry << ": " << lines.size() << " lines";
    for (const std::string& line : lines)
        EXPECT_LE(font->TextWidth(line.c_str()), l.width) << "entry " << l.entry << ": " << line;
}

// The labels of the six pages (entry: width x height), narrowest use of each entry.
INSTANTIATE_TEST_SUITE_P(Pages, InfoLayoutTest,
    testing::Values(InfoLabel { 30, 580, 340 }, InfoLabel { 1, 580, 80 }, InfoLabel { 2, 100, 20 },
        InfoLabel { 3, 180, 20 }, InfoLabel { 4, 400, 20 }, InfoLabel { 5, 200, 20 }, InfoLabel { 6, 580, 60 },
        InfoLabel { 7, 180, 20 }, InfoLabel { 8, 580, 20 }, InfoLabel { 9, 180, 20 }, InfoLabel { 10, 180, 20 },
        InfoLabel { 11, 580, 60 }, InfoLabel { 12, 180, 20 }, InfoLabel { 13, 580, 40 }, InfoLabel { 14, 280, 20 },
        InfoLabel { 15, 180, 20 }, InfoLabel { 16, 580, 100 }, InfoLabel { 17, 380, 20 }, InfoLabel { 18, 380, 20 },
        InfoLabel { 19, 180, 20 }, InfoLabel { 20, 580, 40 }, InfoLabel { 21, 180, 20 }, InfoLabel { 22, 580, 20 },
        InfoLabel { 23, 180, 20 }),
    [](const testing::TestParamInfo<InfoLabel>& info) { return "Entry" + std::to_string(info.param.entry); });

} // namespace
