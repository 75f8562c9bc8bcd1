// ScriptRun: a level played from keys as the game screen plays it - a press latch like the input system's and a
// RunRecorder between those keys and the rules - and the run file a key script makes of it.
#pragma once

#include "game/InputScript.h"
#include "game/Playfield.h"
#include "game/RunFile.h"
#include "game/RunRecorder.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Stands where the game screen stands: the keys held on each update go through the recorder
// into the rules, so a key script (the solver's, the editor's test play) becomes the run the
// game itself would have recorded, which VerifyRun replays to the same end.
class ScriptRun : public RulesInput, public RulesFlow {
public:
    // The game's state when the level starts: lives and score carried from earlier levels,
    // the update counter wherever it stands. nextLevels: how many times a completed level is
    // followed by the same level again before the set ends.
    ScriptRun(const LevelRecord& level, int32_t lives, int32_t tick, int32_t score, int nextLevels = 0);
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // The header of every run recorded from now on: set, level, difficulty, profile and date
    // as given; the rules version and the level's hash are always the rules' and the level's.
    void SetHeader(const RunFile& header) { m_header = header; }
    // One update step with these key codes held, as CGameApp::Step runs it (the tick goes on
    // while the game stands paused or over too).
    void Step(const std::set<int>& codes);
    // The keys of a SimKey mask on the default controls (the speed key is Space).
    static std::set<int> Codes(uint8_t keys);
    // Every update of the script, in order.
    void Play(const InputScript& script);
    void Leave() { m_recorder.Leave(m_field); }
    // The key was released and pressed again between two updates.
    void ReleaseBetweenSteps(int code) { m_latch.insert(code); }
    // The key went down before the level and its press was taken (by a menu).
    void HoldBeforeStart(int code);
    // The pause menu stands for this many update steps each time, then the game resumes.
    void SetPauseSteps(int steps) { m_pauseSteps = steps; }

    Playfield& Field() { return m_field; }
    const Playfield& Field() const { return m_field; }
    RunRecorder& Recorder() { return m_recorder; }
    // The runs recorded so far, oldest first.
    const std::vector<RunFile>& Runs() const { return m_runs; }
    // The game is over or mastered: no update reaches the rules any more.
    bool Over() const { return m_over; }
    int Pauses() const { return m_pauses; }
    const std::string& LevelBytes() const { return m_levelBytes; }

    // RulesInput.
    bool IsDown(int code) const override { return m_held.count(code) != 0; }
    bool WasPressed(int code) const override;
    // RulesFlow.
    void PushPauseMenu() override;
    void ShowGameOver() override { m_over = true; }
    void ShowMastered() override { m_over = true; }
    bool NextLevel(Playfield& field) override;
    void ReloadLevel(Playfield& field) override;

private:
    LevelRecord m_level;
    std::string m_levelBytes;
    int m_nextLevels = 0;
    RunFile m_header;
    Playfield m_field;
    RunRecorder m_recorder;
    std::vector<RunFile> m_runs;
    bool m_over = false;
    int m_pauses = 0;
    int m_pauseSteps = 0;
    int m_pausedFor = 0;
    std::set<int> m_held;
    // Keys released since their last press was taken; every key starts released.
    mutable std::set<int> m_latch;
};

// The run that a key script makes when played on the level file's bytes from the level's start
// (lives as given, the update counter and the score at 0), with the header's set, level,
// difficulty, profile and date, followed by updates without keys until the level ends. nullopt
// unless it completes the level and VerifyRun replays it to the same end.
[[nodiscard]] std::optional<RunFile> RecordScriptRun(
    const std::string& levelBytes, const InputScript& script, const RunFile& header, int32_t lives = 3);
