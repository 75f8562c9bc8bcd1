// GhostRun: the step-wise replay of a run's entries and the checks before it begins.
#include "game/GhostRun.h"

#include "game/RunRecorder.h"

RunCheckFailure GhostRun::Begin(const RunFile& run, const std::string& levelBytes)
{
    m_sim.reset();
    m_finished = true;
    if (Sha256Of(levelBytes) != run.levelHash)
        return RunCheckFailure::LevelHashDiffers;
    if (run.rulesVersion != kRulesVersion)
        return RunCheckFailure::RulesVersionDiffers;
    LevelRecord level;
    std::string error;
    if (!LevelFromFileBytes(levelBytes, level, error))
        return RunCheckFailure::UnknownLevel;
    // As ReplayRun sets it up.
    auto sim = std::make_unique<Simulation>(level, 1, run.livesAtStart);
    sim->Field().tick = run.startTick;
    if (!sim->Start())
        return RunCheckFailure::NoBallStart;
    m_run = run;
    m_sim = std::move(sim);
    m_entry = 0;
    m_usedOfEntry = 0;
    m_finished = false;
    return RunCheckFailure::None;
}

bool GhostRun::ApplyEvents()
{
    while (m_entry < m_run.entries.size()) {
        const RunEntry& entry = m_run.entries[m_entry];
        if (entry.IsKeys())
            return true;
        if (entry.code == RunEntry::kTick)
            m_sim->Field().tick = static_cast<int32_t>(entry.value);
        else if (entry.code == RunEntry::kRetry)
            RetryKill(m_sim->Field());
        ++m_entry;
    }
    return false;
}

void GhostRun::Step()
{
    if (Finished())
        return;
    if (m_sim->Outcome() != SimOutcome::Running || !ApplyEvents()) {
        m_finished = true;
        return;
    }
    const RunEntry& entry = m_run.entries[m_entry];
    m_sim->Step(entry.code);
    if (++m_usedOfEntry >= entry.value) {
        ++m_entry;
        m_usedOfEntry = 0;
    }
}

bool GhostRun::Visible() const
{
    return !Finished() && m_sim->Field().dying == 0;
}
