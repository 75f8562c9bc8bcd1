// What SDL's quit and window events become: the close button asks, a signal ends the game.
#include "platform/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(PlatformSelect("sdl"));
        ASSERT_TRUE(PlatformInit());
        ASSERT_TRUE(PlatformOpenWindow(PlatformWindowSpec {}));
        Events(); // the window's own
    }
    void TearDown() override { PlatformQuit(); }

    // The events that end or may end the game, by name.
    static std::vector<std::string> Events()
    {
        std::vector<std::string> names;
        while (const std::optional<PlatformEvent> next = PlatformNextEvent())
            if (std::holds_alternative<event::CloseRequested>(*next)
                || std::holds_alternative<event::EndSession>(*next))
                names.emplace_back(PlatformEventName(*next));
        return names;
    }
};

TEST_F(SdlEvents, TheCloseButtonIsACloseRequestOnly)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // Only the close request, which the editor may hold to ask first.
    EXPECT_EQ(Events(), std::vector<std::string> { "CloseRequested" });
}

TEST_F(SdlEvents, SigtermEndsTheSession)
{
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(Events(), std::vector<std::string> { "EndSession" });
}

} // namespace
