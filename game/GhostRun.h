// GhostRun: a recorded run replayed update by update beside the game, on a private copy of the rules state.
#pragma once

#include "game/RunCheck.h"
#include "game/RunFile.h"
#include "game/RunPlayer.h"

#include <cstdint>
#include <string>

// The ghost's replay is the viewer's (RunPlayer: the one ReplayRun makes, one update at a
// time). Its Simulation owns its own playfield, host and counters, so nothing of the real
// game (playfield, score, sounds) is touched. The ghost adds only when it is on the board:
// its last update still shows, and it goes at the game's next update.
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
    [[nodiscard]] bool Finished() const { return m_finished; }
    // Updates run so far.
    [[nodiscard]] uint64_t Updates() const { return m_player.Opened() ? m_player.Updates() : 0; }
    // The ghost's rules state; only meaningful while begun.
    [[nodiscard]] const Playfield& Field() const { return m_player.Sim().Field(); }

private:
    RunPlayer m_player;
    bool m_finished = true;
};
