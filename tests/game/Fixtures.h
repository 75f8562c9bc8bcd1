// Small level fixtures in the text form, and a recording host for direct playfield tests.
#pragma once

#include "game/LevelText.h"
#include "game/Playfield.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>

// Builds a level from grid rows (row 0 first); missing rows at the bottom are walls.
// head holds statements placed before the grid ("colour blue\n").
inline LevelRecord MakeLevel(std::initializer_list<const char*> rows, const std::string& head = "")
{
    std::string text = head + "grid\n";
    int count = 0;
    for (const char* row : rows) {
        text += row;
        text += '\n';
        ++count;
    }
    for (; count < kRows; ++count)
        text += "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##\n";
    LevelRecord record;
    std::string error;
    EXPECT_TRUE(ParseLevelText(text, record, error)) << error;
    return record;
}

// The ball falls onto the only red block: a level that completes without a key. A message
// waits for Space first.
inline const LevelRecord& FallLevel()
{
    static const LevelRecord level = MakeLevel(
        {
            "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##",
            "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
        },
        "colour red\nmessage \"Fall\"\n");
    return level;
}

// The program folder and the user folder are one scratch folder for each test.
class ScratchFolders : public ::testing::Test {
protected:
    GameFolders folders;
    const ScratchDir& dir = folders.Program();
};

// Counts sounds and screen requests; keys are set by the test.
class RecordingHost : public RulesInput, public RulesSound, public RulesFlow {
public:
    RecordingHost() = default;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    RulesHost Host() { return RulesHost { this, this, this }; }

    bool IsDown(int code) const override { return held.count(code) != 0; }
    bool WasPressed(int code) const override { return pressed.count(code) != 0; }
    void Play(GameSound sound) override { ++plays[sound]; }
    void Loop(GameSound sound) override { ++loops[sound]; }
    void Stop(GameSound sound) override { ++stops[sound]; }
    void StopAll() override { ++stopAll; }
    void PushPauseMenu() override { ++pauses; }
    void ShowGameOver() override { ++gameOvers; }
    void ShowMastered() override { ++mastered; }
    bool NextLevel(Playfield&) override
    {
        ++nextLevels;
        return nextLevelResult;
    }
    void ReloadLevel(Playfield& field) override
    {
        ++reloads;
        field.level = reloadRecord;
        field.StartLevel();
    }

    std::map<int, int> held, pressed; // key code -> 1
    std::map<GameSound, int> plays, loops, stops;
    int stopAll = 0, pauses = 0, gameOvers = 0, mastered = 0, nextLevels = 0, reloads = 0;
    bool nextLevelResult = false;
    LevelRecord reloadRecord;
};
