// Entry point of the game executable: the command line, the game object and the headless test driver.
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "base/Debug.h"
#include "game/Playfield.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "platform/TestDriver.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes a text to standard output; false when it could not be written (a closed pipe, a
// full disk), which --help and --version report by their exit status as GNU programs do.
bool PrintOut(const std::string& text)
{
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

int WrongUsage(const std::string& error)
{
    std::fprintf(stderr, "zonderik: %s\n%s", error.c_str(), ShortUsage().c_str());
    return 2;
}

} // namespace

// The options are in app/CommandLine.h; the test driver's ones (--script, --shot, --window-shot,
// --quit-after, --seed) run the game on injected input and the virtual clock.
int main(int argc, char** argv)
{
    const CommandLine options = ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (options.action) {
    case CommandLine::Action::Help:
        return PrintOut(HelpText()) ? 0 : 1;
    case CommandLine::Action::Version:
        return PrintOut(VersionText()) ? 0 : 1;
    case CommandLine::Action::Error:
        return WrongUsage(options.error);
    case CommandLine::Action::Play:
        break;
    }
    if (options.debug)
        DebugEnable(true);
    TestDriver& driver = GetTestDriver();
    driver.SetKeyResolver([](const std::string& name) { return GetInputSystem().KeyCodeOfName(name); });
    std::vector<std::string> driverArgs = options.driverArgs;
    if (std::string error; !driver.TakeArguments(driverArgs, &error))
        return WrongUsage(error);
    static CGameApp game;
    if (driver.Active()) {
        driver.Activate();
        game.SetTestDriver(&driver);
        if (driver.HasSeed())
            ThePlayfield().random.Seed(driver.Seed());
    }
    // The frame looks for its full-screen switch in the command line it is given.
    std::vector<std::string> frameArgs = { argc > 0 ? argv[0] : "zonderik" };
    if (options.fullScreen)
        frameArgs.push_back("-f");
    std::vector<char*> frameArgv;
    for (std::string& a : frameArgs)
        frameArgv.push_back(a.data());
    game.SetCommandLine(static_cast<int>(frameArgv.size()), frameArgv.data());
    game.SetReplayPath(options.replayPath);
    game.Run();
    if (!game.StartError().empty()) {
        PlatformQuit();
        return 1;
    }
    // The frame ends quietly when it cannot start; without a display that is all a player
    // launching the game from a terminal would otherwise see.
    if (!PlatformInitialised()) {
        std::fprintf(stderr, "zonderik: cannot open the game's window (is a display available?)\n");
        return 1;
    }
    PlatformQuit();
    return 0;
}
