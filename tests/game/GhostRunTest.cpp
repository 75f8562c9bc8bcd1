// Tests of the ghost: its replay follows the recorded run update by update, its refusals, and the options' cycle.
#include "game/GhostRun.h"
#include "Fixtures.h"
#include "game/GhostChoice.h"
#include "game/RunCheck.h"
#include "game/RunStore.h"
#include "game/ScriptRun.h"
#include "game/Simulation.h"

#include <gtest/gtest.h>

namespace {

// The ball bounces between a deadly cell and the only block, steered on the way.
const LevelRecord& BusyLevel()
{
    // Built once on the first call and returned by reference, so every test records, checks and
    // replays against the same level object.
    static const LevelRecord level = MakeLevel(
        {
            "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##",
            "## @@ .. .. .. .. .. .. .. .. .. .. .. .. Br ##",
            "## .. .. .. ## .. .. .. .. .. .. .. .. .. .. ##",
            "## XX .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
        },
        "colour red\n");
    return level;
}

// A run recorded in play: steering, a pause (the counter jumps), a retry and lost lives.
RunFile RecordedRun()
{
    ScriptRun play(BusyLevel(), 3, 100, 0);
    RunFile header;
    header.set = "tests";
    header.profile = "Kim";
    play.SetHeader(header);
    // The pause makes the recorded update counter jump, which the ghost's replay has to follow.
    play.SetPauseSteps(11);
    for (int n = 0; n < 60; ++n)
        play.Step(n % 9 < 4 ? std::set<int> { 205 } : std::set<int> {});
    play.Step({ 1 }); // Escape: the pause menu
    for (int n = 0; n < 15; ++n)
        play.Step({});
    // The retry is written into the recording from the current field, so the run has a restart in
    // the middle that the ghost must replay.
    play.Recorder().Retry(play.Field());
    // Capped at 900 updates and stops early once the game is over; 5 of every 13 updates send one
    // key set and the other 8 send another.
    for (int n = 0; n < 900 && !play.Over(); ++n)
        play.Step(n % 13 < 5 ? std::set<int> { 200 } : std::set<int> { 208 });
    play.Leave();
    EXPECT_EQ(play.Runs().size(), 1u);
    // The empty fallback keeps the return in range if the expectation above fails, so the callers'
    // ASSERTs report the fault instead of an out-of-range index.
    return play.Runs().empty() ? RunFile {} : play.Runs()[0];
}

// The run cut after its first n updates (the events before the next update belong to that update).
RunFile FirstUpdates(const RunFile& run, uint32_t n)
{
    // The copy keeps every header field; only the entry list is rebuilt.
    RunFile cut = run;
    cut.entries.clear();
    uint32_t left = n;
    for (const RunEntry& entry : run.entries) {
        // The loop stops as soon as the budget is spent, so events that follow the nth update's
        // keys are dropped and go with the next update.
        if (left == 0)
            break;
        if (!entry.IsKeys()) {
            cut.entries.push_back(entry);
            continue;
        }
        // A key entry stands for value updates with one code, so it may be split; e.g. n = 10 over
        // keys×6, an event, keys×8 takes 6, copies the event, then takes 4 of the 8.
        const uint32_t count = std::min(left, entry.value);
        cut.AppendKeys(entry.code, count);
        left -= count;
    }
    return cut;
}

TEST(GhostRun, FollowsTheReplayOfItsRunUpdateByUpdateAndEndsWithIt)
{
    const RunFile run = RecordedRun();
    ASSERT_GT(run.updates, 100u);
    ASSERT_GT(run.livesLost, 0);
    const std::string bytes = LevelRecordBytes(BusyLevel());
    GhostRun ghost;
    ASSERT_EQ(ghost.Begin(run, bytes), RunCheckFailure::None);
    for (uint32_t n = 1; n <= run.updates; ++n) {
        ghost.Step();
        // Each check replays the run from its start, so only updates 1 to 3, every 7th and the
        // last are compared (1, 2, 3, 7, 14, …), which keeps the test's cost down.
        if (n % 7 != 0 && n != run.updates && n > 3)
            continue;
        SCOPED_TRACE(n);
        const Simulation replay = ReplayRun(FirstUpdates(run, n), BusyLevel());
        ASSERT_EQ(ghost.Updates(), replay.Updates());
        ASSERT_TRUE(ghost.Field().SameRulesState(replay.Field()));
        EXPECT_EQ(ghost.Field().ballX, replay.Field().ballX);
        EXPECT_EQ(ghost.Field().ballY, replay.Field().ballY);
        // The ghost is shown exactly while the replayed field is not dying.
        EXPECT_EQ(ghost.Visible(), replay.Field().dying == 0);
    }
    // The run's keys are over: the ghost is gone and stays gone.
    ghost.Step();
    EXPECT_TRUE(ghost.Finished());
    EXPECT_FALSE(ghost.Visible());
    ghost.Step();
    // Further steps leave the update count at the run's end.
    EXPECT_EQ(ghost.Updates(), run.updates);
}

TEST(GhostRun, RefusesARunOfAnotherLevelOrRules)
{
    const RunFile run = RecordedRun();
    const std::string bytes = LevelRecordBytes(BusyLevel());
    RunFile otherRules = run;
    // Only the rules version changes, so the refusal comes from the version check and not from the
    // level.
    ++otherRules.rulesVersion;
    LevelRecord edited = BusyLevel();
    // Changing a single cell changes the level bytes, which the check catches as a different level
    // hash.
    edited.cells[5] = 0;
    const struct {
        const char* name;
        RunFile run;
        std::string level;
        RunCheckFailure refusal;
    } cases[] = {
        { "edited level", run, LevelRecordBytes(edited), RunCheckFailure::LevelHashDiffers },
        { "other rules", otherRules, bytes, RunCheckFailure::RulesVersionDiffers },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GhostRun ghost;
        EXPECT_EQ(ghost.Begin(c.run, c.level), c.refusal);
        // After a refused Begin, a Step leaves the ghost finished and hidden.
        ghost.Step();
        EXPECT_TRUE(ghost.Finished());
        EXPECT_FALSE(ghost.Visible());
    }
}

TEST(GhostChoice, TheOptionsCycleOffBestAndAChosenRun)
{
    const std::string path = "runs\\easy\\level03\\Kim.000004.run";
    const struct {
        std::string value, chosen;
        bool forward;
        std::string next;
    } cases[] = {
        { "off", "", true, "best" },
        { "best", "", true, "off" },
        { "off", "", false, "best" },
        { "", "", true, "best" }, // unset reads as off
        { "nonsense", "", true, "best" },
        { "off", path, true, "best" },
        { "best", path, true, path },
        { path, path, true, "off" },
        { "off", path, false, path },
        { path, path, false, "best" },
    };
    // Forward the cycle runs off → best → chosen run → off, and backward in reverse; with no
    // chosen run, best goes back to off; an empty or unknown value counts as off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value + " " + c.chosen);
        EXPECT_EQ(NextGhostValue(c.value, c.chosen, c.forward), c.next);
    }
    EXPECT_EQ(GhostKindOf("best"), GhostKind::Best);
    EXPECT_EQ(GhostKindOf(path), GhostKind::Chosen);
    // The match is case-sensitive, so "BEST" reads as off.
    EXPECT_EQ(GhostKindOf("BEST"), GhostKind::Off);
}

class GhostChoiceFiles : public ScratchFolders { };

TEST_F(GhostChoiceFiles, BestIsTheStoredBestAndAChosenRunOnlyOnItsOwnLevel)
{
    RunFile run = RecordedRun();
    run.set = "easy";
    run.level = 3;
    run.result = RunResult::Completed; // the store keeps a completed run as the best
    ASSERT_TRUE(RunStore::Save(run));
    const RunStore::Listing listing = RunStore::Load("easy", 3, "Kim");
    ASSERT_TRUE(listing.best.has_value());

    EXPECT_FALSE(GhostRunFor("off", "easy", 3, "Kim").has_value());
    // The best run is looked up by set, level and profile, so another profile or another level
    // finds none.
    EXPECT_FALSE(GhostRunFor("best", "easy", 3, "Ann").has_value());
    EXPECT_FALSE(GhostRunFor("best", "easy", 4, "Kim").has_value());
    const std::optional<RunFile> best = GhostRunFor("best", "easy", 3, "Kim");
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(*best, run);

    // The path of the run file just saved, taken from the listing's recent runs.
    const std::string& chosen = listing.recent.back().path;
    EXPECT_TRUE(GhostRunFor(chosen, "Easy", 3, "Ann").has_value()); // any profile races it; sets ignore case
    EXPECT_FALSE(GhostRunFor(chosen, "easy", 2, "Kim").has_value());
    EXPECT_FALSE(GhostRunFor(chosen, "hard", 3, "Kim").has_value());
    // A path to a file that doesn't exist gives no run.
    EXPECT_FALSE(GhostRunFor(dir / "missing.run", "easy", 3, "Kim").has_value());
}

} // namespace
