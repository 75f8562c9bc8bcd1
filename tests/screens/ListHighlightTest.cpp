// The level list marks one row, and it is the row the preview shows and Play starts, whatever mix of clicks, keys
// and controller moves led there.
#include "GameAppFixture.h"
#include "ParamName.h"
#include "graphics/ContextDescriptor.h"
#include "graphics/GfxPage.h"
#include "gui/TreeCtrl.h"
#include "input/InputRecord.h"
#include "screens/ChooseLevelScreen.h"
#include "screens/GameScreen.h"
#include "screens/MainMenuScreen.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// One step of a sequence: "click:<row text>", "button:<row text>" (its expand button), "hover:<row text>",
// "key:up|down|left|right|home|end", "pad:up|down".
struct HighlightCase {
    const char* name;
    std::vector<const char*> steps;
    const char* chosen; // the row text that must be the one marked, the selection and the preview
    int level; // the level Play starts; 0 when Play must be hidden
};

void PrintTo(const HighlightCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListHighlightTest : public GameAppTest, public ::testing::WithParamInterface<HighlightCase> {
protected:
    static GfxTreeCtrl* Tree()
    {
        return dynamic_cast<GfxTreeCtrl*>(GuiManager::Instance().FindById(ChooseLevelScreen::kTree));
    }

    // Page point of a client point of the tree.
    static GuiPoint OnPage(int32_t x, int32_t y)
    {
        const GuiRect abs = Tree()->GetAbsoluteRect();
        const GuiRect client = Tree()->GetClientArea();
        return { abs.left + client.left + x, abs.top + client.top + y };
    }
    static TreeNode* Row(const std::string& text)
    {
        for (int32_t r = 0; TreeNode* node = Tree()->NodeAtRow(r); ++r)
            if (node->text == text)
                return node;
        return nullptr;
    }
    static void MouseTo(GuiPoint p)
    {
        PlatformInjectMouseMove(p.x, p.y);
        Step();
    }
    static void ClickAt(GuiPoint p)
    {
        MouseTo(p);
        PlatformInjectMouseButton(0, true);
        Step();
        PlatformInjectMouseButton(0, false);
        Step();
        // Far enough apart that two clicks never make a double click.
        Step(40);
    }
    static void Pad(int role, bool down)
    {
        PlatformJoystick state;
        if (down)
            state.y = role == PAD_UP ? 0 : 0xFFFF;
        PlatformInjectJoystick(0, &state);
        Step();
    }
    static int KeyCode(const std::string& name)
    {
        if (name == "up")
            return KEY_UP;
        if (name == "down")
            return KEY_DOWN;
        if (name == "left")
            return KEY_LEFT;
        if (name == "right")
            return KEY_RIGHT;
        if (name == "home")
            return KEY_HOME;
        return KEY_END;
    }
    static void Run(const std::string& step)
    {
        const size_t colon = step.find(':');
        const std::string verb = step.substr(0, colon);
        const std::string what = step.substr(colon + 1);
        if (verb == "key") {
            PressKey(KeyCode(what));
            return;
        }
        if (verb == "pad") {
            Pad(what == "up" ? PAD_UP : PAD_DOWN, true);
            Pad(0, false);
            return;
        }
        TreeNode* node = Row(what);
        ASSERT_NE(node, nullptr) << "no shown row " << what;
        GuiRect r;
        if (verb == "button") {
            ASSERT_TRUE(Tree()->GetButtonRect(node, r));
            ClickAt(OnPage((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            return;
        }
        ASSERT_TRUE(Tree()->GetTextRect(node, r));
        const GuiPoint p = OnPage(r.left + 10, (r.top + r.bottom) / 2);
        if (verb == "hover")
            MouseTo(p);
        else
            ClickAt(p);
    }

    // The rows whose text strip stands out from the list's background: sampled right of any text, where only the
    // background and a bar can be. Any bar counts, whatever its colour: a hover bar would be a second mark.
    static std::vector<std::string> MarkedRows()
    {
        Paint();
        CContextDescriptor context(app().GetPage(), nullptr);
        std::vector<std::pair<std::string, uint32_t>> rows;
        for (int32_t r = Tree()->GetTopIndex(); TreeNode* node = Tree()->NodeAtRow(r); ++r) {
            GuiRect text;
            if (!Tree()->GetTextRect(node, text) || r - Tree()->GetTopIndex() >= Tree()->GetVisibleRows())
                break;
            const GuiPoint p = OnPage(text.right - 4, (text.top + text.bottom) / 2);
            rows.emplace_back(node->text, context.GetPixel(p.x, p.y));
        }
        // The background is the colour most rows show.
        std::map<uint32_t, int> counts;
        for (const auto& row : rows)
            ++counts[row.second];
        uint32_t background = 0;
        int most = 0;
        for (const auto& [colour, n] : counts)
            if (n > most) {
                most = n;
                background = colour;
            }
        std::vector<std::string> marked;
        for (const auto& [text, colour] : rows) {
            int apart = 0;
            for (int shift = 0; shift <= 16; shift += 8)
                apart = std::max(apart,
                    std::abs(
                        static_cast<int>((colour >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)));
            if (apart > 24)
                marked.push_back(text);
        }
        return marked;
    }
};

TEST_P(ListHighlightTest, TheMarkedRowIsThePreviewAndWhatPlayStarts)
{
    Click(MainMenuScreen::kPlay);
    ASSERT_TRUE(Top<ChooseLevelScreen>());
    Paint();
    // As the arrows bring the focus to the tree: its first row (the empty Tutorial set) is selected.
    GuiManager::Instance().FocusOn(Tree(), true);
    for (const char* step : GetParam().steps) {
        Run(step);
        ASSERT_TRUE(Top<ChooseLevelScreen>()) << "after " << step;
    }

    const std::string chosen = GetParam().chosen;
    EXPECT_EQ(MarkedRows(), std::vector<std::string> { chosen });
    ASSERT_NE(Tree()->GetSelected(), nullptr);
    EXPECT_EQ(Tree()->GetSelected()->text, chosen);
    Component* play = GuiManager::Instance().FindById(ChooseLevelScreen::kPlay);
    ASSERT_NE(play, nullptr);
    const bool isLevel = chosen.rfind("Level ", 0) == 0;
    EXPECT_EQ(app().PreviewShown(), isLevel);
    if (isLevel) {
        EXPECT_EQ(app().Progress().level, std::stoi(chosen.substr(6)));
    }
    EXPECT_EQ(play->IsVisible(), GetParam().level != 0);
    if (GetParam().level == 0)
        return;
    // Play through its button as the player presses it.
    const GuiRect button = play->GetAbsoluteRect();
    ClickAt({ (button.left + button.right) / 2, (button.top + button.bottom) / 2 });
    ASSERT_TRUE(Top<GameScreen>());
    EXPECT_EQ(app().Progress().set, "Easy");
    EXPECT_EQ(app().Progress().level, GetParam().level);
}

// Easy holds level 1 (solved), level 2 (open) and level 3 (locked); Tutorial has no levels.
INSTANTIATE_TEST_SUITE_P(Sequences, ListHighlightTest,
    ::testing::Values(HighlightCase { "ClickALevel", { "button:Easy", "click:Level 2" }, "Level 2", 2 },
        HighlightCase { "ClickThenDown", { "button:Easy", "click:Level 1", "key:down" }, "Level 2", 2 },
        HighlightCase { "ClickThenUpOntoTheSet", { "button:Easy", "click:Level 1", "key:up" }, "Easy", 0 },
        HighlightCase { "ClickThenLeftSelectsTheSet", { "button:Easy", "click:Level 2", "key:left" }, "Easy", 0 },
        HighlightCase { "KeysAlone", { "key:down", "key:right", "key:down", "key:down" }, "Level 2", 2 },
        HighlightCase { "KeysThenClick", { "key:down", "key:right", "key:down", "click:Level 1" }, "Level 1", 1 },
        HighlightCase {
            "ClickThenKeysBackUp", { "button:Easy", "click:Level 2", "key:up", "key:down", "key:up" }, "Level 1", 1 },
        HighlightCase { "ClickThenEndOntoTheLastSet", { "button:Easy", "click:Level 2", "key:end" }, "gaps", 0 },
        HighlightCase { "HoverDoesNotChoose", { "button:Easy", "click:Level 2", "hover:Level 1" }, "Level 2", 2 },
        HighlightCase { "HoverThenKey", { "button:Easy", "click:Level 1", "hover:Level 3", "key:down" }, "Level 2", 2 },
        HighlightCase { "LockedLevelShownButNotPlayable", { "button:Easy", "click:Level 3" }, "Level 3", 0 },
        HighlightCase {
            "FoldingTheSetTakesTheSelection", { "button:Easy", "click:Level 2", "button:Easy" }, "Easy", 0 },
        HighlightCase { "ControllerDown", { "button:Easy", "click:Level 1", "pad:down" }, "Level 2", 2 },
        HighlightCase { "ControllerUpOntoTheSet", { "button:Easy", "click:Level 1", "pad:up" }, "Easy", 0 }),
    [](const testing::TestParamInfo<HighlightCase>& info) { return std::string(info.param.name); });

} // namespace
