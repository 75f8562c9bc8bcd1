// Tests of the game object and its screens in one process on the headless backend with the generated data.
#include "GameAppFixture.h"
#include "ScratchDir.h"
#include "app/GameApp.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/LevelText.h"
#include "game/Playfield.h"
#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "gui/GuiManager.h"
#include "gui/TreeCtrl.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "screens/BoardPainter.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/GameOverScreen.h"
#include "screens/GameScreen.h"
#include "screens/InfoScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MasteredScreen.h"
#include "screens/OnlineScreen.h"
#include "screens/PauseScreen.h"
#include "screens/ScreenWidgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool SamePixels(const CImage* a, const CImage* b)
{
    // With format and width equal, both images are taken to have the same row length, so comparing
    // RowBytes times Height bytes covers every row, padding included.
    return a && b && a->Format() == b->Format() && a->Width() == b->Width() && a->Height() == b->Height()
        && std::memcmp(a->GetData(), b->GetData(), a->RowBytes() * a->Height()) == 0;
}

// Block tile k is reachable both through BlockTile(k) and by the name "block k", and both give the
// same pointer.
TEST_F(GameAppTest, InitRegistersTheBlockTilesAndFreesTheSheets)
{
    const size_t count = app().ImageCount();
    for (int k = 0; k < kBlockTileCount; ++k) {
        ASSERT_NE(app().BlockTile(k), nullptr) << k;
        EXPECT_EQ(app().LoadImage("block " + std::to_string(k)), app().BlockTile(k)) << k;
    }
    // An unchanged count proves that none of the name lookups loaded a new image.
    EXPECT_EQ(app().ImageCount(), count);
    // The sheets are no longer registered: asking for them loads them again.
    for (const char* sheet : { "gfx\\blocks.igf", "gfx\\backgrounds.igf" }) {
        ASSERT_NE(app().LoadImage(sheet), nullptr) << sheet;
        EXPECT_EQ(app().ImageCount(), count + 1) << sheet;
        // Freeing the sheet restores the count, so the second sheet can again expect count + 1,
        // and later tests start from the same registry.
        app().FreeImage(sheet);
    }
    EXPECT_TRUE(dynamic_cast<MainMenuScreen*>(app().Screens().Top()));
}

TEST_F(GameAppTest, BackImageOutsideTheTilesStartsWithTileZeroAndStoresZero)
{
    // The suite's config writes BackImage 99, which is outside the tiles; startup replaces it with
    // 0.
    EXPECT_EQ(app().Variables.GetInt("BackImage"), 0);
    CImage tile = *app().BackgroundTile(0);
    // The background tile is converted in a copy because it may not share the block tile's format.
    ASSERT_NE(tile.Convert(app().BlockTile(0)->Format(), nullptr), ConvertResult::Failed);
    EXPECT_TRUE(SamePixels(&tile, app().BlockTile(0)));
}

TEST_F(GameAppTest, ColourTableHoldsPageValues)
{
    const CGfxPage* page = app().GetPage();
    const bool is565 = page->Depth() == 16;
    ASSERT_TRUE(is565 || page->Depth() == 15);
    // In 5-6-5 red takes the top five bits and green the middle six; in 5-5-5 both shift down by
    // one bit. Blue sits in the low five bits in both, so it has a single expected value.
    EXPECT_EQ(app().Colour(COL_RED), is565 ? 0xF800 : 0x7C00);
    EXPECT_EQ(app().Colour(COL_GREEN), is565 ? 0x07E0 : 0x03E0);
    EXPECT_EQ(app().Colour(COL_BLUE), 0x001F);
    EXPECT_EQ(app().Colour(COL_YELLOW), page->ToNative(0xFFFF00));
}

// Sum of the three channels of a 5-5-5 or 5-6-5 value.
uint32_t Brightness(uint32_t v, uint8_t depth)
{
    // In 5-6-5 the six-bit green is halved, so each channel counts on a 0 to 31 scale. White,
    // 0xFFFF, gives 31 + 63 / 2 + 31 = 93, the same sum that 0x7FFF gives in 5-5-5.
    return depth == 16 ? (v >> 11) + ((v >> 5) & 63) / 2 + (v & 31) : ((v >> 10) & 31) + ((v >> 5) & 31) + (v & 31);
}

// Quarters: bit 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
struct VariantCase {
    // The index passed to ShadowVariant.
    int variant;
    // A mask of the quarter bits described above that this variant must darken.
    int darkQuarters;
};
// The dark quarters as words: "TopLeftBottomLeft".
std::string QuarterNames(int quarters)
{
    // Names are added in bit order, so 1 | 4 gives "TopLeftBottomLeft", and an empty mask gives
    // "None".
    std::string names;
    const char* const kQuarters[] = { "TopLeft", "TopRight", "BottomLeft", "BottomRight" };
    for (int q = 0; q < 4; ++q)
        if (quarters & (1 << q))
            names += kQuarters[q];
    return names.empty() ? "None" : names;
}
// gtest uses this to print a failing case with its mask spelled out.
void PrintTo(const VariantCase& c, std::ostream* os)
{
    *os << "variant " << c.variant << ", dark quarters " << c.darkQuarters << " (" << QuarterNames(c.darkQuarters)
        << ")";
}
class ShadowVariantTest : public GameAppTest, public ::testing::WithParamInterface<VariantCase> { };

TEST_P(ShadowVariantTest, DarkensExactlyItsQuartersAndFollowsANewBackground)
{
    // Running over two backgrounds checks that the variants are rebuilt after
    // ApplyBackgroundNumber. The last line restores 0 for later tests.
    for (int back : { 0, 7 }) {
        app().ApplyBackgroundNumber(back);
        CImage tile = *app().BackgroundTile(back);
        const uint8_t depth = app().GetPage()->Depth();
        ASSERT_NE(tile.Convert(depth, nullptr), ConvertResult::Failed);
        EXPECT_TRUE(SamePixels(&tile, app().BlockTile(0))) << "empty-cell tile of background " << back;
        const CImage* variant = app().ShadowVariant(GetParam().variant);
        ASSERT_NE(variant, nullptr);
        // One sample point per quarter, in bit order, so corners[q] belongs to bit 1 << q.
        const int corners[4][2] = { { 5, 5 }, { 30, 5 }, { 5, 30 }, { 30, 30 } };
        for (int q = 0; q < 4; ++q) {
            const auto [x, y] = corners[q];
            const uint32_t plain = tile.GetPixel(x, y), shaded = variant->GetPixel(x, y);
            // A dark quarter must be strictly darker by channel sum; every other quarter must
            // match the plain tile exactly.
            if (GetParam().darkQuarters & (1 << q))
                EXPECT_LT(Brightness(shaded, depth), Brightness(plain, depth))
                    << "variant " << GetParam().variant << " quarter " << q;
            else
                EXPECT_EQ(shaded, plain) << "variant " << GetParam().variant << " quarter " << q;
        }
    }
    app().ApplyBackgroundNumber(0);
}

// The seven masks are every non-empty mix of the top-left, top-right and bottom-left quarters; the
// bottom-right bit never appears.
INSTANTIATE_TEST_SUITE_P(Variants, ShadowVariantTest,
    ::testing::Values(VariantCase { 1, 2 }, VariantCase { 2, 1 | 2 }, VariantCase { 3, 1 }, VariantCase { 4, 1 | 4 },
        VariantCase { 5, 4 }, VariantCase { 6, 2 | 4 }, VariantCase { 7, 1 | 2 | 4 }),
    [](const testing::TestParamInfo<VariantCase>& info) {
        // This gives names such as "Variant4_DarkTopLeftBottomLeft".
        return "Variant" + std::to_string(info.param.variant) + "_Dark" + QuarterNames(info.param.darkQuarters);
    });

TEST_F(GameAppTest, BallShadowFallsOnlyOnTheFreeCellBesideAWall)
{
    Playfield& field = ThePlayfield();
    field.SetHost({});
    field.Clear();
    field.SetCell(2, 1, 3); // wall right of the free cell (1, 1)
    std::memset(field.slideX, 0, sizeof field.slideX);
    std::memset(field.slideY, 0, sizeof field.slideY);
    std::memset(field.shadow, 0, sizeof field.shadow);
    field.dying = 0;
    field.ballColour = COL_RED;
    // The shadow sprite lands at (70, 50), reaching over columns 1 and 2 of row 1.
    field.ballX = 50;
    field.ballY = 30;
    CGfxPage* page = app().GetPage();
    // The cells are painted first, so the "before" pixels are the bare free cell and the wall.
    BoardPainter::DrawCells(app(), page, field, true);
    auto pixel = [page](int x, int y) {
        // Reads a two-byte pixel, low byte first, at the given page position.
        const uint8_t* p = page->Bits() + y * page->Pitch() + 2 * x;
        return static_cast<uint32_t>(p[0] | p[1] << 8);
    };
    // Both points sit 4 pixels down into the shadow sprite: one over the free cell, and one 10
    // pixels further right over the wall.
    const uint32_t freeBefore = pixel(74, 54), wallBefore = pixel(84, 54);
    BoardPainter::DrawBall(app(), page, field);
    EXPECT_NE(pixel(74, 54), freeBefore) << "no shadow on the free cell";
    EXPECT_EQ(pixel(84, 54), wallBefore) << "shadow on the wall";
    // After DrawBall the clip rectangle must cover the whole page again, or later drawing would be
    // cut off.
    EXPECT_EQ(page->ClipRight(), page->Width() - 1);
    EXPECT_EQ(page->ClipBottom(), page->Height() - 1);
}

TEST_F(GameAppTest, LevelMessageBreaksAtNewLinesAndWrapsLongLinesAtBlanks)
{
    const CBitmapFont& font = *app().LargeFont();
    using Lines = std::vector<std::string>;
    EXPECT_EQ(GameScreen::MessageLines(font, "Short", 600), Lines { "Short" });
    EXPECT_EQ(GameScreen::MessageLines(font, "one\ntwo", 600), (Lines { "one", "two" }));
    const std::string word = "abcdefghij";
    // This width fits exactly two words and the blank between them, so the third word must start a
    // second line.
    const int32_t width = font.TextWidth((word + " " + word).c_str());
    EXPECT_EQ(
        GameScreen::MessageLines(font, word + " " + word + " " + word, width), (Lines { word + " " + word, word }));
    // A word wider than the line stays whole on its own line.
    EXPECT_EQ(GameScreen::MessageLines(font, "a " + word + " b", 5), (Lines { "a", word, "b" }));
}

TEST_F(GameAppTest, MainMenuIgnoresEscapeAndIdsThatAreNoButtons)
{
    ScreenBase* menu = app().Screens().Top();
    PressKey(KEY_ESCAPE);
    // Id 0 and id 99 belong to no menu button, so the clicks must leave the menu on top.
    for (int32_t id : { 0, 99 })
        Click(id);
    EXPECT_EQ(app().Screens().Top(), menu);
    EXPECT_FALSE(app().QuitRequested());
    Click(MainMenuScreen::kInfo);
    EXPECT_TRUE(Top<InfoScreen>());
}

TEST_F(GameAppTest, OnlineLeadsToTheOnlineScreenAndEscapeBackToTheMenu)
{
    Click(MainMenuScreen::kOnline);
    ASSERT_TRUE(Top<OnlineScreen>());
    EXPECT_NE(GuiManager::Instance().FindById(OnlineScreen::kSend), nullptr);
    PressKey(KEY_ESCAPE);
    EXPECT_TRUE(Top<MainMenuScreen>());
    Paint();
    // After Escape the online widgets still exist until the next Paint deletes closed widgets.
    EXPECT_EQ(GuiManager::Instance().FindById(OnlineScreen::kSend), nullptr);
}

TEST_F(GameAppTest, InfoScreenHidesPreviousOnTheFirstAndNextOnTheLastPage)
{
    Click(MainMenuScreen::kInfo);
    ASSERT_TRUE(Top<InfoScreen>());
    GuiManager& gui = GuiManager::Instance();
    EXPECT_FALSE(gui.FindById(InfoScreen::kPrevious)->IsVisible());
    EXPECT_TRUE(gui.FindById(InfoScreen::kNext)->IsVisible());
    for (int i = 0; i < 7; ++i) // two clicks too many change nothing
        Click(InfoScreen::kNext);
    // Pages count from 0, so five clicks reach page 5, the last one.
    EXPECT_EQ(Top<InfoScreen>()->Page(), 5);
    EXPECT_TRUE(gui.FindById(InfoScreen::kPrevious)->IsVisible());
    EXPECT_FALSE(gui.FindById(InfoScreen::kNext)->IsVisible());
    Click(InfoScreen::kPrevious);
    EXPECT_EQ(Top<InfoScreen>()->Page(), 4);
    Click(InfoScreen::kBack);
    EXPECT_TRUE(Top<MainMenuScreen>());
}

struct LevelCase {
    uint8_t previous, own;
    int32_t icon;
    bool playable;
};
void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << "previous level " << int(c.previous) << ", own " << int(c.own) << " -> icon " << c.icon
        << (c.playable ? ", playable" : ", locked");
}
class LevelStateTest : public ::testing::TestWithParam<LevelCase> { };

TEST_P(LevelStateTest, IconAndDataFollowTheProgress)
{
    // Progress bytes are indexed from 0, so for level 2 the previous level's byte is at index 0
    // and its own byte at index 1.
    uint8_t progress[100] = {};
    progress[0] = GetParam().previous;
    progress[1] = GetParam().own;
    int32_t icon = -1, data = -1;
    ChooseLevelScreen::LevelState(progress, 2, icon, data);
    EXPECT_EQ(icon, GetParam().icon);
    // data is the level number, plus kPlayable when the level may be started; a playable level 2
    // gives kPlayable + 2.
    EXPECT_EQ(data, (GetParam().playable ? ChooseLevelScreen::kPlayable : 0) + 2);
}

// Only the previous level's byte decides whether a level is playable; the icon depends on both
// bytes.
INSTANTIATE_TEST_SUITE_P(Table, LevelStateTest,
    ::testing::Values(LevelCase { 0, 0, 2, false }, LevelCase { 0, 1, 3, false }, LevelCase { 1, 0, 3, true },
        LevelCase { 1, 1, 5, true }),
    [](const testing::TestParamInfo<LevelCase>& info) {
        return "Previous" + std::to_string(info.param.previous) + "_Own" + std::to_string(info.param.own);
    });

TEST_F(GameAppTest, ALevelThatCannotBePlayedIsMarkedWhateverTheProgressAndSaysWhy)
{
    const struct {
        LevelFault fault;
        bool locked;
        const char* reason;
    } cases[] = {
        { LevelFault::None, false, "" },
        { LevelFault::None, true, "Complete level 6 first" },
        { LevelFault::NoBallStart, false, "Cannot be played: No ball start" },
        { LevelFault::NoBlocks, true, "Cannot be played: No blocks to clear" },
        { LevelFault::Damaged, false, "Cannot be played: The level file is damaged" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // A locked level without a fault names the level before it (level 7 gives "level 6"), and
        // a fault's text replaces the lock reason.
        EXPECT_EQ(ChooseLevelScreen::LevelReason(c.fault, c.locked, 7), c.reason);
        if (c.fault == LevelFault::None)
            continue;
        // For every fault, all-zero and all-one progress both give the unplayable icon and data
        // without kPlayable.
        for (const uint8_t solved : { 0, 1 }) {
            uint8_t progress[100] = {};
            std::memset(progress, solved, sizeof progress);
            int32_t icon = -1, data = -1;
            ChooseLevelScreen::LevelState(progress, 7, icon, data, c.fault);
            EXPECT_EQ(icon, ChooseLevelScreen::kUnplayableIcon);
            EXPECT_EQ(data, 7); // never playable
        }
    }
}

TEST(CompleteBanner, PlayTimeInMinutesSecondsAndTenths)
{
    // The first argument times the second gives milliseconds. For example, 16 × 40 = 640 shows
    // 0:00.6, and 3001 × 20 = 60020 shows 1:00.0, so tenths are cut off rather than rounded.
    EXPECT_EQ(GameScreen::PlayTime(0, 20), "0:00.0");
    EXPECT_EQ(GameScreen::PlayTime(16, 40), "0:00.6");
    EXPECT_EQ(GameScreen::PlayTime(1500, 40), "1:00.0");
    EXPECT_EQ(GameScreen::PlayTime(3001, 20), "1:00.0");
    EXPECT_EQ(GameScreen::PlayTime(100000, 30), "50:00.0");
}

TEST_F(GameAppTest, LevelSelectionListsBuiltInSetsFirstAndStopsAtAGap)
{
    Click(MainMenuScreen::kPlay);
    ASSERT_TRUE(Top<ChooseLevelScreen>());
    auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    ASSERT_NE(tree, nullptr);
    std::vector<std::string> sets;
    for (int32_t n = 0; TreeNode* node = tree->GetNodeByIndex(n); ++n)
        if (!tree->GetParent(node))
            sets.push_back(node->text);
    // "easy" is the built-in set Easy; the folder without setinfo.dat is not listed.
    EXPECT_EQ(sets, (std::vector<std::string> { "Tutorial", "Easy", "Medium", "Hard", "Classic", "gaps" }));
    TreeNode* tutorial = tree->FindByText("Tutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->children.empty());
    EXPECT_EQ(tutorial->value, ChooseLevelScreen::kCompleted); // a missing built-in set has nothing left
    TreeNode* easy = tree->FindByText("Easy");
    ASSERT_EQ(easy->children.size(), 3u);
    // The profile marks levels 1 and 3 as solved. Level 1 is solved (icon 5), level 2 is open
    // after it (kPlayable + 2), and level 3 is solved but locked because level 2 is not (icon 3,
    // value 3 with no kPlayable).
    EXPECT_EQ(easy->children[0]->icon, 5);
    EXPECT_EQ(easy->children[1]->icon, 3);
    EXPECT_EQ(easy->children[1]->value, ChooseLevelScreen::kPlayable + 2);
    EXPECT_EQ(easy->children[2]->icon, 3);
    EXPECT_EQ(easy->children[2]->value, 3);
    // Level 2 of "gaps" is missing, so the listing stops after level 1.
    EXPECT_EQ(tree->FindByText("gaps")->children.size(), 1u);
    PressKey(KEY_ESCAPE);
    EXPECT_TRUE(Top<MainMenuScreen>());
}

TEST_F(GameAppTest, SelectingALockedLevelHidesPlayAndAnOpenOneShowsIt)
{
    Click(MainMenuScreen::kPlay);
    auto* tree = dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    ASSERT_NE(tree, nullptr);
    TreeNode* easy = tree->FindByText("Easy");
    tree->Expand(easy);
    Component* play = GuiManager::Instance().FindById(ChooseLevelScreen::kPlay);
    ASSERT_NE(play, nullptr);
    // Even a locked level updates the progress and shows the preview; only the Play button is
    // hidden.
    tree->SelectNode(easy->children[2].get());
    EXPECT_FALSE(play->IsVisible());
    EXPECT_EQ(app().Progress().set, "Easy");
    EXPECT_EQ(app().Progress().level, 3);
    EXPECT_TRUE(app().PreviewShown());
    tree->SelectNode(easy->children[1].get());
    EXPECT_TRUE(play->IsVisible());
    EXPECT_EQ(app().Progress().level, 2);
    Click(ChooseLevelScreen::kPlay);
    EXPECT_TRUE(Top<GameScreen>());
}

TEST_F(GameAppTest, RetryWhileDyingLosesTheLifeThirtyUpdatesLater)
{
    app().Progress().set = "Easy";
    app().Progress().level = 1;
    app().Screens().ChangeScreen(std::make_unique<GameScreen>(app()));
    Playfield& field = ThePlayfield();
    const int32_t lives = field.lives;
    ASSERT_GT(lives, 1);
    // Let the ball die on the deadly cell, then ask for a retry as the pause menu does.
    for (int i = 0; i < 400 && field.dying == 0; ++i)
        Step();
    ASSERT_NE(field.dying, 0);
    Click(PauseScreen::kRetry);
    EXPECT_EQ(field.dying, 170);
    // The life counter under "leben" must stay unchanged for 29 updates and drop on the 30th.
    Step(29);
    EXPECT_EQ(app().Variables.GetInt("leben"), lives);
    Step(1);
    EXPECT_EQ(app().Variables.GetInt("leben"), lives - 1);
    EXPECT_TRUE(Top<GameScreen>());
}

TEST_F(GameAppTest, MasteringASetLeadsToTheNameEntryOnlyWithAHighScoreAndNeverSaysGameOver)
{
    // A score of 0 goes straight back to the menu. 9999 qualifies and opens the name entry, whose
    // caption 50 reads as mastered rather than game over.
    for (const int32_t score : { 0, 9999 }) {
        SCOPED_TRACE(score);
        app().Variables.SetInt("score", score);
        app().Screens().ChangeScreen(std::make_unique<MasteredScreen>(app()));
        Click(MasteredScreen::kOkButton);
        if (score == 0) {
            EXPECT_TRUE(Top<MainMenuScreen>());
            continue;
        }
        ASSERT_TRUE(Top<GameOverScreen>());
        EXPECT_TRUE(Top<GameOverScreen>()->Qualified());
        EXPECT_EQ(ScreenWidgets::CaptionOf(50), "Set mastered!");
    }
    app().Screens().ChangeScreen(std::make_unique<GameOverScreen>(app()));
    EXPECT_EQ(ScreenWidgets::CaptionOf(50), "Game Over");
    app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
}

TEST_F(GameAppTest, ACompletedLevelBeforeOneThatCannotBePlayedEndsTheGameThere)
{
    // Level 2 is cut short: the set is not mastered by completing level 1. Without a
    // setinfo.dat the folder is listed by no other test.
    LevelRecord record;
    std::string error;
    ASSERT_TRUE(ParseLevelText(kDeadly, record, error)) << error;
    const std::string bytes = LevelRecordBytes(record);
    s_dir->Write("cutshort/level01.dat", bytes);
    // The second level file is cut to its first 400 bytes.
    s_dir->Write("cutshort/level02.dat", bytes.substr(0, 400));
    app().Progress().set = "cutshort";
    app().Progress().level = 1;
    app().Screens().ChangeScreen(std::make_unique<GameScreen>(app()));
    ASSERT_TRUE(Top<GameScreen>());
    // The loop waits up to 400 updates for the game screen to give way.
    ThePlayfield().remaining = 0; // as if the last block went
    for (int i = 0; i < 400 && Top<GameScreen>(); ++i)
        Step();
    EXPECT_TRUE(Top<GameOverScreen>());
    EXPECT_EQ(ScreenWidgets::CaptionOf(50), "Game Over");
    // The set's progress stays on level 1 instead of moving on to the level that cannot be played.
    EXPECT_EQ(app().Progress().level, 1);
    app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
}

TEST_F(GameAppTest, GameOverWithoutAHighScoreLeavesWithSpace)
{
    app().Variables.SetInt("score", 0);
    app().Screens().ChangeScreen(std::make_unique<GameOverScreen>(app()));
    ASSERT_FALSE(Top<GameOverScreen>()->Qualified());
    EXPECT_EQ(GuiManager::Instance().FindById(GameOverScreen::kNameField), nullptr);
    PressKey(KEY_SPACE);
    EXPECT_TRUE(Top<MainMenuScreen>());
}

TEST_F(GameAppTest, GameOverWithAHighScoreTakesSpaceAsTextAndSavesOnEnter)
{
    app().Variables.SetInt("score", 7777);
    app().Screens().ChangeScreen(std::make_unique<GameOverScreen>(app()));
    ASSERT_TRUE(Top<GameOverScreen>()->Qualified());
    Component* edit = GuiManager::Instance().FindById(GameOverScreen::kNameField);
    ASSERT_NE(edit, nullptr);
    // Here the name field takes the space as text, so the screen stays.
    PressKey(KEY_SPACE);
    EXPECT_TRUE(Top<GameOverScreen>());
    edit->SetCaption("Ada");
    PressKey(KEY_ENTER);
    EXPECT_TRUE(Top<MainMenuScreen>());
    EXPECT_EQ(app().Scores().NameAt(1), "Ada");
    ScoreTable saved(10, 0, 1);
    // Reloading scores.dat shows that the entry was written to disk and not only kept in memory.
    ASSERT_TRUE(saved.LoadTable(*s_dir / "scores.dat"));
    EXPECT_EQ(saved.NameAt(1), "Ada");
    EXPECT_EQ(saved.ScoreAt(1), 7777);
}

// A name left empty (or blank) is the current profile's; a typed one stays as typed.
struct ScoreNameCase {
    // Used as the test name suffix.
    const char* name;
    // Written into the name field before Enter.
    const char* typed;
    // The name expected in the score table, in memory and on disk.
    const char* entered;
};

class GameOverName : public GameAppTest, public ::testing::WithParamInterface<ScoreNameCase> { };

TEST_P(GameOverName, EmptyTakesTheProfileName)
{
    // An empty or blank entry takes this profile name.
    app().Variables.SetString("LastProfile", "Zo\xEB");
    app().Variables.SetInt("score", 8888);
    app().Screens().ChangeScreen(std::make_unique<GameOverScreen>(app()));
    ASSERT_TRUE(Top<GameOverScreen>()->Qualified());
    GuiManager::Instance().FindById(GameOverScreen::kNameField)->SetCaption(GetParam().typed);
    PressKey(KEY_ENTER);
    ASSERT_TRUE(Top<MainMenuScreen>());
    EXPECT_EQ(app().Scores().NameAt(1), GetParam().entered);
    ScoreTable saved(10, 0, 1);
    ASSERT_TRUE(saved.LoadTable(*s_dir / "scores.dat"));
    EXPECT_EQ(saved.NameAt(1), GetParam().entered);
}

// Three blanks count as empty, but the leading blank of " Ada" is kept.
INSTANTIATE_TEST_SUITE_P(Table, GameOverName,
    ::testing::Values(ScoreNameCase { "Empty", "", "Zo\xEB" }, ScoreNameCase { "Blanks", "   ", "Zo\xEB" },
        ScoreNameCase { "Typed", " Ada", " Ada" }),
    [](const auto& info) { return std::string(info.param.name); });

// Records its calls in a shared log; it can pop itself from PollInput like the pause menu.
class LogScreen : public ScreenBase {
public:
    // The stack defaults to null and only PollInput uses it, so only a screen given a stack may be
    // polled. enterResult lets a test choose what Enter returns.
    LogScreen(std::string name, std::vector<std::string>& log, ScreenStack* stack = nullptr, bool enterResult = true)
        : ScreenBase(*CGameApp::Instance())
        , m_name(std::move(name))
        , m_log(log)
        , m_stack(stack)
        , m_enterResult(enterResult)
    {
    }
    // Logging in the destructor shows when the stack actually frees a screen.
    ~LogScreen() override { m_log.push_back("delete " + m_name); }
    bool Enter() override
    {
        m_log.push_back("enter " + m_name);
        return m_enterResult;
    }
    void Leave() override { m_log.push_back("leave " + m_name); }
    void Draw(CGfxPage*) override { }
    void PollInput() override
    {
        m_stack->Pop();
        // Still alive here: the stack keeps popped screens until Collect.
        m_log.push_back("after pop " + m_name);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    ScreenStack* m_stack;
    bool m_enterResult;
};

TEST_F(GameAppTest, StackChangeScreenOnAnEmptyStackOnlyPushesAndReturnsEntersResult)
{
    std::vector<std::string> log;
    ScreenStack stack;
    // Pop on an empty stack reports false.
    EXPECT_FALSE(stack.Pop());
    // On an empty stack there is nothing to leave: the screen is pushed and entered, and Enter's
    // false is passed back, yet the screen stays on the stack.
    EXPECT_FALSE(stack.ChangeScreen(std::make_unique<LogScreen>("a", log, nullptr, false)));
    EXPECT_EQ(log, (std::vector<std::string> { "enter a" }));
    EXPECT_EQ(stack.Size(), 1u);
}

TEST_F(GameAppTest, StackChangeLeavesTheOldTopBeforeEnteringTheNewAndDeletesOnCollect)
{
    std::vector<std::string> log;
    ScreenStack stack;
    stack.Push(std::make_unique<LogScreen>("a", log));
    stack.Push(std::make_unique<LogScreen>("b", log));
    EXPECT_TRUE(stack.ChangeScreen(std::make_unique<LogScreen>("c", log)));
    stack.Collect();
    // The old top b is left before c is entered, and b is deleted only at Collect. The screen a
    // below is neither left nor entered again.
    EXPECT_EQ(log, (std::vector<std::string> { "enter a", "enter b", "leave b", "enter c", "delete b" }));
    ASSERT_EQ(stack.Size(), 2u);
    log.clear();
    stack.PopAll();
    stack.Collect();
    // PopAll leaves the screens from the top down, and Collect deletes them in that same order.
    EXPECT_EQ(log, (std::vector<std::string> { "leave c", "leave a", "delete c", "delete a" }));
    EXPECT_TRUE(stack.Empty());
}

TEST_F(GameAppTest, StackAScreenMayPopItselfDuringItsOwnUpdate)
{
    std::vector<std::string> log;
    ScreenStack stack;
    stack.Push(std::make_unique<LogScreen>("a", log, &stack));
    stack.Top()->PollInput();
    // "after pop a" follows the screen's own Leave, showing it still exists; Collect then deletes
    // it.
    EXPECT_EQ(log, (std::vector<std::string> { "enter a", "leave a", "after pop a" }));
    stack.Collect();
    EXPECT_EQ(log.back(), "delete a");
}

} // namespace
