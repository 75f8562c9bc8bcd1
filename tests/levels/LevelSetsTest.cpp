// Tests of the shipped level sets: every stored solution completes its level through the real rules.
#include "game/GameFiles.h"
#include "game/LevelText.h"
#include "game/RunCheck.h"
#include "game/ScriptRun.h"
#include "game/Simulation.h"
#include "game/SolutionFacts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The five set directories, in the order ShippedLevels walks them;
// EachSetHasItsInformationAndEnoughLevels also expects every one of them to hold a setinfo.txt.
const char* const kSets[] = { "tutorial", "easy", "medium", "hard", "classic" };

// Builds the path as ZK_SOURCE_DIR + "/data/levels/" + set + "/" + name, for example set "easy",
// number 3, extension "txt" gives ".../data/levels/easy/level03.txt".
std::string LevelSource(const std::string& set, int number, const char* extension)
{
    char name[32];
    // %02d pads to two digits, and ShippedLevels stops at 99, so the 32-byte buffer holds any name
    // used here.
    std::snprintf(name, sizeof name, "level%02d.%s", number, extension);
    return std::string(ZK_SOURCE_DIR) + "/data/levels/" + set + "/" + name;
}

struct ShippedLevel {
    std::string set;
    int number = 0;
};

// gtest calls this to show a failing parameter as "set easy, level 3" instead of its raw bytes.
void PrintTo(const ShippedLevel& c, std::ostream* os)
{
    *os << "set " << c.set << ", level " << c.number;
}

// Every level source of every set, numbered from 1 until the first missing one.
std::vector<ShippedLevel> ShippedLevels()
{
    std::vector<ShippedLevel> levels;
    for (const char* set : kSets) {
        std::string text;
        // The numbering stops at the first file that cannot be read, so a gap in a set hides every
        // later level of that set; each level text may be up to 1 MiB (1u << 20).
        for (int n = 1; n <= 99 && ReadFileBytes(LevelSource(set, n, "txt"), 1u << 20, text); ++n)
            levels.push_back(ShippedLevel { set, n });
    }
    return levels;
}

std::string LevelName(const testing::TestParamInfo<ShippedLevel>& info)
{
    // Gives test names such as "easy_3"; gtest accepts only letters, digits and underscores here,
    // so set names must keep to those.
    return info.param.set + "_" + std::to_string(info.param.number);
}

class ShippedLevelTest : public testing::TestWithParam<ShippedLevel> {
protected:
    void SetUp() override
    {
        std::string text, error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test below runs on an
        // unparsed level.
        ASSERT_TRUE(ReadFileBytes(LevelSource(GetParam().set, GetParam().number, "txt"), 1u << 20, text));
        ASSERT_TRUE(ParseLevelText(text, level, error)) << error;
    }
    // Filled by SetUp from the level's text file and read by every test of the fixture.
    LevelRecord level;
};

TEST_P(ShippedLevelTest, StoredSolutionCompletesWithoutLosingALife)
{
    std::string text, error;
    // Solution scripts may be far larger than level texts, so the cap here is 64 MiB.
    ASSERT_TRUE(ReadFileBytes(LevelSource(GetParam().set, GetParam().number, "solution"), 64u << 20, text))
        << "no stored solution";
    InputScript script;
    ASSERT_TRUE(ParseInputScript(text, script, error)) << error;
    const SolutionFacts facts = ReplaySolution(level, script);
    ASSERT_TRUE(facts.started) << "no ball start";
    EXPECT_EQ(facts.outcome, SimOutcome::Completed);
    EXPECT_EQ(facts.livesLost, 0);
    EXPECT_GT(facts.updatesToComplete, 0u);
}

TEST_P(ShippedLevelTest, AScriptRunOfTheSolutionReplaysToTheSameEnd)
{
    std::string text, error;
    ASSERT_TRUE(ReadFileBytes(LevelSource(GetParam().set, GetParam().number, "solution"), 64u << 20, text));
    InputScript script;
    ASSERT_TRUE(ParseInputScript(text, script, error)) << error;
    // Played as in the game: lives and score carried from earlier levels, the update counter
    // where it stands (a multiple of 8, as the solver's runs begin).
    ScriptRun play(level, 2, 512, 4000);
    play.Play(script);
    // After the script ends the run may still be going, so up to 1000 empty steps let it reach its
    // end.
    for (int n = 0; n < 1000 && !play.Over(); ++n)
        play.Step({});
    ASSERT_EQ(play.Runs().size(), 1u);
    const RunFile& run = play.Runs()[0];
    EXPECT_EQ(run.result, RunResult::Completed);
    const RunCheck check = VerifyRun(run, &play.LevelBytes());
    EXPECT_TRUE(check.Verified()) << RunCheckFailureText(check.failure);
    // ReplayRun starts from the level alone, without the carried-in score, so the played field's
    // score is brought down by the same 4000 before the two states are compared; run.score must
    // then equal the replay's score.
    const Simulation sim = ReplayRun(run, level);
    Playfield game = play.Field();
    game.score -= 4000;
    EXPECT_TRUE(sim.Field().SameRulesState(game));
    EXPECT_EQ(sim.Field().score, run.score);
}
TEST_P(ShippedLevelTest, ItsSolutionMadeIntoARunByRecordScriptRunVerifies)
{
    std::string text, error;
    ASSERT_TRUE(ReadFileBytes(LevelSource(GetParam().set, GetParam().number, "solution"), 64u << 20, text));
    InputScript script;
    ASSERT_TRUE(ParseInputScript(text, script, error)) << error;
    RunFile header;
    header.set = GetParam().set;
    header.level = static_cast<uint16_t>(GetParam().number);
    header.profile = "Kim";
    const std::string bytes = LevelRecordBytes(level);
    const std::optional<RunFile> run = RecordScriptRun(bytes, script, header);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->result, RunResult::Completed);
    EXPECT_EQ(run->profile, "Kim");
    EXPECT_EQ(run->set, GetParam().set);
    // The run's hash must be the SHA-256 of the very bytes it was recorded from, which ties it to
    // this level text.
    EXPECT_EQ(run->levelHash, Sha256Of(bytes));
    EXPECT_TRUE(VerifyRun(*run, &bytes).Verified());
}

TEST_P(ShippedLevelTest, IsNotSolvedByDoingNothing)
{
    // Two minutes of play at the normal pace, with lives enough to outlast any death.
    EXPECT_FALSE(CompletesWithoutKeys(level, 6000));
}

TEST_P(ShippedLevelTest, HasBlocksToClear)
{
    Simulation sim(level);
    ASSERT_TRUE(sim.Start());
    // Start must find a ball start; a positive remaining count means there is at least one block
    // left to clear.
    EXPECT_GT(sim.Field().remaining, 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, ShippedLevelTest, testing::ValuesIn(ShippedLevels()), LevelName);

TEST(LevelSets, EachSetHasItsInformationAndEnoughLevels)
{
    // Collected once and then counted per set.
    const std::vector<ShippedLevel> levels = ShippedLevels();
    for (const char* set : kSets) {
        std::string info;
        EXPECT_TRUE(ReadFileBytes(std::string(ZK_SOURCE_DIR) + "/data/levels/" + set + "/setinfo.txt", 1u << 16, info))
            << set;
        int count = 0;
        for (const ShippedLevel& level : levels)
            count += level.set == set ? 1 : 0;
        // The tutorial set needs at least 13 levels, every other set at least 12.
        EXPECT_GE(count, std::string(set) == "tutorial" ? 13 : 12) << set;
    }
}

TEST(LevelSets, TutorialLevelsExplainTheirIdea)
{
    std::string text, error;
    // Unlike ShippedLevels this loop has no upper bound of 99; it ends at the first missing
    // tutorial level.
    for (int n = 1; ReadFileBytes(LevelSource("tutorial", n, "txt"), 1u << 20, text); ++n) {
        LevelRecord level;
        ASSERT_TRUE(ParseLevelText(text, level, error)) << error;
        const std::string message = level.Message();
        // Each tutorial message must be between 40 and 160 characters long, inclusive.
        EXPECT_GE(message.size(), 40u) << "tutorial level " << n;
        EXPECT_LE(message.size(), 160u) << "tutorial level " << n;
    }
}

} // namespace
