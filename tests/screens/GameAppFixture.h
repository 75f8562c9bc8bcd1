// GameAppFixture: one game object on the headless backend with the generated data, for the screen tests.
#pragma once

#include "GameFolders.h"
#include "app/GameApp.h"
#include "base/VariableStore.h"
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
    // The program folder is the user folder too; it holds the sets "easy" and "gaps" and the
    // profile "tester".
    static void SetUpTestSuite() { StartGame(GameFolders::Layout::Shared, WriteSuiteFiles); }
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
        s_dir = nullptr;
        s_user = nullptr;
        delete s_folders;
        s_folders = nullptr;
    }
    // Starts the game on the headless backend over fresh folders, filled by writeFiles first.
    static void StartGame(GameFolders::Layout layout, void (*writeFiles)())
    {
        PlatformSelect("null");
        PlatformResetInjection();
        PlatformUseVirtualClock(true, 0);
        s_folders = new GameFolders(layout);
        s_folders->LinkGameData();
        s_dir = &s_folders->Program();
        s_user = &s_folders->User();
        writeFiles();
        s_app = new CGameApp;
        ASSERT_TRUE(s_app->Init());
        Pump();
    }
    static void WriteSuiteFiles()
    {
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
    // A GUI message from widget id, as the widget would send it.
    static void Send(int32_t msg, int32_t id, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0)
    {
        GuiMessage message;
        message.msg = msg;
        message.id = id;
        message.p1 = p1;
        message.p2 = p2;
        message.p3 = p3;
        GuiManager::Instance().Notify(&message);
    }
    static void Click(int32_t id) { Send(MsgButtonClicked, id); }
    template <class T> static T* Top() { return dynamic_cast<T*>(app().Screens().Top()); }

    static inline GameFolders* s_folders = nullptr;
    static inline const ScratchDir* s_dir = nullptr; // the program folder
    static inline const ScratchDir* s_user = nullptr; // the user folder (s_dir when shared)
    static inline CGameApp* s_app = nullptr;
};
