// Solver: searches the player's keys for a run that completes a level without losing a life.
#pragma once

#include "game/InputScript.h"
#include "game/LevelRecord.h"

#include <cstdint>
#include <string>

// When the speed key is tried. It only changes something relative to things that move on
// their own, so Auto first searches without it and tries it only in a level with enemies
// that could not be solved without.
enum class SolverSpeed { Auto, Always, Never };

struct SolverOptions {
    uint64_t maxStates = 40'000'000; // distinct states kept before giving up
    uint64_t memoryBytes = 3ULL << 30; // bound on the search's own tables, bytes
    SolverSpeed speed = SolverSpeed::Auto;
    // 0: always go on from the state with the fewest blocks left (then the earliest);
    // otherwise the order is cost + weight * blocks left (slower, shorter solutions).
    uint32_t weight = 0;
    // Updates that a steering press counts for in that order, so that of two equally
    // quick ways the one with fewer presses is found first.
    uint32_t pressCost = 4;
    // Seconds between progress lines on standard error; 0: none.
    double progressSeconds = 0;
};

enum class SolverStop {
    Solved,
    Exhausted, // every reachable state was seen: the level cannot be completed without dying
    StateLimit,
    MemoryLimit,
    NoBallStart,
};
const char* SolverStopName(SolverStop stop); // "solved", "exhausted", "state-limit", ...

struct SolverResult {
    SolverStop stop = SolverStop::Exhausted;
    bool Solved() const { return stop == SolverStop::Solved; }
    InputScript script; // the keys from the first update on; empty unless solved
    uint64_t updates = 0; // length of the script
    uint64_t statesVisited = 0; // distinct states reached (the figure of the level report)
    uint64_t statesExpanded = 0; // states whose moves were tried
    uint64_t updatesSimulated = 0; // rules updates run by the search
    uint64_t peakBytes = 0; // size of the search's tables at the end
    double seconds = 0; // wall-clock time of the search
    double cpuSeconds = 0; // processor time of the search (what one core spent)
    // 0, or the first update at which replaying the solution left the state the search
    // had stored (a rules state that the search does not see; the solution may then fail).
    uint64_t mismatchUpdate = 0;
};

// Searches from the level start. The level message is dismissed with Space on the first
// update; after that a steering key is tried only on updates where the steered velocity
// is 0 (it changes nothing otherwise), and once pressed the ball is followed without keys
// until the velocity is 0 again. States are compared over everything the rules read
// (grid, slides, keys, mode, colour, ball, velocities, enemies, start delay); score, bonus
// and the tick are left out because no rule reads them back. A state in which the ball
// dies is dropped, so a solution never loses a life.
SolverResult SolveLevel(const LevelRecord& level, const SolverOptions& options = {});
