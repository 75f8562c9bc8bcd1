// GameAppFixture: one game object on the headless backend with the generated data, for the screen tests.
#pragma once

#include "ScratchDir.h"
#include "app/GameApp.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/LevelText.h"
#include "game/Playfield.h"
#include "gui/GuiManager.h"
#include "input/InputSystem.h"
#include "platform/Platform.h"
#include "screens/MainMenuScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline std::string LE32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// A ball above a deadly cell: the life is lost soon after the start.
inline const char* const kDeadly = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. Br ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## XX .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

// One game object for the whole suite: the frame, the GUI manager and the playfield are
// process-wide. The program folder is a scratch folder with the generated data linked in.
class GameAppTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        PlatformSelect("null");
        PlatformResetInjection();
        PlatformUseVirtualClock(true, 0);
        s_dir = new ScratchDir;
        for (const char* sub : { "gfx", "sfx", "data" })
            std::filesystem::create_directory_symlink(std::filesystem::path(ZK_GAME_DIR) / sub, *s_dir / sub);
        VariableStore config;
        config.SetInt("BackImage", 99);
        config.SetString("LastProfile", "tester");
        config.SetInt("ProfileCount", 1);
        config.Save(*s_dir / "config.dat");
        WriteSet("easy", { kDeadly, kDeadly, kDeadly });
        WriteSet("gaps", { kDeadly, nullptr, kDeadly });
        s_dir->Write("nosetinfo/level01.dat", std::string(1396, '\0'));
        // Level 1 and 3 solved, level 2 not: level 3 is shown locked with its own mark.
        s_dir->Write("easy/tester.profile", std::string("\x01\x00\x01", 3) + std::string(97, '\0'));
        SetProgramFolder(s_dir->Path());
        SetUserFolder(s_dir->Path());
        s_app = new CGameApp;
        ASSERT_TRUE(s_app->Init());
        Pump();
    }
    static void TearDownTestSuite()
    {
        s_app->Exit();
        s_app->Shutdown();
        delete s_app;
        s_app = nullptr;
        Pump();
        PlatformSetEventHandler(nullptr);
        PlatformQuit();
        PlatformUseVirtualClock(false);
        SetProgramFolder("");
        SetUserFolder("");
        delete s_dir;
    }
    void SetUp() override
    {
        // Every test starts on a fresh main menu.
        app().Screens().ChangeScreen(std::make_unique<MainMenuScreen>(app()));
        Paint();
    }

    static void WriteSet(const std::string& folder, const std::vector<const char*>& levels)
    {
        const std::string text = "test set";
        s_dir->Write(folder + "/setinfo.dat",
            LE32(1) + LE32(1) + LE32(static_cast<int32_t>(text.size())) + text + LE32(1) + LE32(2) + LE32(2003));
        for (size_t i = 0; i < levels.size(); ++i) {
            if (!levels[i])
                continue;
            LevelRecord record;
            std::string error;
            ASSERT_TRUE(ParseLevelText(levels[i], record, error)) << error;
            char name[32];
            std::snprintf(name, sizeof name, "/level%02zu.dat", i + 1);
            s_dir->Write(folder + name, std::string(reinterpret_cast<const char*>(&record), sizeof record));
        }
    }
    static void Pump()
    {
        while (const std::optional<PlatformEvent> next = PlatformNextEvent())
            if (!std::holds_alternative<event::Quit>(*next))
                PlatformDispatchEvent(*next);
    }
    static CGameApp& app() { return *s_app; }
    // A render pass: closed widgets are deleted at its end.
    static void Paint() { app().Render(app().GetPage()); }
    // One update step as the loop runs it.
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            GetInputSystem().Poll();
            app().Step();
        }
    }
    static void PressKey(int code)
    {
        PlatformInjectKey(code, true);
        Step();
        PlatformInjectKey(code, false);
        Step();
    }
    static void Click(int32_t id)
    {
        GuiMessage message;
        message.msg = MsgButtonClicked;
        message.id = id;
        GuiManager::Instance().Notify(&message);
    }
    template <class T> static T* Top() { return dynamic_cast<T*>(app().Screens().Top()); }

    static inline ScratchDir* s_dir = nullptr;
    static inline CGameApp* s_app = nullptr;
};
