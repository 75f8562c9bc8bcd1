// End-to-end runs of the frame's keys: Alt+Enter over the menus, F3's notice, the console scrolled back.
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The frame says in its debug output every time it changes the window mode.
const char* const kDebugEnvironment
    = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ZONDERIK_PLATFORM=sdl ZONDERIK_DEBUG=1";

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

std::string At(uint32_t step, const std::string& command)
{
    return std::to_string(step) + " " + command + "\n";
}

// Alt held, Enter pressed and let go, Alt let go: what a player does for full screen.
std::string AltEnter(uint32_t step)
{
    return At(step, "key down LAlt") + At(step + 1, "key press Enter") + At(step + 4, "key up LAlt");
}

struct MenuCase {
    const char* name;
    std::string toMenu; // keys from the main menu to the menu, its button focused by step 120
    int presses; // Alt+Enter presses
};

void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.name << ", " << c.presses << " Alt+Enter";
}

class AltEnterOverMenus : public ::testing::TestWithParam<MenuCase> { };

// The focused button would act on Enter (Play opens the level selection, volume down lowers
// the volume, Quit ends the game ...): with Alt held the press is the frame's alone, so the
// menu stays exactly as it was and only the window mode changes.
TEST_P(AltEnterOverMenus, ChangeNothingButTheWindowMode)
{
    const MenuCase& c = GetParam();
    GameFolder folder;
    folder.AddSet("tutorial", "Corridor", { kCorridor });
    std::string script = c.toMenu;
    for (int i = 0; i < c.presses; ++i)
        script += AltEnter(130 + 20 * static_cast<uint32_t>(i));
    const uint32_t after = 130 + 20 * static_cast<uint32_t>(c.presses) + 10;
    ASSERT_EQ(folder.Run(script, { { 125, "before.png" }, { after, "after.png" } }, after + 5, kDebugEnvironment), 0)
        << folder.Log();
    // The caret of a focused text field blinks; no menu here has one in focus.
    EXPECT_TRUE(SameShots(folder, "before.png", "after.png"));
    const std::string log = folder.Log();
    EXPECT_EQ(Count(log, "Frame: full screen\n"), static_cast<size_t>((c.presses + 1) / 2)) << log;
    EXPECT_EQ(Count(log, "Frame: window\n"), static_cast<size_t>(c.presses / 2)) << log;
}

INSTANTIATE_TEST_SUITE_P(Menus, AltEnterOverMenus,
    ::testing::Values(MenuCase { "MainMenuOnPlay", "", 1 },
        // Tab past Play, Editor, Profiles, Options and Info.
        MenuCase { "MainMenuOnQuit",
            At(10, "key press Tab") + At(20, "key press Tab") + At(30, "key press Tab") + At(40, "key press Tab")
                + At(50, "key press Tab"),
            1 },
        // Two presses on "volume down" would take the volume down twice.
        MenuCase { "OptionsOnVolumeDown", At(10, "key press Down") + At(20, "key press Enter"), 2 },
        MenuCase {
            "ProfilesOnNew", At(10, "key press Right") + At(20, "key press Right") + At(30, "key press Enter"), 1 },
        MenuCase { "LevelSelection", At(10, "key press Enter"), 1 },
        // Play the level from the keyboard, start it, pause it.
        MenuCase {
            "PauseMenu", PlayFirstLevelByKeys(10) + At(80, "key press Space") + At(100, "key press Escape"), 1 }),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// F3 tells the player on screen that the screenshot was saved, and for a few seconds only.
TEST(FrameKeysEndToEnd, ScreenshotSavedIsShownAWhile)
{
    GameFolder folder;
    const std::string script = At(10, "key press F3");
    const std::vector<Shot> shots = { { 5, "before-shot.png" }, { 30, "screenshot-saved.png" }, { 250, "gone.png" } };
    ASSERT_EQ(folder.Run(script, shots, 255), 0) << folder.Log();
    ExpectReference(folder, "screenshot-saved.png");
    EXPECT_FALSE(SameShots(folder, "before-shot.png", "screenshot-saved.png"));
    EXPECT_TRUE(SameShots(folder, "before-shot.png", "gone.png"));
}

// A screenshot that cannot be saved says so every time, with the reason; the folder's notice
// (where the trouble is) comes once, so the second press shows this line alone.
TEST(FrameKeysEndToEnd, ScreenshotNotSavedSaysWhy)
{
    GameFolder folder;
    folder.dir.Write("screenshots", "a file where the folder belongs");
    const std::string script = At(10, "key press F3") + At(500, "key press F3");
    ASSERT_EQ(folder.Run(script, { { 520, "screenshot-not-saved.png" } }, 525), 0) << folder.Log();
    ExpectReference(folder, "screenshot-not-saved.png");
}

// The console over a level: the game dimmed beneath, more output than fits, scrolled back a
// page, so the notice of the newer lines below shows.
TEST(FrameKeysEndToEnd, ConsoleScrolledBackOverTheGame)
{
    GameFolder folder;
    folder.AddSet("tutorial", "Corridor", { kCorridor });
    std::string script = PlayFirstLevelByKeys(10) + At(80, "key press Space") + At(100, "key press F11");
    uint32_t step = 110;
    for (const char* line : { "help", "info images", "warp", "help" }) {
        script += At(step, "text \"" + std::string(line) + "\"") + At(step + 2, "key press Enter");
        step += 10;
    }
    script += At(step, "key press PageUp") + At(step + 10, "text \"hel\"");
    ASSERT_EQ(folder.Run(script, { { step + 20, "console-scrolled-back.png" } }, step + 25), 0) << folder.Log();
    ExpectReference(folder, "console-scrolled-back.png");
}

} // namespace
