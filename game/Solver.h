// Solver: searches the keys of a run that completes a level without losing a life (editor check, tools, tests).
#pragma once

#include "game/InputScript.h"
#include "game/LevelRecord.h"
#include "game/Playfield.h"

#include <atomic>
#include <cstdint>
#include <string>

// When the speed key is tried. It only changes something relative to things that move on
// their own, so Auto first searches without it and tries it only in a level with enemies
// that could not be solved without.
enum class SolverSpeed { Auto, Always, Never };

struct SolverOptions {
    // ---- limits: the search gives up at the first one reached ----
    uint64_t maxStates = 40'000'000; // distinct states kept
    uint64_t memoryBytes = 3ULL << 30; // the search's own tables, bytes
    double maxSeconds = 0; // wall-clock seconds from the call; 0: no limit

    SolverSpeed speed = SolverSpeed::Auto;
    // Order of the search. The state with the fewest blocks left goes first; among equals
    // the one with the least cost + guide * estimate, where cost counts the updates from the
    // start plus pressCost per steering press, and estimate is the updates the ball needs to
    // reach a block of its colour on an optimistic map of the board (SolverMap). guide 0
    // ignores the estimate (cheapest first: shorter solutions, far more states); 1 keeps
    // close to the cheapest; larger values head for the nearest block more greedily.
    uint32_t guide = 2;
    // Updates that a steering press counts for, so that of two equally quick ways the one
    // with fewer presses is found first.
    uint32_t pressCost = 4;
    // Drops states from which some block can no longer be broken whatever the keys do (an
    // optimistic map of the cells the ball could still reach and the colours it could still
    // take). Never drops a state that leads to a solution.
    bool prune = true;
};

// Shared with other threads while a search runs. The searching thread only stores into
// statesSearched and only reads cancel; any other thread may read statesSearched and set
// cancel at any time. One control serves one search at a time; the search never clears
// cancel, so a control used again needs cancel set back to false first.
struct SolverControl {
    // Set to true to end the search: it returns Cancelled within about a millisecond
    // (it is read before every expansion, and one expansion runs at most a few hundred
    // updates of the rules).
    std::atomic<bool> cancel { false };
    // Distinct states reached so far (the figure statesVisited of the result), refreshed
    // at least every 256 expansions and at the end.
    std::atomic<uint64_t> statesSearched { 0 };
};

enum class SolverStop {
    Solved, // the script completes the level without losing a life (replayed through the rules)
    Exhausted, // every state the ball can reach alive was tried: the level cannot be completed
    StateLimit,
    MemoryLimit,
    TimeLimit,
    Cancelled,
    NoBallStart, // the level has no ball start
    BadLevel, // SolveLevelBytes: the bytes are no level (text with errors)
    ReplayFailed, // the found keys did not complete the level when replayed: a solver fault
};
const char* SolverStopName(SolverStop stop); // "solved", "exhausted", "state-limit", ...

struct SolverResult {
    SolverStop stop = SolverStop::Exhausted;
    bool Solved() const { return stop == SolverStop::Solved; }
    // The keys from the first update on (the level message is dismissed with Space on the
    // first update), as zonderik-sim and the level tests replay them; empty unless solved.
    InputScript script;
    std::string error; // BadLevel: what is wrong with the text
    uint64_t updates = 0; // length of the script
    uint64_t statesVisited = 0; // distinct states reached (the figure of the level report)
    uint64_t statesExpanded = 0; // states whose moves were tried
    uint64_t statesPruned = 0; // states dropped because some block could no longer break
    uint64_t updatesSimulated = 0; // rules updates run by the search
    uint64_t peakBytes = 0; // size of the search's tables at the end, bytes
    double seconds = 0; // wall-clock time of the search
    double cpuSeconds = 0; // processor time of the whole process during the search (std::clock)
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
// dies is dropped, so a solution never loses a life. A found script is replayed through a
// fresh Simulation before it is reported as solved.
//
// One call is one search on the calling thread. It touches no global state, so searches
// may run on several threads at once, each with its own control (or none).
SolverResult SolveLevel(const LevelRecord& level, const SolverOptions& options = {}, SolverControl* control = nullptr);
// The level record of a playfield (the level editor's grid), from its start: the running
// state of the playfield (ball, effects, changed cells) is not looked at.
SolverResult SolvePlayfield(
    const Playfield& field, const SolverOptions& options = {}, SolverControl* control = nullptr);
// The same for the bytes of a level file or of the level text form (LevelFromFileBytes);
// text with errors gives BadLevel with the parser's message in error.
SolverResult SolveLevelBytes(
    const std::string& bytes, const SolverOptions& options = {}, SolverControl* control = nullptr);

// The text of a .solution file: a comment header with the figures, then the key script.
std::string SolutionFileText(const SolverResult& result, uint64_t updatesToComplete, uint32_t decisions);
