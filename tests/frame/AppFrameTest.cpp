// Tests of the application frame on the headless backend: loop timing, limiter, FPS, frame keys, screenshots, images.
#include "FrameFixture.h"

#include "ParamName.h"
#include "ScratchDir.h"
#include "base/Debug.h"
#include "files/DataFileSystem.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "graphics/BitmapFont.h"
#include "graphics/GfxPage.h"
#include "graphics/Image.h"
#include "input/InputSystem.h"
#include "platform/NullBackend.h"
#include "platform/Platform.h"
#include "platform/TestDriver.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace {

struct StepCase {
    double lastStep;
    uint32_t now;
    int maxUpdates;
    int steps;
};

void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << "last step " << c.lastStep << " ms, now " << c.now << " ms, maxupdates " << c.maxUpdates << " -> " << c.steps
        << " steps";
}

class StepTest : public FrameTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(StepTest, StepsPerPass)
{
    Start();
    const StepCase c = GetParam();
    app->EngineVariables.SetInt("maxupdates", c.maxUpdates);
    app->SetLastStep(c.lastStep);
    clock.ms = c.now;
    app->IdlePass();
    EXPECT_EQ(app->steps, c.steps);
}

// Step 20 ms. The test is strictly "greater": a gap of exactly one step runs none, and a
// gap of 100 ms runs 4 (the fifth would start at a gap of exactly 20).
INSTANTIATE_TEST_SUITE_P(Table, StepTest,
    ::testing::Values(StepCase { 1000, 1020, 20, 0 }, StepCase { 1000, 1021, 20, 1 }, StepCase { 1000, 1100, 20, 4 },
        StepCase { 999.5, 1100, 20, 5 }, StepCase { 1000, 2000, 20, 20 }, StepCase { 1000, 1100, 2, 2 },
        StepCase { 1000, 1100, -1, 4 }),
    [](const testing::TestParamInfo<StepCase>& info) {
        std::ostringstream gap;
        gap << info.param.now - info.param.lastStep;
        return "Gap" + testname::Words(gap.str()) + "ms_Max" + testname::Number(info.param.maxUpdates);
    });

TEST_F(FrameTest, BacklogBeyondMaxUpdatesIsDropped)
{
    Start();
    app->SetLastStep(1000);
    clock.ms = 2000;
    app->IdlePass();
    EXPECT_EQ(app->steps, 20);
    EXPECT_DOUBLE_EQ(app->LastStep(), 2000.0);
    clock.ms = 2020;
    app->IdlePass();
    EXPECT_EQ(app->steps, 20); // the clock was reset to now: 20 ms later is not yet a step
}

TEST_F(FrameTest, LimiterSleepsTheRestOfTheFrameAndRendersNothing)
{
    Start();
    app->SetLockedFps(80);
    app->SetLastFrame(0.0f);
    clock.seconds = 0.005f;
    clock.ms = 0;
    app->SetLastStep(0);
    app->IdlePass();
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], 7u); // 1000 / 80 as an integer is 12; 12 - 5
    EXPECT_EQ(app->renders, 0);
    clock.seconds = 0.0126f;
    app->IdlePass();
    EXPECT_EQ(app->renders, 1);
    ASSERT_EQ(app->frameTimes.size(), 1u);
    EXPECT_NEAR(app->frameTimes[0], 0.0126f, 1e-4f);
}

TEST_F(FrameTest, LockAtZeroFramesPerSecondRendersUnlimited)
{
    Start();
    app->SetLockedFps(5);
    app->EngineVariables.SetInt("lockedfps", 0);
    app->SetLastFrame(clock.seconds);
    app->IdlePass();
    EXPECT_EQ(app->renders, 1);
    EXPECT_TRUE(clock.sleeps.empty());
}

// Frame slots 13 ms apart (just over the 80 per second lock) for the given span, update steps included, platform
// events dispatched.
void RunFrames(TestApp& app, FakeClock& clock, float seconds)
{
    const float end = clock.seconds + seconds;
    while (clock.seconds < end) {
        clock.seconds += 0.013f;
        clock.ms = static_cast<uint32_t>(clock.seconds * 1000.0f);
        app.IdlePass();
        Pump();
    }
}

TEST_F(FrameTest, AStillPageIsRenderedRarelyAndNotPresentedAgainYetAChangeShows)
{
    Start();
    app->SetLockedFps(80);
    RunFrames(*app, clock, 1.0f);
    EXPECT_GE(app->renders, 75); // the first second after the start renders every slot (76)
    const int firstSecond = app->renders;
    const int presents = PlatformNullPresentCount();
    RunFrames(*app, clock, 3.0f);
    // Still: one render per refresh, none presented.
    const int still = app->renders - firstSecond;
    EXPECT_GE(still, 3.0f / CKelvane2d::kQuietRefreshSeconds - 3);
    EXPECT_LE(still, 3.0f / CKelvane2d::kQuietRefreshSeconds + 3);
    EXPECT_EQ(app->FramesPresented(), 1u);
    EXPECT_EQ(PlatformNullPresentCount(), presents);
    EXPECT_GE(app->steps, 190); // the update steps go on all the same

    // A change nothing announced shows at the next refresh.
    app->colour = 0x00FF00;
    RunFrames(*app, clock, CKelvane2d::kQuietRefreshSeconds + 0.02f);
    EXPECT_EQ(app->FramesPresented(), 2u);
    EXPECT_EQ(PlatformNullPresentCount(), presents + 1);
    int32_t w = 0, h = 0;
    const std::vector<uint32_t>& shown = PlatformNullLastFrame(&w, &h);
    ASSERT_EQ(w, 640);
    EXPECT_EQ(shown[0] & 0xFFFFFF, 0x00FF00u);

    // After the change every slot renders again, for a second.
    const int before = app->renders;
    RunFrames(*app, clock, 0.5f);
    EXPECT_GE(app->renders - before, 37);
}

TEST_F(FrameTest, InputWakesRenderingAtTheNextSlot)
{
    Start();
    app->SetLockedFps(80);
    RunFrames(*app, clock, 2.0f);
    for (const bool eventless : { false, true }) {
        // Quiet: the slot right after the refresh renders nothing.
        RunFrames(*app, clock, 0.02f);
        const int before = app->renders;
        if (eventless) {
            PlatformJoystick pad;
            pad.buttons[0] = 1;
            PlatformInjectJoystick(0, &pad); // a controller brings no platform event
        } else {
            Key(KEY_SPACE, true);
            Key(KEY_SPACE, false);
        }
        RunFrames(*app, clock, 0.013f);
        EXPECT_EQ(app->renders, before + 1) << (eventless ? "controller" : "key");
        RunFrames(*app, clock, 0.5f);
        EXPECT_GE(app->renders, before + 37) << (eventless ? "controller" : "key");
        RunFrames(*app, clock, 1.0f);
    }
}

TEST_F(FrameTest, FpsChangesOnlyWhenASecondIsCrossed)
{
    Start();
    for (int frame = 1; frame <= 4; ++frame) {
        clock.seconds += 0.3f;
        app->IdlePass();
        if (frame < 4) {
            EXPECT_EQ(app->FramesPerSecond(), 0.0f) << frame;
        }
    }
    EXPECT_EQ(app->FramesPerSecond(), 4.0f); // the frame that crossed the second counts
}

TEST_F(FrameTest, F11OpensAndClosesTheConsoleWhilePaused)
{
    Start();
    clock.ms = 100;
    Key(KEY_F11, true);
    app->IdlePass(); // the steps poll the key
    app->IdlePass(); // the next pass sees it newly pressed
    EXPECT_TRUE(app->ConsoleOpen());
    EXPECT_TRUE(app->Paused());
    const int steps = app->steps;
    Key(KEY_F11, false);
    clock.ms = 200;
    app->IdlePass();
    EXPECT_EQ(app->steps, steps); // no update steps while the console is open
    Key(KEY_F11, true);
    app->IdlePass();
    EXPECT_FALSE(app->ConsoleOpen());
    EXPECT_FALSE(app->Paused());
    Key(KEY_F11, false);
    clock.ms = 300;
    app->IdlePass();
    EXPECT_GT(app->steps, steps);
}

TEST_F(FrameTest, AltEnterTogglesFullScreenAndAnnouncesTheNewPage)
{
    struct Listener : MessageListener {
        std::vector<int32_t> depths;
        bool HandleMessage(Message* m) override
        {
            const auto* e = dynamic_cast<FrameEvent*>(m);
            if (e && e->type == FrameEvent::DisplayModeChanged)
                depths.push_back(e->p1);
            return false;
        }
    } listener;
    // Stands for the GUI: whoever listens to the input system must not see the Enter.
    struct Recorder : MessageListener {
        int enterDowns = 0;
        bool HandleMessage(Message* m) override
        {
            const auto* r = dynamic_cast<InputRecord*>(m);
            enterDowns += r && r->type == IR_KEY_DOWN && r->value1 == KEY_ENTER ? 1 : 0;
            return false;
        }
    } recorder;
    Start();
    GetInputSystem().AddListener(&recorder);
    app->Listeners().AddListener(&listener);
    clock.ms = 100;
    Key(KEY_LALT, true);
    Key(KEY_ENTER, true);
    app->IdlePass();
    app->IdlePass();
    EXPECT_TRUE(app->IsFullscreen());
    EXPECT_FALSE(GetInputSystem().IsDown(KEY_ENTER));
    EXPECT_TRUE(PlatformIsFullscreen());
    ASSERT_EQ(listener.depths.size(), 1u);
    EXPECT_EQ(listener.depths[0], 15);
    Key(KEY_ENTER, false);
    clock.ms = 200;
    app->IdlePass();
    Key(KEY_ENTER, true);
    clock.ms = 300;
    app->IdlePass();
    app->IdlePass();
    EXPECT_FALSE(app->IsFullscreen());
    EXPECT_FALSE(PlatformIsFullscreen());
    ASSERT_NE(app->GetPage(), nullptr);
    EXPECT_EQ(app->GetPage()->Width(), 640);
    EXPECT_EQ(recorder.enterDowns, 0);
    // Enter alone is an ordinary key again.
    Key(KEY_ENTER, false);
    Key(KEY_LALT, false);
    clock.ms = 400;
    app->IdlePass();
    Key(KEY_ENTER, true);
    clock.ms = 500;
    app->IdlePass();
    app->IdlePass();
    EXPECT_EQ(recorder.enterDowns, 1);
    EXPECT_FALSE(app->IsFullscreen());
    GetInputSystem().RemoveListener(&recorder);
    app->Listeners().RemoveListener(&listener);
}

// The PNGs in the user folder's screenshots folder, by name.
std::vector<std::string> Screenshots(const ScratchDir& scratch)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(scratch / "screenshots", error), end; !error && it != end;
         it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Decodes a PNG whole; false when it is not a valid picture of 640 x 480.
bool ValidPagePng(const std::string& path, uint8_t* firstRed = nullptr)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return false;
    if (firstRed)
        *firstRed = pixels[0];
    return image.width == 640 && image.height == 480;
}

TEST_F(FrameTest, F3SavesTheScreenshotAsImageAndADatedPng)
{
    Start();
    clock.ms = 100;
    Key(KEY_F3, true);
    app->IdlePass();
    app->IdlePass(); // marks the shot pending and takes it with this pass's render
    EXPECT_FALSE(app->ScreenshotPending());
    EXPECT_TRUE(scratch.Exists("shot.igf"));
    FileStream stream(scratch / "shot.igf", SM_READ);
    CImage shot;
    ASSERT_TRUE(shot.Load(stream));
    EXPECT_EQ(shot.Width(), 640);
    EXPECT_EQ(shot.Format(), 15);
    EXPECT_EQ(shot.GetPixel(0, 0), 0x7C00u); // the red square Render drew
    const std::vector<std::string> pngs = Screenshots(scratch);
    ASSERT_EQ(pngs.size(), 1u);
    // zonderik-YYYY-MM-DD_HH-MM-SS.png
    EXPECT_EQ(pngs[0].size(), std::string("zonderik-2026-12-16_14-03-22.png").size()) << pngs[0];
    EXPECT_EQ(pngs[0].substr(0, 9), "zonderik-");
    uint8_t red = 0;
    EXPECT_TRUE(ValidPagePng(scratch / ("screenshots/" + pngs[0]), &red));
    EXPECT_GE(red, 0xF0);
    // The console says where it went, and the application hears it was saved.
    ASSERT_FALSE(app->Lines().empty());
    EXPECT_EQ(app->Lines().back(), "Screenshot saved as " + scratch / ("screenshots/" + pngs[0]));
    EXPECT_EQ(app->screenshots, (std::vector<std::pair<bool, std::string>> { { true, "" } }));
}

TEST_F(FrameTest, AScreenshotThatCannotBeSavedIsToldWithTheReasonEveryTime)
{
    scratch.Write("screenshots", "a file where the folder belongs");
    Start();
    for (int press = 0; press < 2; ++press) {
        EXPECT_FALSE(app->SaveScreenshot(scratch / "shot.igf"));
        ASSERT_EQ(app->screenshots.size(), static_cast<size_t>(press + 1));
        EXPECT_FALSE(app->screenshots.back().first);
        EXPECT_EQ(app->screenshots.back().second, "Not a directory");
    }
    EXPECT_EQ(app->Lines().back(), "Screenshot not saved: Not a directory");
}

TEST(ScreenshotName, DateAndTimeWithLeadingZeros)
{
    std::tm when {};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 5;
    when.tm_hour = 4;
    when.tm_min = 3;
    when.tm_sec = 9;
    EXPECT_EQ(CKelvane2d::ScreenshotStem(when), "zonderik-2026-01-05_04-03-09");
}

// Two presses within one second give two pictures, and an earlier picture of that second is
// never replaced: the names of this second and the next are taken before the presses.
TEST_F(FrameTest, TwoShotsInOneSecondKeepEveryPicture)
{
    Start();
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> earlier;
    for (std::time_t t = now; t <= now + 1; ++t) {
        std::tm local {};
        localtime_r(&t, &local);
        earlier.push_back(CKelvane2d::ScreenshotStem(local) + ".png");
        scratch.Write("screenshots/" + earlier.back(), "an earlier picture");
    }
    // Each pass is a frame's time later, so the limiter lets every one of them render.
    uint32_t frame = 0;
    auto pass = [&] {
        ++frame;
        clock.ms = 100 * frame;
        clock.seconds = 0.1f * static_cast<float>(frame);
        app->IdlePass();
    };
    for (int press = 0; press < 2; ++press) {
        Key(KEY_F3, true);
        pass(); // the poll sees the key
        pass(); // the frame takes it and shoots
        Key(KEY_F3, false);
        pass();
    }
    const std::vector<std::string> pngs = Screenshots(scratch);
    ASSERT_EQ(pngs.size(), 4u);
    size_t fresh = 0;
    for (const std::string& name : pngs) {
        if (std::find(earlier.begin(), earlier.end(), name) != earlier.end()) {
            EXPECT_EQ(scratch.Read("screenshots/" + name), "an earlier picture") << name;
            continue;
        }
        // "-2" after the earlier picture of its second, "-3" after the first press's own.
        EXPECT_TRUE(name.find("-2.png") != std::string::npos || name.find("-3.png") != std::string::npos) << name;
        EXPECT_TRUE(ValidPagePng(scratch / ("screenshots/" + name))) << name;
        ++fresh;
    }
    EXPECT_EQ(fresh, 2u);
}

TEST_F(FrameTest, QuitEndsRunThroughTheClosePath)
{
    TestDriver driver;
    std::vector<std::string> args = { "--quit-after", "3" };
    std::string error;
    ASSERT_TRUE(driver.TakeArguments(args, &error)) << error;
    app->SetTestDriver(&driver);
    app->SetClock(FrameClock::System());
    PlatformUseVirtualClock(true, 0);
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(app->steps, 3);
    EXPECT_GE(app->exits, 1);
    EXPECT_FALSE(PlatformWindowExists());
}

TEST_F(FrameTest, ConsoleFontHasGlyphsWithBlackKey)
{
    Start();
    const CBitmapFont* font = app->ConsoleFont();
    ASSERT_NE(font, nullptr);
    const CImage* a = font->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Key(), 0u);
    EXPECT_EQ(a->Height(), 14);
    EXPECT_GT(a->Width(), 4);
    // Monospaced at the face's own advance: narrow and wide letters take the same cell, with
    // no gap added, so console columns line up.
    EXPECT_TRUE(font->IsFixedPitch());
    EXPECT_EQ(font->GetSpacing(), 0);
    EXPECT_EQ(font->TextWidth("iiii"), font->TextWidth("WWWW"));
    EXPECT_EQ(font->TextWidth("iiii"), 4 * a->Width());
    EXPECT_LE(a->Width(), 9); // a normal advance, not a widened one
    bool white = false;
    for (uint32_t y = 0; y < a->Height(); ++y)
        for (uint32_t x = 0; x < a->Width(); ++x)
            white |= a->GetPixel(x, y) == 0x7FFF;
    EXPECT_TRUE(white);
    EXPECT_NE(font->GetGlyph(0xE4), nullptr); // a-umlaut
}

TEST(CommandLine, SplitsLikeTheDesktop)
{
    EXPECT_EQ(CAppFrame::SplitCommandLine("game.exe  -f"), (std::vector<std::string> { "game.exe", "-f" }));
    EXPECT_EQ(CAppFrame::SplitCommandLine("game \"\" /f"), (std::vector<std::string> { "game", "", "/f" }));
    EXPECT_EQ(CAppFrame::SplitCommandLine("\"C:\\my game\\z.exe\" x"),
        (std::vector<std::string> { "C:\\my game\\z.exe", "x" }));
    EXPECT_EQ(CAppFrame::SplitCommandLine("a \"open"), (std::vector<std::string> { "a", "open" }));
}

TEST_F(FrameTest, SwitchFStartsInFullScreenButCapitalFDoesNot)
{
    app->SetCommandLine("zonderik -F");
    Start();
    EXPECT_FALSE(app->IsFullscreen());
    app->Shutdown();
    app.reset();
    Pump();
    app = std::make_unique<TestApp>();
    app->SetClock(clock.Clock());
    app->SetCommandLine("zonderik /f");
    Start();
    EXPECT_TRUE(app->IsFullscreen());
    EXPECT_EQ(app->GetPage()->Depth(), 15);
}

TEST_F(FrameTest, OwnEventListenerStopsAtTheFirstHandledEvent)
{
    app->consumeEvents = true;
    OwnEventListener listener(*app);
    FrameEvent a, b;
    a.type = 1;
    b.type = 2;
    listener.Receive(&a);
    listener.Receive(&b);
    listener.Tick();
    ASSERT_EQ(app->events.size(), 1u);
    EXPECT_EQ(listener.Pending(), 1u);
    listener.Tick();
    EXPECT_EQ(app->events.size(), 2u);
    EXPECT_EQ(app->events[1].type, 2u);
}

TEST_F(FrameTest, ImagesLoadOnceThroughTheFileSystem)
{
    CImage picture(3, 2, 15, 0, 0);
    std::filesystem::create_directories(scratch / "gfx");
    ASSERT_EQ(picture.Save(scratch / "gfx/pic.igf"), 1);
    DataFileSystem::Instance().ClearFolders();
    DataFileSystem::Instance().AddFolder(scratch.Path());
    CImage* first = app->LoadImage("gfx\\PIC.igf");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app->LoadImage("gfx\\PIC.igf"), first);
    EXPECT_EQ(app->ImageCount(), 1u);
    DebugCapture capture;
    EXPECT_EQ(app->LoadImage("gfx\\none.igf"), nullptr);
    EXPECT_TRUE(capture.Contains("CKelvane2d::LoadImage  Failed to load Image gfx\\none.igf\n"));
    EXPECT_EQ(app->ImageCount(), 1u);
    app->ExecuteLine("images");
    EXPECT_EQ(app->Lines().back(), "1 images loaded");
    EXPECT_NE(app->Lines()[app->Lines().size() - 2].find("gfx\\PIC.igf = "), std::string::npos);
    EXPECT_NE(app->Lines()[app->Lines().size() - 2].find("(3x2x15)"), std::string::npos);
    app->FreeImage("gfx\\PIC.igf");
    EXPECT_EQ(app->ImageCount(), 0u);
    DataFileSystem::Instance().ClearFolders();
}

} // namespace
