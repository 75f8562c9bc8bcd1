// SolutionFacts: what a stored solution does when replayed through the rules.
#pragma once

#include "game/InputScript.h"
#include "game/LevelRecord.h"
#include "game/Simulation.h"

#include <cstdint>

struct SolutionFacts {
    bool started = false; // the level has a ball start
    SimOutcome outcome = SimOutcome::Running; // after the script and the closing updates
    int32_t livesLost = 0;
    uint64_t updatesToComplete = 0; // updates until the last block went (0: never)
    uint32_t decisions = 0; // steering presses that started a move
    uint32_t colourChanges = 0; // updates after which the ball had another colour
    uint32_t pushes = 0; // blocks pushed
    uint32_t modeSwitches = 0; // updates after which the movement mode had changed
    uint32_t blocks = 0; // counted blocks at the start

    // Completed and no life lost.
    bool Clean() const { return outcome == SimOutcome::Completed && livesLost == 0; }
};

// Replays the script with 3 lives and sparkle seed 1, then keeps going without keys for
// at most extraUpdates more updates.
SolutionFacts ReplaySolution(const LevelRecord& level, const InputScript& script, uint64_t extraUpdates = 2000);

// True when the level completes (with any number of lives lost) within updates updates
// without a key: such a level is solved by doing nothing.
bool CompletesWithoutKeys(const LevelRecord& level, uint64_t updates);
