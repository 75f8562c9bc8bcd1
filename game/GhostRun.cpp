// GhostRun: the ghost's replay begun, stepped and shown.
#include "game/GhostRun.h"

RunCheckFailure GhostRun::Begin(const RunFile& run, const std::string& levelBytes)
{
    const RunCheckFailure refusal = m_player.Open(run, &levelBytes);
    // A refused run leaves the ghost finished, so Step does nothing and Visible stays false.
    m_finished = refusal != RunCheckFailure::None;
    return refusal;
}

void GhostRun::Step()
{
    if (!m_finished && !m_player.Step())
        m_finished = true;
}

bool GhostRun::Visible() const
{
    return !m_finished && m_player.Sim().Field().dying == 0;
}
