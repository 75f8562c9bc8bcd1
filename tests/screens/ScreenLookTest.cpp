// How screens read: the level message over light and dark boards, and the default score lines in their column.
#include "GameAppFixture.h"
#include "ParamName.h"
#include "game/GameProgress.h"
#include "game/ScoreTable.h"
#include "graphics/BitmapFont.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "screens/GameScreen.h"

namespace {

int Luma(uint32_t rgb)
{
    return (299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000;
}

struct BoardCase {
    const char* name;
    uint32_t board; // the colour under the message
};

class LevelMessageBox : public GameAppTest, public ::testing::WithParamInterface<BoardCase> { };

// The letters are light: whatever the board, the box around them must be dark and its frame must stand out.
TEST_P(LevelMessageBox, KeepsTheLettersReadableOverAnyBoard)
{
    CGfxPage* page = app().GetPage();
    CContextDescriptor context(page, nullptr);
    context.FillAreaAlpha(0, 0, 640, 480, GetParam().board, 255);
    const std::string message = "Push the key to the lock\nthen leave";
    GameScreen::DrawMessage(app(), page, message);

    CBitmapFont& font = *app().LargeFont();
    int32_t widest = 0;
    for (const std::string& line : GameScreen::MessageLines(font, message, GameScreen::kMessageWidth))
        widest = std::max(widest, font.TextWidth(line.c_str()));
    const GuiRect box = GameScreen::MessageBackingBox(widest, 2 * font.TextHeight(nullptr));
    ASSERT_GT(box.Width(), widest);

    // Inside the padding (no letter there): dark on every board.
    for (const GuiPoint p : { GuiPoint { box.left + 4, box.top + 3 }, GuiPoint { box.right - 5, box.bottom - 4 },
             GuiPoint { box.left + 4, (box.top + box.bottom) / 2 } })
        EXPECT_LT(Luma(context.GetPixel(p.x, p.y)), 60) << "at " << p.x << "," << p.y;
    // The frame's outer line is light, and the board outside the box is untouched.
    EXPECT_GT(Luma(context.GetPixel((box.left + box.right) / 2, box.top)), 150);
    EXPECT_EQ(context.GetPixel(box.left - 1, box.top - 1), context.GetPixel(0, 0));
    // The letters themselves are light and stand well apart from the box.
    int brightest = 0;
    for (int32_t y = box.top + GameScreen::kMessagePadY; y < box.bottom - GameScreen::kMessagePadY; ++y)
        for (int32_t x = box.left + GameScreen::kMessagePadX; x < box.right - GameScreen::kMessagePadX; ++x)
            brightest = std::max(brightest, Luma(context.GetPixel(x, y)));
    EXPECT_GT(brightest, 200);
}

INSTANTIATE_TEST_SUITE_P(Boards, LevelMessageBox,
    ::testing::Values(BoardCase { "White", 0xFFFFFF }, BoardCase { "PaleYellow", 0xF0E68C },
        BoardCase { "MidGrey", 0x808080 }, BoardCase { "Black", 0x000000 }),
    [](const testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

TEST_F(GameAppTest, AnEmptyLevelMessageDrawsNoBox)
{
    CGfxPage* page = app().GetPage();
    CContextDescriptor context(page, nullptr);
    context.FillAreaAlpha(0, 0, 640, 480, 0xFFFFFF, 255);
    GameScreen::DrawMessage(app(), page, "");
    for (int32_t y = 190; y < 260; y += 3)
        for (int32_t x = 0; x < 640; x += 7)
            ASSERT_EQ(context.GetPixel(x, y), 0xFFFFFFu) << "at " << x << "," << y;
}

// The main menu draws names from x 170 and right-aligns the scores at 480.
TEST_F(GameAppTest, DefaultScoreLinesAreCreditsThatFitTheNameColumn)
{
    ScoreTable table(10, 0, 1);
    FillDefaultScores(table);
    CBitmapFont& font = *app().LargeFont();
    const int32_t column = 480 - font.TextWidth("5000") - 12 - 170;
    for (uint32_t rank = 1; rank <= 10; ++rank) {
        const std::string name = table.NameAt(rank);
        EXPECT_FALSE(name.empty()) << "rank " << rank;
        EXPECT_LE(font.TextWidth(name.c_str()), column) << name;
        EXPECT_EQ(name.find("name here"), std::string::npos) << name;
    }
}

} // namespace
