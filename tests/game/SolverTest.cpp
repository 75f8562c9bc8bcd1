// Tests of the level solver: solutions replay, impossible levels are recognised, limits, cancel and threads.
#include "game/Solver.h"
#include "game/LevelText.h"
#include "game/SolutionFacts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

LevelRecord Level(const std::string& text)
{
    LevelRecord level;
    std::string error;
    EXPECT_TRUE(ParseLevelText(text, level, error)) << error;
    return level;
}

struct LevelCase {
    const char* name;
    const char* text;
};
void PrintTo(const LevelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each needs a different part of the search: plain steering, a push whose slide must
// run on in restored states, a detour around a deadly cell, a mode switch, an enemy to
// pass, a level message to dismiss, soft blocks that one colour clears for another (the
// pruning must not call the red block unreachable), and a key to fetch before its lock.
const LevelCase kSolvable[] = {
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
    { "SoftBlocksClearedForAnotherColour", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Cb .. .. .. .. .. @@ .. .. .. .. .. .. Cr ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## Sb ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## .. ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## Br ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
    { "KeyBeforeLock", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## Kr .. .. .. .. @@ .. .. .. Lr .. Br ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
};

class SolvableLevelTest : public testing::TestWithParam<LevelCase> { };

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

TEST_P(SolvableLevelTest, CheapestFirstWithoutPruningAlsoSolves)
{
    SolverOptions options;
    options.guide = 0;
    options.prune = false;
    const LevelRecord level = Level(GetParam().text);
    const SolverResult result = SolveLevel(level, options);
    ASSERT_TRUE(result.Solved()) << SolverStopName(result.stop);
    EXPECT_TRUE(ReplaySolution(level, result.script).Clean());
}

INSTANTIATE_TEST_SUITE_P(Cases, SolvableLevelTest, testing::ValuesIn(kSolvable),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// No key sequence completes these: a block walled in, a block reachable only over a
// deadly cell, a block behind a pushable block that cannot move (the block behind it and
// walls hold it), a block of a colour no changer gives, and a key behind its own lock.
const LevelCase kImpossible[] = {
    { "WalledInBlock", R"(grid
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
)" },
    { "BlockOnlyThroughDeath", R"(grid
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
)" },
    { "PushableBlockStuck", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. ## ## ## ## ## ## ## ##
## .. .. @@ .. .. .. .. Pr Br ## ## ## ## ## ##
## .. .. .. .. .. .. .. ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
    { "ColourNoChangerGives", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. @@ .. .. .. .. .. .. Cb .. Bg .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
    { "KeyBehindItsLock", R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## Br Lr .. .. .. @@ .. .. .. Lr Kr ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)" },
};

class ImpossibleLevelTest : public testing::TestWithParam<LevelCase> { };

// The map sees these at the start, before a single move.
TEST_P(ImpossibleLevelTest, IsReportedAtOnceWithPruning)
{
    const SolverResult result = SolveLevel(Level(GetParam().text));
    EXPECT_EQ(result.stop, SolverStop::Exhausted) << SolverStopName(result.stop);
    EXPECT_TRUE(result.script.runs.empty());
    EXPECT_EQ(result.statesExpanded, 0u);
    EXPECT_EQ(result.statesPruned, 1u);
}

// The full search agrees with the map.
TEST_P(ImpossibleLevelTest, IsReportedAfterEveryStateWithoutPruning)
{
    SolverOptions options;
    options.prune = false;
    const SolverResult result = SolveLevel(Level(GetParam().text), options);
    EXPECT_EQ(result.stop, SolverStop::Exhausted) << SolverStopName(result.stop);
    EXPECT_TRUE(result.script.runs.empty());
    EXPECT_GT(result.statesVisited, 10u);
    EXPECT_EQ(result.statesPruned, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImpossibleLevelTest, testing::ValuesIn(kImpossible),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

// The block sits above a one-way cell that lets the ball down but not up, so the optimistic
// map cannot rule it out; two guards patrolling closed corridors of different lengths make
// the states many (their positions repeat only every 12480 updates). The search would run
// for minutes.
const char* const kLongSearch = R"(grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## E> .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## E> .. .. .. .. .. .. .. .. .. .. .. .. ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. Br .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## vv ## ## ## ## ## ## ## ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. @@ .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

// Waits (at most 20 s) until the counter has passed the value; returns what it read last.
uint64_t WaitForStates(const SolverControl& control, uint64_t above)
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    uint64_t seen = control.statesSearched.load();
    while (seen <= above && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        seen = control.statesSearched.load();
    }
    return seen;
}

TEST(SolverThreads, ProgressGrowsAndCancelStopsTheSearchAtOnce)
{
    const LevelRecord level = Level(kLongSearch);
    SolverControl control;
    SolverResult result;
    std::atomic<bool> done { false };
    std::thread worker([&] {
        result = SolveLevel(level, SolverOptions {}, &control);
        done = true;
    });
    const uint64_t first = WaitForStates(control, 0);
    const uint64_t second = WaitForStates(control, first + 10000);
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first + 10000);
    EXPECT_FALSE(done.load()) << "the long search ended by itself: " << SolverStopName(result.stop);

    const auto cancelled = Clock::now();
    control.cancel = true;
    worker.join();
    // Generous: the search looks at the flag before every expansion (well under a
    // millisecond each); without that it would run on for minutes.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - cancelled).count(), 2.0);
    EXPECT_EQ(result.stop, SolverStop::Cancelled);
    EXPECT_TRUE(result.script.runs.empty());
    EXPECT_EQ(control.statesSearched.load(), result.statesVisited);
    EXPECT_GE(result.statesVisited, second);
}

TEST(SolverThreads, CancelSetBeforehandStopsBeforeTheFirstMove)
{
    SolverControl control;
    control.cancel = true;
    const SolverResult result = SolveLevel(Level(kSolvable[0].text), SolverOptions {}, &control);
    EXPECT_EQ(result.stop, SolverStop::Cancelled);
    EXPECT_EQ(result.statesExpanded, 0u);
}

// Searches share nothing: two at once on two threads find what one finds alone.
TEST(SolverThreads, ParallelSearchesMatchASearchAlone)
{
    const LevelRecord level = Level(kSolvable[5].text);
    const SolverResult alone = SolveLevel(level);
    ASSERT_TRUE(alone.Solved());
    SolverResult results[2];
    SolverControl controls[2];
    std::thread a([&] { results[0] = SolveLevel(level, SolverOptions {}, &controls[0]); });
    std::thread b([&] { results[1] = SolveLevel(level, SolverOptions {}, &controls[1]); });
    a.join();
    b.join();
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(results[n].stop, SolverStop::Solved);
        EXPECT_EQ(results[n].script.runs, alone.script.runs);
        EXPECT_EQ(results[n].statesVisited, alone.statesVisited);
        EXPECT_EQ(controls[n].statesSearched.load(), alone.statesVisited);
    }
}

struct LimitCase {
    const char* name;
    SolverOptions options;
    SolverStop stop;
};
void PrintTo(const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

SolverOptions With(uint64_t maxStates, uint64_t memoryBytes, double maxSeconds)
{
    SolverOptions options;
    options.maxStates = maxStates;
    options.memoryBytes = memoryBytes;
    options.maxSeconds = maxSeconds;
    return options;
}

class LimitTest : public testing::TestWithParam<LimitCase> { };

TEST_P(LimitTest, StopsAtTheLimit)
{
    const SolverResult result = SolveLevel(Level(kLongSearch), GetParam().options);
    EXPECT_EQ(result.stop, GetParam().stop) << SolverStopName(result.stop);
    EXPECT_TRUE(result.script.runs.empty());
    EXPECT_LE(result.statesVisited, GetParam().options.maxStates + 6u); // one expansion adds its few moves
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitTest,
    testing::Values(LimitCase { "States", With(5000, 3ULL << 30, 0), SolverStop::StateLimit },
        LimitCase { "Memory", With(40'000'000, 1, 0), SolverStop::MemoryLimit },
        LimitCase { "Time", With(40'000'000, 3ULL << 30, 0.2), SolverStop::TimeLimit }),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(Solver, LevelWithoutBallStartIsRefused)
{
    LevelRecord level;
    level.cells[CellIndex(3, 3)] = CELL_BLOCK_RED;
    EXPECT_EQ(SolveLevel(level).stop, SolverStop::NoBallStart);
}

TEST(Solver, SolvesLevelBytesInBothForms)
{
    const LevelRecord level = Level(kSolvable[0].text);
    const SolverResult fromText = SolveLevelBytes(kSolvable[0].text);
    const SolverResult fromFile = SolveLevelBytes(LevelRecordBytes(level));
    ASSERT_TRUE(fromText.Solved());
    ASSERT_TRUE(fromFile.Solved());
    EXPECT_EQ(fromText.script.runs, fromFile.script.runs);
}

// The editor hands over its playfield: the search starts from the record, whatever the
// playfield shows at the moment.
TEST(Solver, SolvesAPlayfieldFromItsRecord)
{
    Playfield field;
    field.level = Level(kSolvable[0].text);
    Playfield running = field;
    ASSERT_TRUE(running.StartLevel()); // takes the ball start off the grid
    running.ballX += 40;
    const SolverResult fromRecord = SolvePlayfield(field);
    ASSERT_TRUE(fromRecord.Solved());
    EXPECT_EQ(SolvePlayfield(running).stop, SolverStop::NoBallStart);
    EXPECT_EQ(fromRecord.script.runs, SolveLevel(field.level).script.runs);
}

TEST(Solver, TextWithErrorsIsABadLevel)
{
    const SolverResult result = SolveLevelBytes("colour red\ngrid\n## ##\n");
    EXPECT_EQ(result.stop, SolverStop::BadLevel);
    EXPECT_FALSE(result.error.empty());
}

TEST(Solver, SolutionFileTextParsesBackToTheScript)
{
    const LevelRecord level = Level(kSolvable[4].text); // with a level message
    const SolverResult result = SolveLevel(level);
    ASSERT_TRUE(result.Solved());
    EXPECT_EQ(result.script.runs.front().keys, SIM_SPACE);
    const SolutionFacts facts = ReplaySolution(level, result.script);
    const std::string text = SolutionFileText(result, facts.updatesToComplete, facts.decisions);
    EXPECT_NE(text.find("; states-visited: " + std::to_string(result.statesVisited) + "\n"), std::string::npos);
    InputScript back;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, back, error)) << error;
    EXPECT_EQ(back.runs, result.script.runs);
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
