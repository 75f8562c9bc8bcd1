// RunPlayer: a recorded run replayed through the rules one update at a time, for the replay viewer.
#pragma once

#include "game/RunCheck.h"
#include "game/RunFile.h"
#include "game/Simulation.h"

#include <cstdint>
#include <memory>
#include <string>

// Goes through the run's entries exactly as ReplayRun does (the same Simulation, lives,
// update counter jumps, retries and keys), but stops after every update, so a viewer can
// show each one, pause, step and start again. The events that stand between two key runs
// are applied as soon as the update before them is done, as ReplayRun applies them.
class RunPlayer {
public:
    // Checks the run against the level file's bytes (CheckReplayable) and starts it; the
    // refusal otherwise (NoBallStart when the level does not start). A refused player
    // stays empty: Finished, no updates.
    [[nodiscard]] RunCheckFailure Open(const RunFile& run, const std::string* levelBytes);
    // Back to the state before the first update.
    void Restart();
    // One update of the run; false (and nothing done) once the replay is over.
    bool Step();
    // The keys are done or the level ended (completed, or the last life lost).
    [[nodiscard]] bool Finished() const;

    const RunFile& Run() const { return m_run; }
    const Simulation& Sim() const { return *m_sim; }
    Simulation& Sim() { return *m_sim; }
    bool Opened() const { return m_start != nullptr; }
    // Updates replayed since the start, and the run's own count.
    uint32_t Updates() const { return m_updates; }
    uint32_t TotalUpdates() const { return m_run.updates; }
    // The SimKey mask of the last update replayed (0 before the first).
    uint8_t Keys() const { return m_keys; }
    // How the replay ended so far: Left while it runs or when the keys ran out mid-level.
    RunResult Result() const { return RunResultOf(m_sim ? m_sim->Outcome() : SimOutcome::Running); }

private:
    // Applies the events before the next key run while the level goes on.
    void ApplyEvents();

    RunFile m_run;
    std::unique_ptr<Simulation> m_start; // started, before the first update
    std::unique_ptr<Simulation> m_sim;
    size_t m_entry = 0;
    uint32_t m_inEntry = 0; // updates done of the key run at m_entry
    uint32_t m_updates = 0;
    uint8_t m_keys = 0;
};

// The run under way on a level whose banner shows (completed, its closing updates still to
// come) made whole: the remaining updates follow without keys, as the rules then read none
// but Escape, and the result, score, bonus and lives lost are the replay's. The run is
// returned as it was when it cannot be replayed on the level.
[[nodiscard]] RunFile FinishCompletedRun(RunFile run, const LevelRecord& level);
