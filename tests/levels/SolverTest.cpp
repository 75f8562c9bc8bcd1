// Tests of the level solver: found solutions replay cleanly, impossible levels are recognised, limits hold.
#include "tools/zonderik-solve/Solver.h"
#include "game/LevelText.h"
#include "tools/zonderik-solve/SolutionFacts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LevelRecord Level(const std::string& text)
{
    LevelRecord level;
    std::string error;
    EXPECT_TRUE(ParseLevelText(text, level, error)) << error;
    return level;
}

struct SolvableCase {
    const char* name;
    const char* text;
};

void PrintTo(const SolvableCase& c, std::ostream* os)
{
    *os << c.name << ":\n" << c.text;
}

// Each needs a different part of the search: plain steering, a push whose slide must
// run on in restored states, a detour around a deadly cell, a mode switch, an enemy to
// pass, a colour changer and a gate, and a level message to dismiss.
const SolvableCase kSolvable[] = {
    { "Steering", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. Br .. .. .. .. .. .. .. .. .. .. Br .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. Br .. .. .. .. .. .. .. .. .. .. Br .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
    { "PushThroughDoorway", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. ## .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. ## .. .. .. .. Br .. ##
## .. .. .. .. .. .. .. ## .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. ## .. .. .. .. .. .. ##
## .. .. @@ .. .. .. .. Pr .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. Pr .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. ## .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. ## .. .. .. .. Br .. ##
## .. .. .. .. .. .. .. ## .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
    { "DeadlyFloorAndGate", R"(colour blue
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. ## .. .. .. .. .. .. .. .. ##
## .. Bg .. .. .. Gg .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. Gg .. .. .. @@ .. .. Cg .. ##
## .. .. .. .. .. ## .. .. .. .. .. .. .. .. ##
## XX XX XX XX XX ## XX XX XX XX .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
    { "ModeSwitch", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## .. ## ## ## ## ## ## ## ##
## Br .. .. .. .. .. .. .. .. .. .. .. .. MM ##
## ## ## ## ## ## ## .. ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. @@ .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
    { "PastAnEnemy", R"(message "Mind the guard."
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## E> .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## Br ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
};

class SolvableLevelTest : public testing::TestWithParam<SolvableCase> { };

TEST_P(SolvableLevelTest, SolutionReplaysToCompletionWithoutDeath)
{
    const LevelRecord level = Level(GetParam().text);
    const SolverResult result = SolveLevel(level);
    ASSERT_TRUE(result.Solved()) << SolverStopName(result.stop);
    EXPECT_EQ(result.mismatchUpdate, 0u) << "replay left the states the search stored";
    EXPECT_EQ(result.updates, result.script.TotalUpdates());
    EXPECT_GT(result.statesVisited, 0u);
    const SolutionFacts facts = ReplaySolution(level, result.script);
    EXPECT_TRUE(facts.Clean());
    EXPECT_GT(facts.decisions, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolvableLevelTest, testing::ValuesIn(kSolvable),
    [](const testing::TestParamInfo<SolvableCase>& info) { return std::string(info.param.name); });

// The field of kSolvable has a block walled in; no key sequence can reach it.
TEST(Solver, WalledInBlockIsReportedAsImpossible)
{
    const LevelRecord level = Level(R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. Br .. .. .. .. .. .. .. .. .. ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. ## Br .. ##
## .. .. .. .. .. @@ .. .. .. .. .. ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)");
    const SolverResult result = SolveLevel(level);
    EXPECT_EQ(result.stop, SolverStop::Exhausted);
    EXPECT_TRUE(result.script.runs.empty());
    EXPECT_GT(result.statesVisited, 100u);
}

// The only way to the block leads over a deadly cell: the solver must not offer a run
// that loses a life.
TEST(Solver, BlockReachableOnlyThroughDeathIsImpossible)
{
    const LevelRecord level = Level(R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. ## Br ## ## ## ## ## ## ## ## ##
## .. .. .. .. ## XX ## ## ## ## ## ## ## ## ##
## .. .. @@ .. .. .. ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)");
    EXPECT_EQ(SolveLevel(level).stop, SolverStop::Exhausted);
}

TEST(Solver, StopsAtTheStateLimit)
{
    SolverOptions options;
    options.maxStates = 50;
    const SolverResult result = SolveLevel(Level(kSolvable[0].text), options);
    EXPECT_EQ(result.stop, SolverStop::StateLimit);
    EXPECT_LE(result.statesVisited, 50u + 6u); // one expansion may add its few moves
}

TEST(Solver, StopsAtTheMemoryLimit)
{
    SolverOptions options;
    options.memoryBytes = 1; // below even the empty tables
    EXPECT_EQ(SolveLevel(Level(kSolvable[0].text), options).stop, SolverStop::MemoryLimit);
}

TEST(Solver, LevelWithoutBallStartIsRefused)
{
    LevelRecord level;
    level.cells[CellIndex(3, 3)] = CELL_BLOCK_RED;
    EXPECT_EQ(SolveLevel(level).stop, SolverStop::NoBallStart);
}

TEST(SolutionFacts, CountsPressesColourChangesAndPushes)
{
    // The ball starts between a green changer and a green pushable block, in a corridor
    // one cell high (the walled-in block in the corner keeps the level running). Left
    // touches the changer and bounces the ball back to the right half of its cell; the
    // next press right pushes the block against the wall; the last one only moves the
    // ball within its cell.
    const LevelRecord level = Level(R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## Cg @@ Pg .. ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## Br
)");
    InputScript script;
    script.Append(0, 50);
    script.Append(SIM_LEFT);
    script.Append(0, 20);
    script.Append(SIM_RIGHT);
    script.Append(0, 20);
    script.Append(SIM_RIGHT);
    script.Append(0, 20);
    const SolutionFacts facts = ReplaySolution(level, script, 0);
    EXPECT_EQ(facts.decisions, 3u);
    EXPECT_EQ(facts.colourChanges, 1u);
    EXPECT_EQ(facts.pushes, 1u);
    EXPECT_EQ(facts.blocks, 1u);
    EXPECT_EQ(facts.outcome, SimOutcome::Running);
}

} // namespace
