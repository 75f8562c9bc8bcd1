// Tests of the update-by-update replay: it ends where the verification's replay ends, events included, and refuses what
// it cannot replay faithfully.
#include "Fixtures.h"
#include "game/RunCheck.h"
#include "game/ScriptRun.h"
#include "game/Simulation.h"

#include "game/GameFiles.h"
#include "game/LevelText.h"
#include "game/RunPlayer.h"

#include <gtest/gtest.h>

namespace {

// A shipped level played with its stored solution, as the game records it.
struct ShippedRun {
    LevelRecord level;
    std::string bytes;
    RunFile run;
};

// Reads the set's first level and its stored solution (each read capped at 1u << 20 bytes) and
// plays the solution through ScriptRun with 3 lives, start tick 0 and no carried score, as the
// recorder test's constructor arguments show. It uses EXPECT rather than ASSERT because gtest's
// fatal assertions only work in functions returning void.
ShippedRun RecordShipped(const std::string& set)
{
    ShippedRun shipped;
    std::string text, solutionText, error;
    const std::string folder = std::string(ZK_SOURCE_DIR) + "/data/levels/" + set + "/";
    EXPECT_TRUE(ReadFileBytes(folder + "level01.txt", 1u << 20, text));
    EXPECT_TRUE(ReadFileBytes(folder + "level01.solution", 1u << 20, solutionText));
    EXPECT_TRUE(ParseLevelText(text, shipped.level, error)) << error;
    InputScript solution;
    EXPECT_TRUE(ParseInputScript(solutionText, solution, error)) << error;
    ScriptRun play(shipped.level, 3, 0, 0);
    play.Play(solution);
    // The solution can stop before the level's closing updates, so empty steps let the game finish
    // and hand over its run; the cap of 1000 stops a solution that never finishes from looping
    // forever.
    for (int n = 0; n < 1000 && play.Runs().empty(); ++n)
        play.Step({});
    EXPECT_EQ(play.Runs().size(), 1u);
    // When no run was recorded the default RunFile is returned, so the callers' ASSERT on the
    // result fails instead of reading past an empty vector.
    if (!play.Runs().empty())
        shipped.run = play.Runs()[0];
    // These are the bytes whose hash the run carries, which both VerifyRun and RunPlayer::Open
    // check.
    shipped.bytes = play.LevelBytes();
    return shipped;
}

// Steps the player to its end; the updates it took.
uint32_t PlayOut(RunPlayer& player)
{
    // Only Step calls that return true are counted, so the closing call that returns false is left
    // out and the count equals the updates replayed.
    uint32_t steps = 0;
    while (player.Step())
        ++steps;
    return steps;
}

class ShippedSolution : public testing::TestWithParam<const char*> { };

TEST_P(ShippedSolution, TheViewersReplayEndsInTheVerifiedStateAndScore)
{
    const ShippedRun shipped = RecordShipped(GetParam());
    ASSERT_EQ(shipped.run.result, RunResult::Completed);
    // The verification is the reference: the player has to reach the same update count, score and
    // rules state.
    const RunCheck check = VerifyRun(shipped.run, &shipped.bytes);
    ASSERT_TRUE(check.Verified()) << RunCheckFailureText(check.failure);

    RunPlayer player;
    ASSERT_EQ(player.Open(shipped.run, &shipped.bytes), RunCheckFailure::None);
    EXPECT_EQ(PlayOut(player), check.updates);
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(player.Updates(), player.TotalUpdates());
    EXPECT_EQ(player.Result(), RunResult::Completed);
    EXPECT_EQ(player.Sim().Field().score, check.score);
    // Comparing the whole rules state against a separate ReplayRun catches differences that the
    // score alone would hide.
    EXPECT_TRUE(player.Sim().Field().SameRulesState(ReplayRun(shipped.run, shipped.level).Field()));
    EXPECT_FALSE(player.Step()) << "a finished replay stays on its last frame";
}

INSTANTIATE_TEST_SUITE_P(FirstLevels, ShippedSolution, testing::Values("tutorial", "easy", "medium", "hard"));

TEST(RunPlayer, PausesRetriesAndTickJumpsReplayAsTheVerificationDoes)
{
    // This is the same script as the recorder's full-play test: 4 lives, start tick 301 and a
    // carried score of 5000, with a pause of 37 steps, so the player has to replay pause jumps and
    // a retry.
    ScriptRun play(FallLevel(), 4, 301, 5000);
    play.SetPauseSteps(37);
    play.Step({ 57 });
    for (int n = 0; n < 20; ++n)
        play.Step({ 57 });
    play.Step({ 1 }); // the pause menu: the update counter jumps
    for (int n = 0; n < 40; ++n)
        play.Step({});
    // Retry costs a life, which is why LivesLost is 1 after the replay.
    play.Recorder().Retry(play.Field());
    // Key 203 is down on 3 of every 7 steps until the game ends or 2000 steps pass.
    for (int n = 0; n < 2000 && !play.Over(); ++n)
        play.Step(n % 7 < 3 ? std::set<int> { 203 } : std::set<int> {});
    ASSERT_EQ(play.Runs().size(), 1u);
    const RunFile& run = play.Runs()[0];

    RunPlayer player;
    ASSERT_EQ(player.Open(run, &play.LevelBytes()), RunCheckFailure::None);
    PlayOut(player);
    const Simulation replay = ReplayRun(run, FallLevel());
    EXPECT_EQ(player.Updates(), replay.Updates());
    EXPECT_EQ(player.Sim().LivesLost(), 1);
    EXPECT_TRUE(player.Sim().Field().SameRulesState(replay.Field()));

    // Restart goes back to the state before the first update, and plays the same again.
    player.Restart();
    // Restart resets the update count and the keys shown, and the second play-out must end in the
    // same rules state as the first.
    EXPECT_EQ(player.Updates(), 0u);
    EXPECT_EQ(player.Keys(), 0);
    EXPECT_FALSE(player.Finished());
    PlayOut(player);
    EXPECT_TRUE(player.Sim().Field().SameRulesState(replay.Field()));
}

TEST(RunPlayer, ReportsTheKeysOfEachUpdate)
{
    // Only the level hash is set, and it must match the bytes given to Open, or Open refuses with
    // LevelHashDiffers.
    RunFile run;
    run.levelHash = Sha256Of(LevelRecordBytes(FallLevel()));
    // AppendKeys adds keys for a number of updates: 1 + 3 + 2 = 6 updates, one per value in
    // expected.
    run.AppendKeys(SIM_SPACE, 1);
    run.AppendKeys(SIM_LEFT | SIM_SPEED, 3);
    // The tick event comes after four updates, and the two SIM_RIGHT updates after it bring the
    // tick from 500 to the 502 checked below.
    run.AppendEvent(RunEntry::kTick, 500);
    run.AppendKeys(SIM_RIGHT, 2);
    const std::string bytes = LevelRecordBytes(FallLevel());
    RunPlayer player;
    ASSERT_EQ(player.Open(run, &bytes), RunCheckFailure::None);
    const uint8_t expected[]
        = { SIM_SPACE, SIM_LEFT | SIM_SPEED, SIM_LEFT | SIM_SPEED, SIM_LEFT | SIM_SPEED, SIM_RIGHT, SIM_RIGHT };
    for (const uint8_t keys : expected) {
        ASSERT_TRUE(player.Step());
        EXPECT_EQ(player.Keys(), keys);
    }
    // The jump came between the fourth and the fifth update.
    EXPECT_EQ(player.Sim().Field().tick, 502);
    EXPECT_TRUE(player.Finished());
    // The keys run out before the level is done, so the player reports Left.
    EXPECT_EQ(player.Result(), RunResult::Left);
}

TEST(RunPlayer, RefusesARunItCannotReplayFaithfully)
{
    const ShippedRun shipped = RecordShipped("tutorial");
    RunFile otherRules = shipped.run;
    // The rules version is one above the rules this build plays.
    otherRules.rulesVersion = static_cast<uint16_t>(kRulesVersion + 1);
    std::string changed = shipped.bytes;
    // Flipping the low bit of the middle byte changes the level's hash, so the run no longer
    // matches it.
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 1);
    const struct {
        const char* name;
        // This is a reference: shipped.run and otherRules outlive the array.
        const RunFile& run;
        const std::string* bytes;
        RunCheckFailure failure;
    } cases[] = {
        { "changed level", shipped.run, &changed, RunCheckFailure::LevelHashDiffers },
        { "other rules", otherRules, &shipped.bytes, RunCheckFailure::RulesVersionDiffers },
        { "no level", shipped.run, nullptr, RunCheckFailure::UnknownLevel },
    };
    // On each refusal the player stays unopened, counts as finished and never steps.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunPlayer player;
        EXPECT_EQ(player.Open(c.run, c.bytes), c.failure);
        EXPECT_FALSE(player.Opened());
        EXPECT_TRUE(player.Finished());
        EXPECT_FALSE(player.Step());
    }
}

TEST(RunPlayer, ACompletedLevelsRunUnderWayIsMadeWhole)
{
    const ShippedRun shipped = RecordShipped("easy");
    // The run as it stood when the banner came: the closing updates cut off.
    Simulation sim(shipped.level, 1, 3);
    // Start must succeed before the first Step.
    ASSERT_TRUE(sim.Start());
    RunFile soFar = shipped.run;
    // soFar keeps the shipped run's header fields but loses its entries, its update count and its
    // Completed result, as the run stood when the level was won.
    soFar.entries.clear();
    soFar.updates = 0;
    soFar.result = RunResult::Left;
    // This expands the key entries into one byte per update; the condition e.IsKeys() skips
    // events, so they add nothing.
    const std::vector<uint8_t> keys = [&] {
        std::vector<uint8_t> all;
        for (const RunEntry& e : shipped.run.entries)
            for (uint32_t n = 0; e.IsKeys() && n < e.value; ++n)
                all.push_back(e.code);
        return all;
    }();
    // Stepping stops at the first update where complete is nonzero, so every closing update after
    // it is left out.
    for (size_t n = 0; n < keys.size() && sim.Field().complete == 0; ++n) {
        sim.Step(keys[n]);
        soFar.AppendKeys(keys[n]);
    }
    ASSERT_NE(sim.Field().complete, 0);
    // FinishCompletedRun must play the missing closing updates from the level alone, reaching the
    // shipped run's update count and score.
    const RunFile whole = FinishCompletedRun(soFar, shipped.level);
    EXPECT_EQ(whole.result, RunResult::Completed);
    EXPECT_EQ(whole.updates, shipped.run.updates);
    EXPECT_EQ(whole.score, shipped.run.score);
    EXPECT_TRUE(VerifyRun(whole, &shipped.bytes).Verified());
}

} // namespace
