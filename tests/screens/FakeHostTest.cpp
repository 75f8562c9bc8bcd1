// Screens on a fake host: what a screen builds and how it moves on the stack, without the game object.
#include "FakeScreenHost.h"

#include "game/LevelRecord.h"
#include "gui/GuiEvent.h"
#include "gui/GuiManager.h"
#include "screens/OptionsScreen.h"
#include "screens/PauseScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

GuiMessage Click(int32_t id)
{
    GuiMessage message;
    message.msg = MsgButtonClicked;
    message.id = id;
    return message;
}

TEST(PauseScreenOnAFakeHost, BuildsItsFourButtonsAndResumeAndRetryPopIt)
{
    FakeScreenHost host;
    ASSERT_TRUE(host.screens.Push(std::make_unique<PauseScreen>(host)));
    ASSERT_EQ(host.buttons.size(), 4u);
    EXPECT_EQ(host.buttons[0].caption, "RESUME");
    EXPECT_EQ(host.buttons[3].id, PauseScreen::kQuit);
    EXPECT_TRUE(host.cursorShown);

    GuiMessage resume = Click(PauseScreen::kResume);
    host.screens.Top()->HandleEvent(&resume);
    EXPECT_TRUE(host.screens.Empty());
    EXPECT_FALSE(host.cursorShown);

    // Retry leaves the menu and hands the click on to the screen below.
    host.screens.Push(std::make_unique<PauseScreen>(host));
    GuiMessage retry = Click(PauseScreen::kRetry);
    host.screens.Top()->HandleEvent(&retry);
    EXPECT_TRUE(host.screens.Empty());
    EXPECT_EQ(host.relayed, (std::vector<int32_t> { PauseScreen::kRetry }));
    host.screens.Collect();
    GuiManager::Instance().DeleteAllChildren();
}

TEST(OptionsScreenOnAFakeHost, OverThePausedGameNoButtonReachesTheStatusBar)
{
    for (const bool overGame : { false, true }) {
        SCOPED_TRACE(overGame);
        FakeScreenHost host;
        ASSERT_TRUE(host.screens.Push(std::make_unique<OptionsScreen>(host, overGame)));
        int32_t lowest = 0;
        for (const FakeScreenHost::ButtonMade& button : host.buttons)
            lowest = std::max(lowest, button.rect.bottom);
        // From the main menu there is no status bar and Back keeps its place.
        if (overGame)
            EXPECT_LE(lowest, kBoardHeight);
        else
            EXPECT_EQ(lowest, 460);
        host.screens.Pop();
        host.screens.Collect();
        GuiManager::Instance().DeleteAllChildren();
    }
}

} // namespace
