// What SDL's quit and window events become: the close button asks, a signal ends the game.
#include "platform/Platform.h"
#include "platform/WindowMessage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

class SdlWindowMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(PlatformSelect("sdl"));
        ASSERT_TRUE(PlatformInit());
        ASSERT_TRUE(PlatformOpenWindow(PlatformWindowSpec {}));
        Messages(); // the window's own
    }
    void TearDown() override { PlatformQuit(); }

    static std::vector<uint32_t> Messages()
    {
        std::vector<uint32_t> codes;
        WindowMessage m;
        while (PlatformGetMessage(&m))
            if (m.message == WMSG_CLOSE || m.message == WMSG_ENDSESSION)
                codes.push_back(m.message);
        return codes;
    }
};

TEST_F(SdlWindowMessages, TheCloseButtonIsACloseRequestOnly)
{
    SDL_Event e {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // Only the close request, which the editor may hold to ask first.
    EXPECT_EQ(Messages(), std::vector<uint32_t> { WMSG_CLOSE });
}

TEST_F(SdlWindowMessages, SigtermEndsTheSession)
{
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(Messages(), std::vector<uint32_t> { WMSG_ENDSESSION });
}

} // namespace
