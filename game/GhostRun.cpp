// GhostRun: the step-wise replay of a run's entries and the checks before it begins.
#include "game/GhostRun.h"

#include "base/Sha256.h"
#include "game/RunRecorder.h"

const char* GhostRun::RefusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return "the ghost follows its run";
    case Refusal::NoLevel:
        return "the level cannot be read";
    case Refusal::LevelHashDiffers:
        return "the level's hash differs from the recorded one";
    case Refusal::RulesVersionDiffers:
        return "the run was recorded under another rules version";
    case Refusal::NoBallStart:
        return "the level has no ball start";
    }
    return "unknown refusal";
}

GhostRun::Refusal GhostRun::Begin(const RunFile& run, const std::string& levelBytes)
{
    m_sim.reset();
    m_finished = true;
    if (Sha256Of(levelBytes) != run.levelHash)
        return Refusal::LevelHashDiffers;
    if (run.rulesVersion != kRulesVersion)
        return Refusal::RulesVersionDiffers;
    LevelRecord level;
    std::string error;
    if (!LevelFromFileBytes(levelBytes, level, error))
        return Refusal::NoLevel;
    // As ReplayRun sets it up.
    auto sim = std::make_unique<Simulation>(level, 1, run.livesAtStart);
    sim->Field().tick = run.startTick;
    if (!sim->Start())
        return Refusal::NoBallStart;
    m_run = run;
    m_sim = std::move(sim);
    m_entry = 0;
    m_usedOfEntry = 0;
    m_finished = false;
    return Refusal::None;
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
