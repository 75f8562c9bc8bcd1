// RunCheck: replays a recorded run through the rules and compares the outcome with what it claims.
#pragma once

#include "game/RunFile.h"
#include "game/Simulation.h"

#include <cstdint>
#include <string>

enum class RunCheckFailure {
    None, // the replay ends as recorded
    UnknownLevel, // no level file to replay on
    LevelHashDiffers, // the level file is not the one the run was played on
    RulesVersionDiffers, // the run was recorded under other rules (game/RulesVersion.h)
    NoBallStart, // the level does not start
    ResultDiffers, // the replay ends otherwise (a claimed completion that does not complete, ...)
    UpdatesDiffer,
    ScoreDiffers,
    BonusDiffers,
    LivesLostDiffer,
};
// A short English phrase: "the level's hash differs", "the score differs" ...
const char* RunCheckFailureText(RunCheckFailure failure);

struct RunCheck {
    RunCheckFailure failure = RunCheckFailure::None;
    // What the replay gave (meaningful once the replay ran: failures from ResultDiffers on).
    RunResult result = RunResult::Left;
    uint32_t updates = 0;
    int32_t score = 0;
    uint16_t bonus = 0;
    int32_t lives = 0;
    uint16_t livesLost = 0;
    uint16_t remaining = 0;

    [[nodiscard]] bool Verified() const { return failure == RunCheckFailure::None; }
    // Whether the run was replayed at all (the level and the rules were the recorded ones).
    [[nodiscard]] bool Replayed() const;
};

// How a run with the simulation's outcome ends: still running counts as left.
RunResult RunResultOf(SimOutcome outcome);

// The run replayed on the level by a fresh Simulation: the recorded lives, the update
// counter's start and jumps, the retries and the keys, up to the end of the keys or of the
// level. Started() is false when the level has no ball start.
[[nodiscard]] Simulation ReplayRun(const RunFile& run, const LevelRecord& level);

// Whether the run may be replayed on the level file's bytes (null: no such level): the
// level's hash and the rules version must be the recorded ones and the level must read.
// None with level filled in, else the first refusal in that order.
[[nodiscard]] RunCheckFailure CheckReplayable(const RunFile& run, const std::string* levelBytes, LevelRecord& level);

// Replays the run (ReplayRun) on the level file's bytes (null: no such level). The first
// difference in the order result, updates, score, bonus, lives lost is the failure.
[[nodiscard]] RunCheck VerifyRun(const RunFile& run, const std::string* levelBytes);
