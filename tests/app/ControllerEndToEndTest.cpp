// A controller alone, through the script driver: from the main menu into a level and back,
// step for step like the same run by keyboard.
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A long empty room: the level keeps running while the pause menu is reached.
const char* const kRoom = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. Br ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

struct Move {
    uint32_t step;
    const char* key; // the keyboard's way
    const char* pad; // the controller's way (slot 0)
};

// Play (focused at start), left to the tree, open the set, down to its level, play it; later
// back out to the pause menu, down to QUIT, confirm.
const std::vector<Move> kMoves = {
    { 5, "key press Enter", "pad 0 button 1 press" },
    { 10, "key press Left", "pad 0 stick left" },
    { 15, "key press Enter", "pad 0 button 1 press" },
    { 20, "key press Down", "pad 0 stick down" },
    { 25, "key press Enter", "pad 0 button 1 press" },
    { 100, "key press Escape", "pad 0 button 2 press" },
    { 105, "key press Down", "pad 0 stick down" },
    { 110, "key press Down", "pad 0 stick down" },
    { 115, "key press Down", "pad 0 stick down" },
    { 120, "key press Enter", "pad 0 button 1 press" },
};

std::string ScriptOf(bool pad)
{
    std::string script;
    for (const Move& m : kMoves) {
        script += std::to_string(m.step) + " " + (pad ? m.pad : m.key) + "\n";
        // A stick is let go one step later, as a key press is released.
        if (pad && std::string(m.pad).find("stick") != std::string::npos)
            script += std::to_string(m.step + 1) + " pad 0 stick centre\n";
    }
    return script;
}

TEST(ControllerEndToEnd, AControllerAloneGoesFromTheMenuIntoALevelAndBackLikeTheKeyboard)
{
    const std::vector<Shot> shots = { { 2, "menu.png" }, { 90, "level.png" }, { 140, "back.png" } };
    GameFolder keys;
    keys.AddSet("tutorial", "Room", { kRoom });
    ASSERT_EQ(keys.Run(ScriptOf(false), shots, 150), 0) << keys.Log();
    GameFolder pad;
    pad.AddSet("tutorial", "Room", { kRoom });
    ASSERT_EQ(pad.Run(ScriptOf(true), shots, 150), 0) << pad.Log();

    // The keyboard run did what it should: into the level and back to the menu.
    EXPECT_FALSE(SameShots(keys, "menu.png", "level.png"));
    EXPECT_TRUE(SameShots(keys, "menu.png", "back.png"));
    // The controller run showed the very same pictures at the same steps.
    for (const Shot& shot : shots) {
        const std::string a = keys.dir.Read("shot-" + shot.name);
        const std::string b = pad.dir.Read("shot-" + shot.name);
        EXPECT_FALSE(a.empty()) << shot.name;
        EXPECT_EQ(a, b) << shot.name << " differs between the keyboard and the controller run\n" << pad.Log();
    }
}

} // namespace
