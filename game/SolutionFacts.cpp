// SolutionFacts: replays a key script through the rules and counts what happened.
#include "game/SolutionFacts.h"

SolutionFacts ReplaySolution(const LevelRecord& level, const InputScript& script, uint64_t extraUpdates)
{
    SolutionFacts facts;
    Simulation sim(level, 1, 3);
    facts.started = sim.Start();
    if (!facts.started)
        return facts;
    // f refers into sim, so after Step it shows the new state. That is why the values compared
    // below are copied before the step.
    const Playfield& f = sim.Field();
    facts.blocks = f.remaining;

    const std::vector<uint8_t> keys = script.Expand();
    // The limit counts all updates: a 500-key script with the default 2000 extra updates runs at
    // most 2500.
    const uint64_t limit = keys.size() + extraUpdates;
    while (sim.Outcome() == SimOutcome::Running && sim.Updates() < limit) {
        const uint64_t update = sim.Updates();
        const uint8_t held = update < keys.size() ? keys[update] : 0;
        const uint16_t colour = f.ballColour;
        const uint8_t mode = f.mode;
        const int32_t steeredBefore = mode == 1 ? f.vx : f.vy;
        // Updates that begin while a message shows, the level is completing or the ball is dying
        // are still stepped, but nothing is counted for them.
        const bool running = f.messageShowing == 0 && f.complete == 0 && f.dying == 0;
        sim.Step(held);
        if (!running)
            continue;
        const int32_t steeredAfter = mode == 1 ? f.vx : f.vy;
        const uint8_t steerKeys = mode == 1 ? (SIM_LEFT | SIM_RIGHT) : (SIM_UP | SIM_DOWN);
        // A press counts when the key met a resting steered velocity; the move itself may
        // have changed the velocity again within the same update.
        if ((held & steerKeys) != 0 && steeredBefore == 0 && (steeredAfter != 0 || f.mode != mode))
            ++facts.decisions;
        if (f.ballColour != colour)
            ++facts.colourChanges;
        if (f.mode != mode)
            ++facts.modeSwitches;
        // Only the first update with complete set is kept. sim.Updates already includes that step.
        if (f.complete != 0 && facts.updatesToComplete == 0)
            facts.updatesToComplete = sim.Updates();
    }
    facts.outcome = sim.Outcome();
    facts.livesLost = sim.LivesLost();
    facts.pushes = sim.SoundsPlayed(GameSound::DiskPush);
    return facts;
}

bool CompletesWithoutKeys(const LevelRecord& level, uint64_t updates)
{
    // So many lives mean the run never ends in Died before the update limit, so only completion
    // matters.
    Simulation sim(level, 1, 1000000);
    if (!sim.Start())
        return false;
    while (sim.Outcome() == SimOutcome::Running && sim.Updates() < updates) {
        sim.Step(0);
        // Returning as soon as complete is set counts a level whose completion begins within the
        // limit, even if its closing updates would run past it.
        if (sim.Field().complete != 0)
            return true;
    }
    return sim.Outcome() == SimOutcome::Completed;
}
