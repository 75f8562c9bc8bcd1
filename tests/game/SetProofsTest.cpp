// Tests of the proofs of a player's set: the run that fits each level file as it now is, and the solver's proofs.
#include "game/SetProofs.h"
#include "Fixtures.h"
#include "game/Playfield.h"
#include "game/RunStore.h"
#include "game/ScriptRun.h"

#include <gtest/gtest.h>

namespace {

LevelRecord Tagged(const char* message)
{
    LevelRecord level = FallLevel();
    level.SetMessage(message);
    return level;
}

// Space hides the message on the first update; the ball then falls onto the block.
RunFile Completing(const LevelRecord& level, int number, const std::string& profile = "Kim")
{
    InputScript script;
    script.Append(SIM_SPACE);
    RunFile header;
    header.set = "mine";
    header.level = static_cast<uint16_t>(number);
    header.profile = profile;
    const std::optional<RunFile> run = RecordScriptRun(LevelRecordBytes(level), script, header);
    EXPECT_TRUE(run.has_value());
    return run.value_or(RunFile {});
}

class SetProofsTest : public ScratchFolders {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Playfield::SaveLevel("mine", 1, Tagged("one")));
        ASSERT_TRUE(Playfield::SaveLevel("mine", 2, Tagged("two")));
    }
};

TEST_F(SetProofsTest, EachLevelTakesARunOfItsFileAsItIsThenTheSolversProof)
{
    const RunFile one = Completing(Tagged("one"), 1);
    ASSERT_TRUE(RunStore::Save(one));
    // Level 2 was played before its message changed: that run proves nothing now.
    ASSERT_TRUE(RunStore::Save(Completing(Tagged("two, as it was"), 2)));
    SetProofs proofs = FindSetProofs("mine", "Kim");
    ASSERT_EQ(proofs.levels.size(), 2u);
    EXPECT_EQ(proofs.levels[0].source, LevelProof::Source::Played);
    EXPECT_EQ(proofs.levels[0].run, one);
    EXPECT_EQ(proofs.levels[0].levelBytes, LevelRecordBytes(Tagged("one")));
    EXPECT_EQ(proofs.Missing(), std::vector<int> { 2 });
    EXPECT_FALSE(proofs.Complete());
    // Another profile's runs are not this one's proofs.
    EXPECT_EQ(FindSetProofs("mine", "Ann").Missing(), (std::vector<int> { 1, 2 }));

    const RunFile solver = Completing(Tagged("two"), 2);
    ASSERT_TRUE(SaveSolverProof(solver));
    proofs = FindSetProofs("mine", "Kim");
    EXPECT_EQ(proofs.levels[1].source, LevelProof::Source::Solver);
    EXPECT_EQ(proofs.levels[1].run, solver);
    EXPECT_TRUE(proofs.Complete());

    // Level 1 edited and saved: its run no longer fits, though the store still holds it.
    ASSERT_TRUE(Playfield::SaveLevel("mine", 1, Tagged("one, edited")));
    EXPECT_EQ(FindSetProofs("mine", "Kim").Missing(), std::vector<int> { 1 });
}

TEST_F(SetProofsTest, TheBestRunThatReplaysIsChosen)
{
    const std::string bytes = LevelRecordBytes(Tagged("one"));
    const RunFile good = Completing(Tagged("one"), 1);
    RunFile claimsMore = good; // scores better on paper, but its replay does not
    claimsMore.score += 100;
    RunFile otherLevel = Completing(Tagged("another"), 1);
    otherLevel.score += 200;
    RunFile died = good;
    died.result = RunResult::Died;
    EXPECT_EQ(BestProof(bytes, { otherLevel, claimsMore, died, good }), good);
    EXPECT_FALSE(BestProof(bytes, { otherLevel, claimsMore, died }).has_value());
    EXPECT_FALSE(BestProof(bytes, {}).has_value());
}

TEST_F(SetProofsTest, ASetWithoutLevelsIsNeverComplete)
{
    EXPECT_TRUE(FindSetProofs("none", "Kim").levels.empty());
    EXPECT_FALSE(FindSetProofs("none", "Kim").Complete());
}

} // namespace
