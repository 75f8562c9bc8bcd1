// Tests of which SDL video driver the game accepts: never a windowless one a player did not ask for.
#include "platform/VideoDriver.h"

#include "ParamName.h"

#include <gtest/gtest.h>

namespace {

struct DriverCase {
    const char* name;
    const char* driver; // what SDL chose
    const char* requested; // SDL_VIDEODRIVER, null when unset
    bool scripted;
    bool accepted;
};

void PrintTo(const DriverCase& c, std::ostream* os)
{
    *os << c.name;
}

class VideoDriverChoice : public ::testing::TestWithParam<DriverCase> { };

TEST_P(VideoDriverChoice, WindowlessOnlyWhenAskedForOrScripted)
{
    const DriverCase& c = GetParam();
    EXPECT_EQ(AcceptVideoDriver(c.driver, c.requested, c.scripted), c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Table, VideoDriverChoice,
    ::testing::Values(DriverCase { "X11", "x11", nullptr, false, true },
        DriverCase { "Wayland", "wayland", nullptr, false, true },
        DriverCase { "KmsOnAConsole", "KMSDRM", nullptr, false, true },
        // No display: SDL fell back on its own.
        DriverCase { "OffscreenFallback", "offscreen", nullptr, false, false },
        DriverCase { "OffscreenWhileAskingForX11", "offscreen", "x11", false, false },
        DriverCase { "OffscreenAskedFor", "offscreen", "offscreen", false, true },
        DriverCase { "DummyAskedFor", "dummy", "dummy", false, true },
        DriverCase { "DummyAskedForInAnyCase", "dummy", "DUMMY", false, true },
        DriverCase { "DummyInAList", "dummy", "x11,dummy", false, true },
        DriverCase { "OffscreenNotInTheList", "offscreen", "x11,wayland", false, false },
        DriverCase { "AScriptedRunNeedsNoWindow", "offscreen", nullptr, true, true },
        DriverCase { "NoDriverAtAll", nullptr, nullptr, true, false }),
    [](const testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.name); });

} // namespace
