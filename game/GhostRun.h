// GhostRun: a recorded run replayed update by update beside the game, on a private copy of the rules state.
#pragma once

#include "game/RunCheck.h"
#include "game/RunFile.h"
#include "game/Simulation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The ghost's replay is the one ReplayRun makes (game/RunCheck.h), taken one update at a
// time: before each update the run's events (counter jumps, retries) are applied, then the
// update runs with the recorded keys. Its Simulation owns its own playfield, host and
// counters, so nothing of the real game (playfield, score, sounds) is touched.
class GhostRun {
public:
    // Starts the replay of run on the level file's bytes; refuses, as VerifyRun does, a run
    // of another level file or rules version (UnknownLevel, LevelHashDiffers,
    // RulesVersionDiffers, NoBallStart; None when it begins). On refusal the ghost stays
    // finished (never shown).
    [[nodiscard]] RunCheckFailure Begin(const RunFile& run, const std::string& levelBytes);
    // One update of the ghost, in step with one update of the game. Does nothing once finished.
    void Step();
    // The ghost is on the board: begun, and its run has keys left or its last update just ran
    // without the ball dying.
    [[nodiscard]] bool Visible() const;
    // The run's keys are all used (or the replay decided its outcome): the ghost is gone.
    [[nodiscard]] bool Finished() const { return !m_sim || m_finished; }
    // Updates run so far.
    [[nodiscard]] uint64_t Updates() const { return m_sim ? m_sim->Updates() : 0; }
    // The ghost's rules state; only meaningful while begun.
    [[nodiscard]] const Playfield& Field() const { return m_sim->Field(); }

private:
    // Applies the events before the next key run entry; false at the end of the entries.
    bool ApplyEvents();

    RunFile m_run;
    std::unique_ptr<Simulation> m_sim;
    size_t m_entry = 0;
    uint32_t m_usedOfEntry = 0;
    bool m_finished = true;
};
