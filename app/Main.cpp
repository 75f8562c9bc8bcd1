// Entry point of the game executable: the game object, the command line and the headless test driver.
#include "base/Debug.h"
#include "app/GameApp.h"
#include "game/Playfield.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "platform/TestDriver.h"

#include <cstdio>
#include <string>
#include <vector>

// Options besides the game's own switch -f:
//   -debug                   debug output on
//   --script FILE            scripted input by update step (platform/TestDriver.h)
//   --shot N:FILE.png        a picture of the page after update step N (repeatable)
//   --quit-after N           end after update step N
//   --seed N                 fixed seed of the sparkles' random numbers
// Any of the last four runs on injected input and the virtual clock.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    for (const std::string& a : args)
        if (a == "-debug")
            DebugEnable(true);
    TestDriver& driver = GetTestDriver();
    driver.SetKeyResolver([](const std::string& name) { return GetInputSystem().KeyCodeOfName(name); });
    std::string error;
    if (!driver.TakeArguments(args, &error)) {
        std::fprintf(stderr, "zonderik: %s\n", error.c_str());
        return 2;
    }
    static CGameApp game;
    if (driver.Active()) {
        driver.Activate();
        game.SetTestDriver(&driver);
        if (driver.HasSeed())
            ThePlayfield().random.Seed(driver.Seed());
    }
    std::vector<char*> rest;
    for (std::string& a : args)
        rest.push_back(a.data());
    game.SetCommandLine(static_cast<int>(rest.size()), rest.data());
    game.Run();
    PlatformQuit();
    return 0;
}
