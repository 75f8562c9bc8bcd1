// Tests of the headless test driver: options, script parsing, events by step and shots.
#include "platform/TestDriver.h"

#include "ParamName.h"
#include "ScratchDir.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

TEST(TestDriver, ParsesEveryCommand)
{
    TestDriver driver;
    // Key names in a script go through this resolver; here only "Left" resolves, to 203, which
    // e[2] checks.
    driver.SetKeyResolver([](const std::string& name) { return name == "Left" ? 203 : 0; });
    std::string error;
    // The comment and blank lines make no events, and the CRLF ending on the third line is
    // accepted like a bare newline.
    ASSERT_TRUE(driver.ParseScript("# a comment\n"
                                   "\n"
                                   "5 key press Left\r\n"
                                   "3 key down 57\n"
                                   "4 text \"\xC3\xA4 b\"\n"
                                   "6 mouse move 10 -2\n"
                                   "6 mouse click right\n"
                                   "7 wheel -2\n"
                                   "9 quit\n",
        &error))
        << error;
    const std::vector<ScriptEvent>& e = driver.Events();
    // Seven commands make nine events, because the key press and the mouse click each add a
    // release one step after their own. Sorted, they run: 3 key down, 4 text, 5 key down, 6 key
    // up, 6 move, 6 mouse down, 7 mouse up, 7 wheel, 9 quit. The release made by the step-5 press
    // comes before the step-6 mouse lines.
    ASSERT_EQ(e.size(), 9u);
    EXPECT_EQ(e[0].step, 3u); // sorted by step, file order kept within a step
    EXPECT_EQ(e[0].a, 57);
    // The quotes are removed and the quoted bytes are converted, so the stored text differs from
    // the bytes written in the script.
    EXPECT_EQ(e[1].text, "\xE4 b");
    EXPECT_EQ(e[2].kind, ScriptEvent::KeyDown);
    EXPECT_EQ(e[2].a, 203);
    EXPECT_EQ(e[3].kind, ScriptEvent::KeyUp);
    EXPECT_EQ(e[3].step, 6u);
    EXPECT_EQ(e[4].kind, ScriptEvent::MouseMove);
    // b holds the Y of a mouse move, and -2 shows that moves are signed.
    EXPECT_EQ(e[4].b, -2);
    EXPECT_EQ(e[5].kind, ScriptEvent::MouseDown);
    EXPECT_EQ(e[6].kind, ScriptEvent::MouseUp);
    EXPECT_EQ(e[6].step, 7u);
    EXPECT_EQ(e[7].kind, ScriptEvent::Wheel);
    EXPECT_EQ(e[8].kind, ScriptEvent::Quit);
}

struct BadScript {
    const char* line;
    const char* reason; // the error after "script line 2: "
};

// gtest uses this overload to print the bad script line, rather than the struct's raw bytes, when
// a case fails.
void PrintTo(const BadScript& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class BadScriptTest : public ::testing::TestWithParam<BadScript> { };

TEST_P(BadScriptTest, NamesTheLine)
{
    TestDriver driver;
    std::string error;
    EXPECT_FALSE(driver.ParseScript(std::string("1 key down 1\n") + GetParam().line, &error));
    EXPECT_NE(error.find("script line 2"), std::string::npos) << error;
    // Scripts are written by hand: the reason names what the verb wanted.
    EXPECT_EQ(error, std::string("script line 2: ") + GetParam().reason);
    // A refused script leaves the driver without events.
    EXPECT_TRUE(driver.Events().empty());
}

// A step of 0, a letter and an 11-digit step all get the same message. Key 256 is refused like an
// unknown name. Wheel 1001 is refused although wheel 3 passes in the verb table. Controllers run
// 0..15 and pad buttons 1..32.
INSTANTIATE_TEST_SUITE_P(Table, BadScriptTest,
    ::testing::Values(BadScript { "0 key down 1", "a step number above 0 comes first" },
        BadScript { "x key down 1", "a step number above 0 comes first" },
        BadScript { "3 jump", "unknown command jump" }, BadScript { "3 key down Nowhere", "unknown key Nowhere" },
        BadScript { "3 key down 256", "unknown key 256" }, BadScript { "3 key hold 1", "key wants down, up or press" },
        BadScript { "3 text unquoted", "text wants a quoted text" },
        BadScript { "3 mouse down thumb", "unknown mouse button thumb" },
        BadScript { "3 mouse drag left", "mouse wants move, down, up or click" },
        BadScript { "3 mouse move 1", "mouse move wants X Y" },
        BadScript { "3 wheel many", "wheel wants a number of notches" },
        BadScript { "3 wheel 1001", "wheel wants a number of notches" },
        BadScript { "99999999999 quit", "a step number above 0 comes first" },
        BadScript { "3 pad 16 button 1 press", "pad wants a controller number 0..15" },
        BadScript { "3 pad 0 button 33 down", "pad button wants a button number 1..32" },
        BadScript { "3 pad 0 button 0 down", "pad button wants a button number 1..32" },
        BadScript { "3 pad 0 button 1 hold", "pad button wants down, up or press" },
        BadScript { "3 pad 0 stick sideways", "pad stick wants left, right, up, down or centre" },
        BadScript { "3 pad 0 wiggle", "pad wants button or stick" }),
    [](const testing::TestParamInfo<BadScript>& info) { return testname::Words(info.param.line); });

// Each verb's forms and the events they make: a press or click adds its release one step later.
struct WantedEvent {
    uint32_t step = 0;
    ScriptEvent::Kind kind = ScriptEvent::Quit;
    // a, b and c mean different things per kind. For keys and mouse buttons, a is the code. For
    // pad buttons they are controller, button, and 1 for down or 0 for up. For pad sticks they are
    // controller, x and y.
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

struct VerbCase {
    const char* line;
    std::vector<WantedEvent> events;
};

void PrintTo(const VerbCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class ScriptVerbTest : public ::testing::TestWithParam<VerbCase> { };

TEST_P(ScriptVerbTest, MakesItsEvents)
{
    TestDriver driver;
    std::string error;
    ASSERT_TRUE(driver.ParseScript(GetParam().line, &error)) << error;
    const std::vector<ScriptEvent>& got = driver.Events();
    const std::vector<WantedEvent>& want = GetParam().events;
    ASSERT_EQ(got.size(), want.size());
    // SCOPED_TRACE tags any failure below with the event's index.
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].step, want[i].step);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].a, want[i].a);
        EXPECT_EQ(got[i].b, want[i].b);
        EXPECT_EQ(got[i].c, want[i].c);
    }
}

using E = ScriptEvent;
// A press makes 1 at its step and 0 one step later. Stick directions use 0 and 0xFFFF for the two
// ends of an axis and 0x8000 for its centre. Mouse left is 0 and middle is 2.
INSTANTIATE_TEST_SUITE_P(Table, ScriptVerbTest,
    ::testing::Values(VerbCase { "4 key up 30", { { 4, E::KeyUp, 30 } } },
        VerbCase { "4 key press 30", { { 4, E::KeyDown, 30 }, { 5, E::KeyUp, 30 } } },
        VerbCase { "4 mouse down middle", { { 4, E::MouseDown, 2 } } },
        VerbCase { "4 mouse up left", { { 4, E::MouseUp, 0 } } },
        VerbCase { "4 mouse click left", { { 4, E::MouseDown, 0 }, { 5, E::MouseUp, 0 } } },
        VerbCase { "4 wheel 3", { { 4, E::Wheel, 3 } } },
        VerbCase { "4 pad 15 button 32 down", { { 4, E::PadButton, 15, 32, 1 } } },
        VerbCase { "4 pad 0 button 1 up", { { 4, E::PadButton, 0, 1, 0 } } },
        VerbCase { "4 pad 2 button 5 press", { { 4, E::PadButton, 2, 5, 1 }, { 5, E::PadButton, 2, 5, 0 } } },
        VerbCase { "4 pad 0 stick left", { { 4, E::PadStick, 0, 0, 0x8000 } } },
        VerbCase { "4 pad 0 stick right", { { 4, E::PadStick, 0, 0xFFFF, 0x8000 } } },
        VerbCase { "4 pad 0 stick up", { { 4, E::PadStick, 0, 0x8000, 0 } } },
        VerbCase { "4 pad 0 stick down", { { 4, E::PadStick, 0, 0x8000, 0xFFFF } } },
        VerbCase { "4 pad 0 stick centre", { { 4, E::PadStick, 0, 0x8000, 0x8000 } } }),
    [](const testing::TestParamInfo<VerbCase>& info) { return testname::Words(info.param.line); });

// A controller's button pressed and released by the script, and its stick pushed and let go,
// read through the platform as a plugged-in controller.
TEST(TestDriver, PadCommandsPlugInAControllerAndDriveItsButtonsAndStick)
{
    TestDriver driver;
    std::string error;
    ASSERT_TRUE(driver.ParseScript("2 pad 1 button 3 press\n4 pad 1 stick left\n5 pad 1 stick centre\n", &error))
        << error;
    driver.Activate();
    PlatformJoystick state;
    // Controller 1 does not exist until step 2, when its first command runs.
    EXPECT_FALSE(PlatformReadJoystick(1, &state)); // not plugged in before its first command
    driver.BeforeStep(2);
    ASSERT_TRUE(PlatformReadJoystick(1, &state));
    // Script button 3 is index 2, because script buttons count from 1 and the buttons array counts
    // from 0.
    EXPECT_NE(state.buttons[2], 0);
    driver.BeforeStep(3);
    ASSERT_TRUE(PlatformReadJoystick(1, &state));
    // The press's release lands at step 3.
    EXPECT_EQ(state.buttons[2], 0);
    driver.BeforeStep(4);
    ASSERT_TRUE(PlatformReadJoystick(1, &state));
    // Stick left sets x to 0 and leaves y at the centre value.
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 0x8000);
    driver.BeforeStep(5);
    ASSERT_TRUE(PlatformReadJoystick(1, &state));
    EXPECT_EQ(state.x, 0x8000);
    // The platform's injection and clock settings are process-wide, so they are put back before
    // the next test runs.
    PlatformResetInjection();
    PlatformSetInjection(false);
    PlatformUseVirtualClock(false, 0);
}

TEST(TestDriver, OptionsAreTakenOutOfTheArguments)
{
    ScratchDir dir;
    dir.Write("run.script", "2 key press 1\n");
    TestDriver driver;
    // "-f" is not a driver option and stays in args. Each driver option is removed together with
    // its value.
    std::vector<std::string> args = { "zonderik", "--script", dir / "run.script", "-f", "--shot",
        "5:" + (dir / "a.png"), "--quit-after", "9", "--seed", "42" };
    std::string error;
    ASSERT_TRUE(driver.TakeArguments(args, &error)) << error;
    EXPECT_EQ(args, (std::vector<std::string> { "zonderik", "-f" }));
    EXPECT_TRUE(driver.Active());
    EXPECT_EQ(driver.QuitAfter(), 9u);
    EXPECT_TRUE(driver.HasSeed());
    EXPECT_EQ(driver.Seed(), 42u);
    // The script's one press line gives a key down at step 2 and a key up at step 3.
    EXPECT_EQ(driver.Events().size(), 2u);
}

class BadOptionTest : public ::testing::TestWithParam<std::vector<std::string>> { };

TEST_P(BadOptionTest, IsRefused)
{
    TestDriver driver;
    std::vector<std::string> args = GetParam();
    std::string error;
    // Each case has a malformed value, a missing value or a script file that cannot be read.
    EXPECT_FALSE(driver.TakeArguments(args, &error));
    EXPECT_FALSE(error.empty());
}

// --shot wants STEP:PATH with a numeric step and a non-empty path. --quit-after refuses 0 and
// --seed refuses a negative number.
INSTANTIATE_TEST_SUITE_P(Table, BadOptionTest,
    ::testing::Values(std::vector<std::string> { "--shot", "5" }, std::vector<std::string> { "--shot", "x:a.png" },
        std::vector<std::string> { "--shot", "5:" }, std::vector<std::string> { "--quit-after", "0" },
        std::vector<std::string> { "--seed", "-1" }, std::vector<std::string> { "--script", "/nonexistent/run.script" },
        std::vector<std::string> { "--quit-after" }),
    [](const testing::TestParamInfo<std::vector<std::string>>& info) {
        // Option names by their words, values with every character spelled ("5" and "5:" differ).
        std::string name;
        // Example: { "--shot", "5:" } becomes Words("shot") + "_" + Spelled("5:").
        for (const std::string& arg : info.param)
            name += (name.empty() ? "" : "_")
                + (arg.rfind("--", 0) == 0 ? testname::Words(arg.substr(2)) : testname::Spelled(arg));
        return name;
    });

TEST(TestDriver, EventsReachTheInjectedDevicesAtTheirStep)
{
    // Platform state is process-wide, so the null backend is selected and injection reset to give
    // this test a known start.
    PlatformSelect("null");
    PlatformInit();
    PlatformResetInjection();
    TestDriver driver;
    std::string error;
    ASSERT_TRUE(driver.ParseScript("2 key press 30\n2 text \"x\"\n3 quit\n", &error));
    // Drains any events left over, so the lists below hold only what the script injects.
    while (PlatformNextEvent()) { }
    uint8_t keys[256];
    driver.BeforeStep(1);
    PlatformReadKeyboard(keys);
    // Step 1 has no command, so key 30 is still up.
    EXPECT_EQ(keys[30], 0);
    driver.BeforeStep(2);
    PlatformReadKeyboard(keys);
    // 0x80 marks a held key in the keyboard state.
    EXPECT_EQ(keys[30], 0x80);
    std::vector<std::string> events;
    while (const std::optional<PlatformEvent> next = PlatformNextEvent())
        events.emplace_back(PlatformEventName(*next));
    // Both step-2 commands reach the queue in script order.
    EXPECT_EQ(events, (std::vector<std::string> { "KeyDown", "Text" }));
    driver.BeforeStep(3);
    PlatformReadKeyboard(keys);
    EXPECT_EQ(keys[30], 0);
    events.clear();
    while (const std::optional<PlatformEvent> next = PlatformNextEvent())
        events.emplace_back(PlatformEventName(*next));
    // Step 3 brings the release made by the press, then the quit as a close request.
    EXPECT_EQ(events, (std::vector<std::string> { "KeyUp", "CloseRequested" }));
}

TEST(TestDriver, ShotIsDueAfterItsStepAndTakenOnce)
{
    ScratchDir dir;
    TestDriver driver;
    std::vector<std::string> args = { "--shot", "2:" + (dir / "two.png"), "--quit-after", "4" };
    std::string error;
    ASSERT_TRUE(driver.TakeArguments(args, &error));
    // AfterStep returns true only once the --quit-after step, here 4, is reached.
    EXPECT_FALSE(driver.AfterStep(1));
    // An empty string means that no shot is due.
    EXPECT_EQ(driver.DueShot(), "");
    EXPECT_FALSE(driver.AfterStep(2));
    EXPECT_EQ(driver.DueShot(), dir / "two.png");
    const uint16_t px[2] = { 0x7C00, 0 };
    PagePixels page;
    page.bits = reinterpret_cast<const uint8_t*>(px);
    page.width = 2;
    page.height = 1;
    // Two 15-bit pixels of two bytes each make a 4-byte row.
    page.pitch = 4;
    page.depth = 15;
    EXPECT_TRUE(driver.TakeShot(page));
    EXPECT_TRUE(dir.Exists("two.png"));
    // Taking the shot clears it, so it is not taken again at later steps.
    EXPECT_EQ(driver.DueShot(), "");
    EXPECT_TRUE(driver.AfterStep(4));
}

} // namespace
