// Tests of recording in play: what the rules received replays through the simulator to the same end.
#include "Fixtures.h"
#include "game/RunCheck.h"
#include "game/ScriptRun.h"
#include "game/Simulation.h"

#include <gtest/gtest.h>

namespace {

// The ball bounces onto a deadly cell.
const LevelRecord& DeadlyLevel()
{
    static const LevelRecord level = MakeLevel(
        {
            "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##",
            "## @@ .. .. .. .. .. .. .. .. .. .. .. .. Br ##",
            "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## XX .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
        },
        "colour red\n");
    return level;
}

// Verifies the run and compares the replay's final rules state with the game's.
void ExpectReplaysAsPlayed(const ScriptRun& play, const RunFile& run, const LevelRecord& level)
{
    const RunCheck check = VerifyRun(run, &play.LevelBytes());
    EXPECT_TRUE(check.Verified()) << RunCheckFailureText(check.failure) << ": replay " << RunResultName(check.result)
                                  << " after " << check.updates << " updates, score " << check.score;
    const Simulation sim = ReplayRun(run, level);
    Playfield game = play.Field();
    game.score = run.score; // the game's score carries earlier levels
    EXPECT_TRUE(sim.Field().SameRulesState(game));
}

TEST(RunRecorder, AFullPlayWithPausesARetryAndADeathVerifies)
{
    ScriptRun play(FallLevel(), 4, 301, 5000);
    play.SetPauseSteps(37); // the update counter goes on while paused
    play.Step({ 57 }); // Space hides the message
    for (int n = 0; n < 20; ++n)
        play.Step({ 57 }); // the speed key held on
    play.Step({ 1 }); // Escape: the pause menu
    for (int n = 0; n < 40; ++n)
        play.Step({});
    play.Recorder().Retry(play.Field()); // the pause menu's retry: a life goes
    for (int n = 0; n < 2000 && !play.Over(); ++n)
        play.Step(n % 7 < 3 ? std::set<int> { 203 } : std::set<int> {});
    ASSERT_EQ(play.Pauses(), 1);
    ASSERT_EQ(play.Runs().size(), 1u);
    const RunFile& run = play.Runs()[0];
    EXPECT_EQ(run.result, RunResult::Completed);
    EXPECT_EQ(run.livesAtStart, 4);
    EXPECT_EQ(run.livesLost, 1);
    EXPECT_EQ(run.startTick, 301);
    EXPECT_EQ(run.score, play.Field().score - 5000);
    ExpectReplaysAsPlayed(play, run, FallLevel());
}

TEST(RunRecorder, EveryEndIsRecordedAndVerifies)
{
    struct Case {
        const char* name;
        const LevelRecord& level;
        int updates; // steps played before the game screen is left
        RunResult result;
    };
    const Case cases[] = {
        { "completed", FallLevel(), 3000, RunResult::Completed },
        { "died", DeadlyLevel(), 3000, RunResult::Died },
        { "left", FallLevel(), 90, RunResult::Left },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun play(c.level, 2, 5, 0);
        for (int n = 0; n < c.updates && !play.Over(); ++n)
            play.Step(n < 130 ? std::set<int> { 57 } : std::set<int> {});
        play.Leave();
        ASSERT_EQ(play.Runs().size(), 1u);
        EXPECT_EQ(play.Runs()[0].result, c.result);
        EXPECT_EQ(play.Runs()[0].livesLost, c.result == RunResult::Died ? 2 : 0);
        ExpectReplaysAsPlayed(play, play.Runs()[0], c.level);
    }
}

TEST(RunRecorder, AKeyHeldAsTheLevelEndsDoesNotSteerTheNextLevel)
{
    // The same level twice. Right is held through the first level's closing updates and let
    // go when the second begins: the second must start as a fresh Simulation starts, its ball
    // falling straight onto the block.
    ScriptRun play(FallLevel(), 3, 0, 0, 1);
    bool checked = false;
    for (int n = 0; n < 4000 && !play.Over(); ++n) {
        const bool closing = play.Field().complete != 0 && play.Runs().empty();
        const bool newMessage = play.Field().messageShowing && !play.Runs().empty() && n % 2 == 0;
        play.Step(n == 0 || newMessage ? std::set<int> { 57 } : (closing ? std::set<int> { 205 } : std::set<int> {}));
        if (!play.Runs().empty() && !checked) {
            checked = true;
            EXPECT_EQ(play.Field().vx, 0) << "the key steered the next level before its first update";
        }
    }
    play.Leave();
    ASSERT_EQ(play.Runs().size(), 2u);
    for (const RunFile& run : play.Runs()) {
        EXPECT_EQ(run.result, RunResult::Completed);
        const RunCheck check = VerifyRun(run, &play.LevelBytes());
        EXPECT_TRUE(check.Verified()) << RunCheckFailureText(check.failure);
    }
}

TEST(RunRecorder, PressesTheKeyFormCannotTellApartAreNotPassedOn)
{
    ScriptRun play(FallLevel(), 3, 0, 0);
    play.Step({ 1 }); // Escape hides the message
    // Released and pressed again between two updates: newly pressed for the input system,
    // held for a key script. The rules do not see it, so the replay agrees.
    play.ReleaseBetweenSteps(1);
    play.Step({ 1 });
    EXPECT_EQ(play.Pauses(), 0);
    play.Step({});
    play.Step({ 1 }); // a press after an update without it: the pause menu
    EXPECT_EQ(play.Pauses(), 1);
    play.Step({});
    play.Leave();
    ASSERT_EQ(play.Runs().size(), 1u);
    ExpectReplaysAsPlayed(play, play.Runs()[0], FallLevel());
}

TEST(RunRecorder, ASpeedKeyHeldSinceBeforeTheLevelDoesNotHideTheMessage)
{
    // Space pressed on the menu and held: the input system reads it as not newly pressed.
    ScriptRun play(FallLevel(), 3, 0, 0);
    play.HoldBeforeStart(57);
    for (int n = 0; n < 30; ++n)
        play.Step({ 57 });
    EXPECT_TRUE(play.Field().messageShowing);
    play.Step({});
    play.Step({ 57 }); // pressed again
    EXPECT_FALSE(play.Field().messageShowing);
    play.Leave();
    ASSERT_EQ(play.Runs().size(), 1u);
    ExpectReplaysAsPlayed(play, play.Runs()[0], FallLevel());
}

TEST(RunRecorder, OtherControlKeysRecordAsTheirRoles)
{
    ScriptRun play(FallLevel(), 3, 0, 0);
    play.Field().controls = ControlKeys { 30, 32, 17, 31, 42 }; // A, D, W, S, left Shift
    for (int n = 0; n < 3000 && !play.Over(); ++n)
        play.Step(n == 0 ? std::set<int> { 57 } : (n % 9 < 4 ? std::set<int> { 30, 42 } : std::set<int> { 57 }));
    ASSERT_EQ(play.Runs().size(), 1u);
    bool steered = false;
    for (const RunEntry& entry : play.Runs()[0].entries)
        steered = steered || (entry.IsKeys() && (entry.code & SIM_LEFT) && (entry.code & SIM_SPEED));
    EXPECT_TRUE(steered);
    ExpectReplaysAsPlayed(play, play.Runs()[0], FallLevel());
}

} // namespace
