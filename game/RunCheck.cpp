// RunCheck: the replay of a run's key stream and the comparison with its header.
#include "game/RunCheck.h"

#include "game/RunRecorder.h"

const char* RunCheckFailureText(RunCheckFailure failure)
{
    switch (failure) {
    case RunCheckFailure::None:
        return "the replay ends as recorded";
    case RunCheckFailure::UnknownLevel:
        return "the level is unknown";
    case RunCheckFailure::LevelHashDiffers:
        return "the level's hash differs from the recorded one";
    case RunCheckFailure::RulesVersionDiffers:
        return "the run was recorded under another rules version";
    case RunCheckFailure::NoBallStart:
        return "the level has no ball start";
    case RunCheckFailure::ResultDiffers:
        return "the result differs";
    case RunCheckFailure::UpdatesDiffer:
        return "the updates differ";
    case RunCheckFailure::ScoreDiffers:
        return "the score differs";
    case RunCheckFailure::BonusDiffers:
        return "the bonus differs";
    case RunCheckFailure::LivesLostDiffer:
        return "the lives lost differ";
    }
    // Reached only for a value outside the enum, since every named value returns inside the
    // switch.
    return "unknown failure";
}

bool RunCheck::Replayed() const
{
    // Relies on the enum's order: each failure from ResultDiffers on is set only after ReplayRun
    // gave a started simulation.
    return failure == RunCheckFailure::None || failure >= RunCheckFailure::ResultDiffers;
}

RunResult RunResultOf(SimOutcome outcome)
{
    if (outcome == SimOutcome::Completed)
        return RunResult::Completed;
    // Running falls through to Left, so a replay whose keys run out before the level ends counts
    // as left.
    return outcome == SimOutcome::Died ? RunResult::Died : RunResult::Left;
}

Simulation ReplayRun(const RunFile& run, const LevelRecord& level)
{
    Simulation sim(level, 1, run.livesAtStart);
    // The recorded start tick is set before Start, so the level starts from the same counter value
    // as in the recording.
    sim.Field().tick = run.startTick;
    // A level that does not start is returned unstarted, and VerifyRun reads that as NoBallStart.
    if (!sim.Start())
        return sim;
    for (const RunEntry& entry : run.entries) {
        // Once the level has ended, later entries are ignored, and the inner loop also stops in
        // the middle of a key run. Example: a run of 10 updates whose level ends on the 4th plays
        // only 4 steps, and Compare then finds the difference.
        if (sim.Outcome() != SimOutcome::Running)
            break;
        if (entry.code == RunEntry::kTick) {
            // A tick entry sets the update counter to the recorded value, which ParseEntries keeps
            // below kTicks.
            sim.Field().tick = static_cast<int32_t>(entry.value);
        } else if (entry.code == RunEntry::kRetry) {
            RetryKill(sim.Field());
        } else {
            // entry.value is the number of updates the key code is held, and each Step plays one
            // of them.
            for (uint32_t n = 0; n < entry.value && sim.Outcome() == SimOutcome::Running; ++n)
                sim.Step(entry.code);
        }
    }
    return sim;
}

namespace {

RunCheckFailure Compare(const RunFile& run, const RunCheck& check)
{
    // lives and remaining are filled in by VerifyRun but never compared here.
    if (check.result != run.result)
        return RunCheckFailure::ResultDiffers;
    if (check.updates != run.updates)
        return RunCheckFailure::UpdatesDiffer;
    if (check.score != run.score)
        return RunCheckFailure::ScoreDiffers;
    if (check.bonus != run.bonus)
        return RunCheckFailure::BonusDiffers;
    if (check.livesLost != run.livesLost)
        return RunCheckFailure::LivesLostDiffer;
    return RunCheckFailure::None;
}

} // namespace

RunCheckFailure CheckReplayable(const RunFile& run, const std::string* levelBytes, LevelRecord& level)
{
    if (levelBytes == nullptr)
        return RunCheckFailure::UnknownLevel;
    // The hash is taken over the raw bytes, so any change to the level file refuses the run before
    // the rules version is checked.
    if (Sha256Of(*levelBytes) != run.levelHash)
        return RunCheckFailure::LevelHashDiffers;
    if (run.rulesVersion != kRulesVersion)
        return RunCheckFailure::RulesVersionDiffers;
    std::string error;
    // A level whose hash matches but which does not read is also reported as UnknownLevel.
    if (!LevelFromFileBytes(*levelBytes, level, error))
        return RunCheckFailure::UnknownLevel;
    return RunCheckFailure::None;
}

RunCheck VerifyRun(const RunFile& run, const std::string* levelBytes)
{
    RunCheck check;
    LevelRecord level;
    check.failure = CheckReplayable(run, levelBytes, level);
    if (check.failure != RunCheckFailure::None)
        return check;
    const Simulation sim = ReplayRun(run, level);
    if (!sim.Started()) {
        check.failure = RunCheckFailure::NoBallStart;
        return check;
    }
    const Playfield& field = sim.Field();
    check.result = RunResultOf(sim.Outcome());
    check.updates = static_cast<uint32_t>(sim.Updates());
    check.score = field.score;
    check.bonus = field.bonus;
    check.lives = field.lives;
    check.livesLost = static_cast<uint16_t>(sim.LivesLost());
    check.remaining = field.remaining;
    check.failure = Compare(run, check);
    return check;
}
