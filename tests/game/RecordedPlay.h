// RecordedPlay: a stand-in for the game screen - a playfield fed the keys held on each update through a press latch
// like the input system's, with a RunRecorder between that input and the rules.
#pragma once

#include "game/RunCheck.h"
#include "game/RunRecorder.h"
#include "game/Simulation.h"

#include <set>
#include <string>
#include <vector>

class RecordedPlay : public RulesInput, public RulesFlow {
public:
    // The game's state when the level starts: lives and score carried from earlier levels,
    // the update counter wherever it stands. nextLevels: how many times a completed level is
    // followed by the same level again before the set ends.
    RecordedPlay(const LevelRecord& level, int32_t lives, int32_t tick, int32_t score, int nextLevels = 0)
        : m_level(level)
        , m_levelBytes(LevelRecordBytes(level))
        , m_nextLevels(nextLevels)
    {
        field.level = level;
        field.lives = lives;
        field.tick = tick;
        field.score = score;
        recorder.SetHandlers(
            [this](RunFile& run) {
                run.set = "tests";
                run.level = 1;
                run.profile = "Kim";
                run.levelHash = Sha256Of(m_levelBytes);
            },
            [this](RunFile&& run) { runs.push_back(std::move(run)); });
        field.SetHost(recorder.Wrap(RulesHost { this, nullptr, this }));
        field.StartLevel();
    }
    RecordedPlay(const RecordedPlay&) = delete;
    RecordedPlay& operator=(const RecordedPlay&) = delete;

    // One update step with these key codes held, as CGameApp::Step runs it (the tick goes on
    // while the game stands paused or over too).
    void Step(const std::set<int>& codes)
    {
        for (int code = 0; code < 256; ++code)
            if (m_held.count(code) != 0 && codes.count(code) == 0)
                m_latch.insert(code); // released: the next press counts
        m_held = codes;
        if (!over && pausedFor == 0) {
            recorder.BeginUpdate(field);
            field.UpdateRules();
            recorder.EndUpdate();
        }
        if (pausedFor > 0)
            --pausedFor;
        field.AdvanceTick();
    }
    // The keys of a SimKey mask on the default controls (the speed key is Space).
    static std::set<int> Codes(uint8_t keys)
    {
        std::set<int> codes;
        const ControlKeys controls;
        const std::pair<uint8_t, int> map[]
            = { { SIM_LEFT, controls.left }, { SIM_RIGHT, controls.right }, { SIM_UP, controls.up },
                  { SIM_DOWN, controls.down }, { SIM_SPEED, controls.speed }, { SIM_ESCAPE, 1 }, { SIM_SPACE, 57 } };
        for (const auto& [bit, code] : map)
            if (keys & bit)
                codes.insert(code);
        return codes;
    }
    void Play(const InputScript& script)
    {
        for (const uint8_t keys : script.Expand())
            Step(Codes(keys));
    }
    void Leave() { recorder.Leave(field); }
    void ReleaseBetweenSteps(int code) { m_latch.insert(code); }
    // The key went down before the level and its press was taken (by a menu).
    void HoldBeforeStart(int code)
    {
        m_held.insert(code);
        m_latch.erase(code);
    }

    bool IsDown(int code) const override { return m_held.count(code) != 0; }
    bool WasPressed(int code) const override
    {
        if (m_held.count(code) == 0 || m_latch.count(code) == 0)
            return false;
        m_latch.erase(code);
        return true;
    }
    // The pause menu stands for pauseSteps update steps, then the game resumes.
    void PushPauseMenu() override
    {
        ++pauses;
        pausedFor = pauseSteps;
    }
    void ShowGameOver() override { over = true; }
    void ShowMastered() override { over = true; }
    bool NextLevel(Playfield& f) override
    {
        if (m_nextLevels-- <= 0)
            return false;
        f.level = m_level;
        f.StartLevel();
        return true;
    }
    void ReloadLevel(Playfield& f) override
    {
        f.level = m_level;
        f.StartLevel();
    }

    Playfield field;
    RunRecorder recorder;
    std::vector<RunFile> runs;
    bool over = false;
    int pauses = 0;
    int pauseSteps = 0;
    int pausedFor = 0;
    const std::string& LevelBytes() const { return m_levelBytes; }

private:
    LevelRecord m_level;
    std::string m_levelBytes;
    int m_nextLevels = 0;
    std::set<int> m_held;
    // Keys released since their last press was taken; every key starts released.
    mutable std::set<int> m_latch { [] {
        std::set<int> all;
        for (int code = 0; code < 256; ++code)
            all.insert(code);
        return all;
    }() };
};
