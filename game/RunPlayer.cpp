// RunPlayer: the update-by-update walk over a run's entries, and the completion of a run under way.
#include "game/RunPlayer.h"

#include "game/RunRecorder.h"

RunCheckFailure RunPlayer::Open(const RunFile& run, const std::string* levelBytes)
{
    // Both pointers are cleared before the check, so a refused run leaves the player empty: Opened
    // is false and Finished is true.
    m_start.reset();
    m_sim.reset();
    m_run = run;
    LevelRecord level;
    const RunCheckFailure failure = CheckReplayable(run, levelBytes, level);
    if (failure != RunCheckFailure::None)
        return failure;
    auto start = std::make_unique<Simulation>(level, 1, run.livesAtStart);
    // The recorded counter is set before Start, so the started state kept in m_start already holds
    // it, and so does every copy Restart makes.
    start->Field().tick = run.startTick;
    if (!start->Start())
        return RunCheckFailure::NoBallStart;
    m_start = std::move(start);
    Restart();
    return RunCheckFailure::None;
}

void RunPlayer::Restart()
{
    if (!m_start)
        return;
    // Each restart copies the started simulation, so replaying from the beginning needs no new
    // check of the run against the level.
    m_sim = std::make_unique<Simulation>(*m_start);
    m_entry = 0;
    m_inEntry = 0;
    m_updates = 0;
    m_keys = 0;
    // Events recorded before the first key run take effect before the first update.
    ApplyEvents();
}

void RunPlayer::ApplyEvents()
{
    while (m_entry < m_run.entries.size() && m_sim->Outcome() == SimOutcome::Running) {
        const RunEntry& entry = m_run.entries[m_entry];
        // A key run halts the walk until its count of updates is used up; an event is applied and
        // passed over at once.
        if (entry.IsKeys() && m_inEntry < entry.value)
            return;
        if (entry.code == RunEntry::kTick)
            m_sim->Field().tick = static_cast<int32_t>(entry.value);
        else if (entry.code == RunEntry::kRetry)
            RetryKill(m_sim->Field());
        ++m_entry;
        m_inEntry = 0;
    }
}

bool RunPlayer::Finished() const
{
    return !m_sim || m_sim->Outcome() != SimOutcome::Running || m_entry >= m_run.entries.size();
}

bool RunPlayer::Step()
{
    if (Finished())
        return false;
    // ApplyEvents stops only at a key run with updates left, and Finished has ruled out the end of
    // the entries, so the code here is a key mask.
    m_keys = m_run.entries[m_entry].code;
    m_sim->Step(m_keys);
    ++m_updates;
    ++m_inEntry;
    ApplyEvents();
    return true;
}

RunFile FinishCompletedRun(RunFile run, const LevelRecord& level)
{
    Simulation sim = ReplayRun(run, level);
    if (!sim.Started())
        return run;
    // The closing updates are at most the bonus paid out and the 200 of the banner.
    for (uint32_t n = 0; n < 70000 && sim.Outcome() == SimOutcome::Running; ++n) {
        // Each closing update is appended as keys 0, so updates keeps matching the key runs' sum;
        // if the last key run was also 0, AppendKeys extends it, e.g. 300 closing updates lengthen
        // it by 300.
        sim.Step(0);
        run.AppendKeys(0);
    }
    // When the loop ran no update, events after the last key run would otherwise stay in the run.
    run.DropTrailingEvents();
    run.result = RunResultOf(sim.Outcome());
    run.score = sim.Field().score;
    run.bonus = sim.Field().bonus;
    run.livesLost = static_cast<uint16_t>(sim.LivesLost());
    return run;
}
