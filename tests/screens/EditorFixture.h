// EditorFixture: the game object with the player's set "mine" in a user folder of its own, and the editor's test
// helpers.
#pragma once

#include "GameAppFixture.h"
#include "game/LevelText.h"
#include "game/Playfield.h"
#include "gui/GuiManager.h"
#include "gui/ListBox.h"
#include "screens/EditScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The green ball falls on a column of green blocks and breaks them one by one: complete
// without a key.
inline const char* const kColumn = R"(colour green
message "Break the green column"
grid
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. Bg .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
.. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..
)";

inline LevelRecord Parse(const char* text)
{
    LevelRecord record;
    std::string error;
    EXPECT_TRUE(ParseLevelText(text, record, error)) << error;
    return record;
}

// The column with the tag as its message, so a test can see which level went where.
inline LevelRecord Tagged(const std::string& tag)
{
    LevelRecord record = Parse(kColumn);
    record.SetMessage(tag);
    return record;
}

// The program folder holds the generated data; the user folder, apart from it, the sets.
// Every test starts on the main menu with the set "mine" of three levels tagged "one",
// "two" and "three".
class EditorTest : public GameAppTest {
public:
    static void SetUpTestSuite() { StartGame(GameFolders::Layout::Apart, WriteProfile); }
    static void WriteProfile()
    {
        VariableStore config;
        config.SetString("LastProfile", "tester");
        config.SetInt("ProfileCount", 1);
        config.Save(*s_user / "config.dat");
    }

protected:
    void SetUp() override
    {
        std::filesystem::remove_all(*s_user / "mine");
        MakeSet("mine", { "one", "two", "three" });
        GameAppTest::SetUp();
    }

    static void MakeSet(const std::string& set, const std::vector<std::string>& tags)
    {
        s_user->Write(set + "/setinfo.dat", "");
        for (size_t i = 0; i < tags.size(); ++i)
            ASSERT_TRUE(Playfield::SaveLevel(set, static_cast<int>(i + 1), Tagged(tags[i])));
    }
    static std::string LevelBytes(const std::string& set, int n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.dat", n);
        return s_user->Read(set + name);
    }
    // Opens the editor on level n of the set, with a search of the test's choice.
    static EditScreen* OpenEditor(int n, CheckSearch search = LevelChecker::DefaultSearch())
    {
        app().Progress().set = "mine";
        app().Progress().level = static_cast<uint16_t>(n);
        app().Screens().ChangeScreen(std::make_unique<EditScreen>(app(), std::move(search)));
        Paint();
        return Top<EditScreen>();
    }
    // A stroke with the left button through the given page points.
    static void Stroke(std::initializer_list<std::pair<int, int>> points)
    {
        bool first = true;
        for (const auto& [x, y] : points) {
            Send(first ? MsgLeftDown : MsgMouseMove, EditScreen::kPanel, x, y, GuiButtonLeft);
            first = false;
        }
        Send(MsgLeftUp, EditScreen::kPanel, 0, 0, 0);
    }
    static void PickBlock(uint16_t code)
    {
        auto* list = dynamic_cast<ListBox*>(GuiManager::Instance().FindById(EditScreen::kPaletteList));
        ASSERT_NE(list, nullptr);
        list->SetSelection(code);
        ASSERT_EQ(Top<EditScreen>()->Block(), code);
    }
    static void Type(const std::string& text)
    {
        Component* field = GuiManager::Instance().FindById(EditScreen::kMessageField);
        ASSERT_NE(field, nullptr);
        field->SetCaption(text);
        Send(MsgEditChanged, EditScreen::kMessageField);
    }
    static bool Exists(int32_t id) { return GuiManager::Instance().FindById(id) != nullptr; }
    static LevelRecord& Level() { return ThePlayfield().level; }
    // Runs the check on the level in the editor and waits (at most a minute) for its end.
    static CheckVerdict CheckLevel(const LevelRecord& level)
    {
        Level() = level;
        GuiManager::Instance().FindById(EditScreen::kMessageField)->SetCaption(level.Message());
        EditScreen* editor = Top<EditScreen>();
        Click(EditScreen::kCheck);
        for (int i = 0; i < 60000 && editor->Checker().Active(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return editor->LastCheck().verdict;
    }
};
