// ScriptRun: the press latch, the recorder's host and the run file of a key script.
#include "game/ScriptRun.h"

#include "game/LevelRecord.h"
#include "game/RunCheck.h"

namespace {

// Updates without keys after a script, enough for any level's closing updates.
constexpr int kTailUpdates = 1000;

// Every code from 0 to 255 starts in the latch, so the first press of any key is taken.
std::set<int> AllKeys()
{
    std::set<int> all;
    for (int code = 0; code < 256; ++code)
        all.insert(code);
    return all;
}

} // namespace

ScriptRun::ScriptRun(const LevelRecord& level, int32_t lives, int32_t tick, int32_t score, int nextLevels)
    : m_level(level)
    , m_levelBytes(LevelRecordBytes(level))
    , m_nextLevels(nextLevels)
    , m_latch(AllKeys())
{
    m_field.level = level;
    m_field.lives = lives;
    m_field.tick = tick;
    m_field.score = score;
    // The first handler fills the header of a run from m_header and the level's hash. The second
    // keeps each finished run in m_runs.
    m_recorder.SetHandlers(
        [this](RunFile& run) {
            run.set = m_header.set;
            run.level = m_header.level;
            run.difficulty = m_header.difficulty;
            run.profile = m_header.profile;
            run.date = m_header.date;
            run.levelHash = Sha256Of(m_levelBytes);
        },
        [this](RunFile&& run) { m_runs.push_back(std::move(run)); });
    // The recorder wraps the host, so every rules update it sees goes through it. StartLevel comes
    // after this so that the level's start reaches the wrapped host.
    m_field.SetHost(m_recorder.Wrap(RulesHost { this, nullptr, this }));
    m_field.StartLevel();
}

void ScriptRun::Step(const std::set<int>& codes)
{
    // A key held on the last step but missing now counts as released, and its next press will be
    // taken.
    for (const int code : m_held)
        if (codes.count(code) == 0)
            m_latch.insert(code); // released: the next press counts
    m_held = codes;
    if (!m_over && m_pausedFor == 0) {
        m_recorder.BeginUpdate(m_field);
        m_field.UpdateRules();
        m_recorder.EndUpdate();
    }
    // PushPauseMenu runs inside UpdateRules and sets the count, which this same step then lowers.
    // Example, 3 pause steps: the pausing step plus the next two reach no rules, and the third
    // after it updates again.
    if (m_pausedFor > 0)
        --m_pausedFor;
    m_field.AdvanceTick();
}

std::set<int> ScriptRun::Codes(uint8_t keys)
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

void ScriptRun::Play(const InputScript& script)
{
    for (const uint8_t keys : script.Expand())
        Step(Codes(keys));
}

void ScriptRun::HoldBeforeStart(int code)
{
    m_held.insert(code);
    m_latch.erase(code);
}

bool ScriptRun::WasPressed(int code) const
{
    // A press is taken at most once: taking it clears the latch, so a key held over many steps is
    // pressed only on the first. The latch is mutable so this const override can clear it.
    if (m_held.count(code) == 0 || m_latch.count(code) == 0)
        return false;
    m_latch.erase(code);
    return true;
}

void ScriptRun::PushPauseMenu()
{
    ++m_pauses;
    m_pausedFor = m_pauseSteps;
}

bool ScriptRun::NextLevel(Playfield& field)
{
    // The test is on the value before the decrement. Example: nextLevels 1 allows one more level,
    // and the next call returns false.
    if (m_nextLevels-- <= 0)
        return false;
    field.level = m_level;
    field.StartLevel();
    return true;
}

void ScriptRun::ReloadLevel(Playfield& field)
{
    field.level = m_level;
    field.StartLevel();
}

std::optional<RunFile> RecordScriptRun(
    const std::string& levelBytes, const InputScript& script, const RunFile& header, int32_t lives)
{
    if (levelBytes.size() != kLevelFileSize)
        return std::nullopt;
    ScriptRun play(LevelRecordFromBytes(levelBytes), lives, 0, 0);
    // The level as read must be the bytes given: the run names them by their hash.
    if (play.LevelBytes() != levelBytes)
        return std::nullopt;
    play.SetHeader(header);
    play.Play(script);
    // Keyless steps, at most kTailUpdates of them, stop as soon as the game is over or a run has
    // been recorded.
    for (int n = 0; n < kTailUpdates && !play.Over() && play.Runs().empty(); ++n)
        play.Step({});
    // Only the first recorded run counts, and only if it completed the level.
    if (play.Runs().empty() || play.Runs().front().result != RunResult::Completed)
        return std::nullopt;
    RunFile run = play.Runs().front();
    // The run is replayed against the caller's bytes, not against the level as read.
    if (!VerifyRun(run, &levelBytes).Verified())
        return std::nullopt;
    return run;
}
