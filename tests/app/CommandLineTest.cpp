// The game's command line, run on the real executable: help, version, wrong options and their exit codes, the
// switches -f and -debug, the --opt=value forms, and a start without a display.
#include "ChildProcess.h"
#include "EndToEnd.h"

#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const char* const kTry = "Try 'zonderik --help' for more information.\n";

std::vector<std::string> Environment(const ScratchDir& home)
{
    return { "ZONDERIK_HOME=" + home.Path(), "PATH=/usr/bin:/bin", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
        "ZONDERIK_PLATFORM=sdl", kNoSystemLeaks };
}

Outcome RunGame(const std::vector<std::string>& args, const ScratchDir& home)
{
    std::vector<std::string> argv = { ZK_GAME_EXE };
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, Environment(home), home.Path());
}

struct Case {
    std::vector<std::string> args;
    int status;
    const char* out; // start of standard output ("" for none)
    const char* err; // first line of standard error ("" for none)
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << "zonderik";
    for (const std::string& a : c.args)
        *os << " " << a;
}

class GameCommandLineTable : public ::testing::TestWithParam<Case> { };

// None of these starts the game: the answer comes at once, and the user folder stays empty.
TEST_P(GameCommandLineTable, AnswersWithTheRightStreamAndStatus)
{
    const Case& c = GetParam();
    ScratchDir home;
    const Outcome run = RunGame(c.args, home);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out.substr(0, std::string(c.out).size()), c.out) << run.out;
    if (c.out[0] == '\0') {
        EXPECT_EQ(run.out, "");
    }
    if (c.err[0] == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), std::string(c.err) + "\n");
        // A short usage follows, and where to find the long one.
        EXPECT_NE(run.err.find("\nUsage: zonderik "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - std::string(kTry).size()), kTry);
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.Path())) << "the game started";
}

const char* const kUsage = "Usage: zonderik [OPTION]...\n";
const char* const kVersion = "zonderik " ZK_VERSION "\n";

INSTANTIATE_TEST_SUITE_P(Options, GameCommandLineTable,
    ::testing::Values(Case { { "--help" }, 0, kUsage, "" }, Case { { "-h" }, 0, kUsage, "" },
        Case { { "--help", "--bogus" }, 0, kUsage, "" }, Case { { "-f", "--help" }, 0, kUsage, "" },
        Case { { "--version" }, 0, kVersion, "" }, Case { { "-V" }, 0, kVersion, "" },
        Case { { "--bogus" }, 2, "", "zonderik: unrecognized option '--bogus'" },
        Case { { "--bogus", "--help" }, 2, "", "zonderik: unrecognized option '--bogus'" },
        Case { { "-x" }, 2, "", "zonderik: unrecognized option '-x'" },
        Case { { "/x" }, 2, "", "zonderik: unrecognized option '/x'" },
        Case { { "-F" }, 2, "", "zonderik: unrecognized option '-F'" },
        Case { { "--full" }, 2, "", "zonderik: unrecognized option '--full'" },
        Case { { "level01.dat" }, 2, "", "zonderik: unexpected argument 'level01.dat'" },
        Case { { "--", "-f" }, 2, "", "zonderik: unexpected argument '-f'" },
        Case { { "--help=yes" }, 2, "", "zonderik: option '--help' doesn't allow an argument" },
        Case { { "--fullscreen=1" }, 2, "", "zonderik: option '--fullscreen' doesn't allow an argument" },
        Case { { "--seed" }, 2, "", "zonderik: option '--seed' requires an argument" },
        Case { { "--quit-after", "5", "--script" }, 2, "", "zonderik: option '--script' requires an argument" },
        Case { { "--seed=abc" }, 2, "", "zonderik: --seed wants a number, not abc" },
        Case { { "--quit-after", "0" }, 2, "", "zonderik: --quit-after wants a step number above 0, not 0" },
        Case { { "--shot", "5" }, 2, "", "zonderik: --shot wants N:FILE.png, not 5" },
        Case { { "--script=/nonexistent/run.script" }, 2, "", "zonderik: cannot read script /nonexistent/run.script" }),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(GameCommandLine, HelpNamesEveryOptionAndTheUserFolder)
{
    ScratchDir home;
    const Outcome run = RunGame({ "--help" }, home);
    ASSERT_EQ(run.status, 0);
    for (const char* option : { "-f,", "--fullscreen", "/f", "-debug,", "--debug", "-h,", "--help", "-V,", "--version",
             "--script FILE", "--shot N:FILE.png", "--window-shot N:FILE.png", "--quit-after N", "--seed N", "--seed=7",
             "ZONDERIK_HOME", "XDG_DATA_HOME", "~/.local/share/zonderik" })
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(GameCommandLine, HelpThatCannotBeWrittenFails)
{
    std::string output;
    EXPECT_EQ(Shell("'" ZK_GAME_EXE "' --help > /dev/full", &output), 1) << output;
    EXPECT_EQ(Shell("'" ZK_GAME_EXE "' --version > /dev/full", &output), 1) << output;
}

// The window's size after two steps: the page's in a window, the desktop's in full screen.
struct WindowSize {
    uint32_t width = 0, height = 0;
};

WindowSize WindowAfterTwoSteps(const std::vector<std::string>& switches)
{
    ScratchDir home;
    std::vector<std::string> args = switches;
    for (const char* a : { "--window-shot", "2:window.png", "--quit-after", "3" })
        args.push_back(a);
    const Outcome run = RunGame(args, home);
    EXPECT_EQ(run.status, 0) << run.err;
    WindowSize size;
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(ReadPng(home / "window.png", pixels, size.width, size.height)) << run.err;
    return size;
}

TEST(GameCommandLine, FullScreenSwitchesInEveryForm)
{
    const WindowSize window = WindowAfterTwoSteps({});
    EXPECT_EQ(window.width, 640u);
    EXPECT_EQ(window.height, 480u);
    for (const char* option : { "-f", "/f", "--fullscreen" }) {
        const WindowSize full = WindowAfterTwoSteps({ option });
        EXPECT_FALSE(full.width == 640 && full.height == 480) << option << " left the game in a window";
        EXPECT_GT(full.width, 0u) << option;
    }
}

TEST(GameCommandLine, DebugSwitchPrintsTheFrameworksMessages)
{
    for (const char* option : { "-debug", "--debug" }) {
        ScratchDir home;
        const Outcome run = RunGame({ option, "--quit-after", "3" }, home);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_NE(run.err.find("Platform: window 640x480"), std::string::npos) << option << ": " << run.err;
    }
    ScratchDir home;
    const Outcome quiet = RunGame({ "--quit-after", "3" }, home);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err.find("Platform:"), std::string::npos) << quiet.err;
}

// "--name=value" and "--name value" drive the same run: the same picture after the same steps.
TEST(GameCommandLine, ValuesFollowAnEqualsSignOrComeNext)
{
    ScratchDir spaced, joined;
    const std::string script = "5 mouse move 90 375\n10 mouse click left\n";
    spaced.Write("run.script", script);
    joined.Write("run.script", script);
    const Outcome a
        = RunGame({ "--script", "run.script", "--seed", "7", "--shot", "30:shot.png", "--quit-after", "31" }, spaced);
    const Outcome b = RunGame({ "--script=run.script", "--seed=7", "--shot=30:shot.png", "--quit-after=31" }, joined);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    std::vector<uint8_t> first, second;
    uint32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(ReadPng(spaced / "shot.png", first, w1, h1));
    ASSERT_TRUE(ReadPng(joined / "shot.png", second, w2, h2));
    EXPECT_TRUE(first == second);
    // The script did something: the level selection is not the main menu.
    std::vector<uint8_t> menu;
    uint32_t wm = 0, hm = 0;
    ASSERT_TRUE(ReadPng(ZK_REFERENCE_DIR "/main-menu.png", menu, wm, hm));
    EXPECT_FALSE(first == menu);
}

TEST(GameCommandLine, WithoutADisplayItSaysSoAndFails)
{
    ScratchDir home;
    std::vector<std::string> env = Environment(home);
    env[2] = "SDL_VIDEODRIVER=no-such-driver";
    const Outcome run = RunProgram({ ZK_GAME_EXE, "--quit-after", "3" }, env, home.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("zonderik: cannot open the game's window"), std::string::npos) << run.err;
}

// Started from a terminal without any display, SDL would fall back to a driver that shows
// nothing and the game would run unseen until killed: it must stop at once instead. A scripted
// run needs no window and still plays.
TEST(GameCommandLine, WithNoDisplayAtAllItStopsInsteadOfRunningUnseen)
{
    ScratchDir home;
    // No DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER; a runtime folder without a Wayland socket.
    const std::vector<std::string> env = { "ZONDERIK_HOME=" + home.Path(), "XDG_RUNTIME_DIR=" + home.Path(),
        "PATH=/usr/bin:/bin", "SDL_AUDIODRIVER=dummy", kNoSystemLeaks };
    constexpr int kLimitSeconds = 5;
    const Outcome plain = RunProgram({ ZK_GAME_EXE }, env, home.Path(), false, kLimitSeconds);
    EXPECT_EQ(plain.status, 1) << "-1: still running after " << kLimitSeconds << " s\n" << plain.err;
    EXPECT_NE(plain.err.find("zonderik: cannot open the game's window (is a display available?)\n"), std::string::npos)
        << plain.err;
    const Outcome scripted = RunProgram({ ZK_GAME_EXE, "--quit-after", "3" }, env, home.Path(), false, kLimitSeconds);
    EXPECT_EQ(scripted.status, 0) << scripted.err;
}

} // namespace
