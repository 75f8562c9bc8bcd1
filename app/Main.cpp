// Entry point of the game executable: the application object, the command line and the headless test driver.
#include "files/WADFileSystem.h"
#include "frame/Debug.h"
#include "frame/Kelvane2d.h"
#include "graphics/GfxPage.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "platform/TestDriver.h"
#include "sound/SoundManager.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The application until the game's own object takes over: the display, the loop, the console
// and the effects, with an empty screen stack (a black page).
class ZonderikApp : public CKelvane2d {
public:
    bool Init() override
    {
        SetLockedFps(80);
        SetTitle("Zonderik");
        SetIconId(101);
        if (!CreateDisplay(640, 480, 16, AF_CAPTION))
            return false;
        CWADFileSystem::Instance().AddFolder(MakePath(""));
        SetFrameTime(20.0f);
        static const char* const kSounds[] = {
            "sfx\\block.wav",      "sfx\\unlock.wav",     "sfx\\color.wav",        "sfx\\thump.wav",
            "sfx\\bonustick.wav",  "sfx\\diskpush.wav",   "sfx\\buttondown.wav",   "sfx\\folderopen.wav",
            "sfx\\levelselected.wav",
        };
        for (const char* name : kSounds) {
            FileStream stream = CWADFileSystem::Instance().OpenFile(name);
            if (stream.IsOpen())
                GetSoundManager().LoadSound(stream, false);
        }
        return true;
    }
    void Exit() override {}
    void OnFrameTime(float) override {}
    void Render(CGfxPage* page) override { page->FillRect(0, 0, page->Width() - 1, page->Height() - 1, 0, 1); }
    void Step() override {}
};

ZonderikApp g_app;

}  // namespace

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
    if (driver.Active()) {
        driver.Activate();
        g_app.SetTestDriver(&driver);
    }
    std::vector<char*> rest;
    for (std::string& a : args)
        rest.push_back(a.data());
    g_app.SetCommandLine(static_cast<int>(rest.size()), rest.data());
    g_app.Run();
    PlatformQuit();
    return 0;
}
