// The command-line tools: levelc round trips and errors, zonderik-sim outcomes and its verification of run files.
#include "game/LevelRecord.h"
#include "game/LevelText.h"
#include "game/RunFile.h"
#include "game/Simulation.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Holds what RunTool saw. A status of -1 stands both for a pipe that could not be opened and for a
// tool that did not exit normally, for example one killed by a signal.
struct Result {
    int status = -1;
    std::string output;
};

// Runs a command line, returning its exit status and standard output (standard error
// joins it when mergeErrors is set).
Result RunTool(const std::string& command, bool mergeErrors = false)
{
    Result result;
    // The shell runs the command line, so paths are pasted in as they stand. Standard error is
    // either merged into the pipe or sent to /dev/null, so output holds only standard output
    // unless mergeErrors is set.
    FILE* pipe = ::popen((command + (mergeErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t got;
    // Reads in 4096-byte pieces until fread returns 0 at the end of the pipe, so output of any
    // length is collected whole.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    // pclose waits for the child and returns its wait status. Only a normal exit yields the exit
    // code; anything else is reported as -1.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The ball starts in column 1 of row 1 and falls two rows onto the blue block in column 1 of row
// 3. The message must be dismissed before play starts. The first line is a ';' comment, which
// levelc has to accept.
const char* const kLevel = R"(; falls onto the blue block
colour blue
message "Down!"
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## Bb .. .. .. .. .. .. .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

TEST(Levelc, CompilesAndDecompilesExactly)
{
    ScratchDir dir;
    dir.Write("a.txt", kLevel);
    ASSERT_EQ(
        RunTool(std::string(LEVELC_PATH) + " compile " + (dir / "a.txt") + " " + (dir / "level01.dat")).status, 0);
    const std::string bytes = dir.Read("level01.dat");
    // A compiled level always has the fixed file size, whatever the text held.
    ASSERT_EQ(bytes.size(), kLevelFileSize);
    EXPECT_EQ(LevelRecordFromBytes(bytes).Message(), "Down!");

    const Result text = RunTool(std::string(LEVELC_PATH) + " decompile " + (dir / "level01.dat"));
    ASSERT_EQ(text.status, 0);
    dir.Write("b.txt", text.output);
    ASSERT_EQ(RunTool(std::string(LEVELC_PATH) + " compile " + (dir / "b.txt") + " " + (dir / "b.dat")).status, 0);
    EXPECT_EQ(dir.Read("b.dat"), bytes);
}

TEST(Levelc, ReportsTheFileAndLineOfAnErrorAndWritesNothing)
{
    ScratchDir dir;
    std::string broken = kLevel;
    broken.replace(broken.find("Bb"), 2, "Zz");
    dir.Write("bad.txt", broken);
    const Result result
        = RunTool(std::string(LEVELC_PATH) + " compile " + (dir / "bad.txt") + " " + (dir / "bad.dat"), true);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("bad.txt: line 8: unknown cell \"Zz\" in column 1"), std::string::npos)
        << result.output;
    // A failed compile must not leave a partial output file behind.
    EXPECT_FALSE(dir.Exists("bad.dat"));
    // An unknown subcommand exits with 2, apart from the 1 of a level that fails to compile.
    EXPECT_EQ(RunTool(std::string(LEVELC_PATH) + " frobnicate x").status, 2);
}

// One zonderik-sim run: the key script text, extra command-line options, the expected exit status,
// and a piece of text the output must contain.
struct SimCase {
    const char* script;
    const char* options;
    int status;
    const char* expected;
};
// Lets gtest print a case in readable form when it fails.
void PrintTo(const SimCase& c, std::ostream* os)
{
    *os << "script " << testname::Quoted(c.script) << ", options " << testname::Quoted(c.options) << " -> status "
        << c.status << ", output containing " << testname::Quoted(c.expected);
}
class Sim : public ::testing::TestWithParam<SimCase> { };

// The tool is given the level as text, not a compiled file, followed by the key script and the
// options.
TEST_P(Sim, PrintsTheOutcome)
{
    ScratchDir dir;
    dir.Write("level.txt", kLevel);
    dir.Write("keys.txt", GetParam().script);
    const Result result = RunTool(
        std::string(SIM_PATH) + " " + (dir / "level.txt") + " " + (dir / "keys.txt") + " " + GetParam().options);
    EXPECT_EQ(result.status, GetParam().status) << result.output;
    EXPECT_NE(result.output.find(GetParam().expected), std::string::npos) << result.output;
}

// Space hides the message on update 1; the ball moves from update 51 and reaches the block
// on update 66 (bonus 997 by then), the payout takes 54 updates, then 199 more.
INSTANTIATE_TEST_SUITE_P(Runs, Sim,
    ::testing::Values(
        SimCase { "1 space\n", "", 0,
            "outcome: completed\nupdates: 319\nscore: 1007\nbonus: 0\nlives: 3\nlives-lost: 0\nremaining: 0\n" },
        SimCase { "1 space\n", "--max-updates 60", 1, "outcome: timeout\nupdates: 60\nscore: 0\nbonus: 998" },
        SimCase { "1 space\n", "--trace --max-updates 52", 1,
            "51 - x=40 y=44 colour=2 vx=0 vy=1 mode=1 score=0 remaining=1\n" },
        SimCase { "1 space\n1 left\n", "--trace --max-updates 52", 1, "51 - x=40 y=44 colour=2 vx=5 vy=1 mode=1" }),
    [](const testing::TestParamInfo<SimCase>& info) {
        // The test name is built from the words of the script, with the words of the options
        // appended after an underscore when there are any.
        const std::string options = info.param.options;
        return testname::Words(info.param.script) + (options.empty() ? "" : "_" + testname::Words(options));
    });

// Both refusals exit with 2: a key name the script parser does not know (reported with its line),
// and a level file of the right size that holds no ball start.
TEST(Sim, RefusesBadScriptsAndLevelsWithoutBallStart)
{
    ScratchDir dir;
    dir.Write("level.txt", kLevel);
    dir.Write("keys.txt", "3 jump\n");
    Result result = RunTool(std::string(SIM_PATH) + " " + (dir / "level.txt") + " " + (dir / "keys.txt"), true);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("line 1: unknown key \"jump\""), std::string::npos) << result.output;

    dir.Write("empty.dat", std::string(kLevelFileSize, '\0'));
    result = RunTool(std::string(SIM_PATH) + " " + (dir / "empty.dat"), true);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find("no ball start"), std::string::npos) << result.output;
}

// A run of kLevel as the game records it: Space on the first update, then no key.
RunFile RecordedRun(const std::string& levelBytes)
{
    // Builds a run the way the game would record it. The level is simulated with Space on the
    // first update and no key afterwards, for at most 5000 updates. The key list is Space followed
    // by Updates() - 1 empty updates, so the run covers exactly as many updates as the simulation
    // ran. Score and bonus are taken from the simulation, so an honest verification agrees with
    // them.
    LevelRecord level;
    std::string error;
    EXPECT_TRUE(LevelFromFileBytes(levelBytes, level, error)) << error;
    Simulation sim(level, 1, 3);
    EXPECT_TRUE(sim.Start());
    InputScript script;
    script.Append(SIM_SPACE);
    sim.Run(script, 5000);
    RunFile run;
    run.set = "tests";
    run.profile = "Kim";
    // The hash is taken over the exact file bytes, so any changed byte, like the one appended to
    // other.dat, makes the level's hash differ.
    run.levelHash = Sha256Of(levelBytes);
    run.result = RunResult::Completed;
    run.AppendKeys(SIM_SPACE);
    run.AppendKeys(0, static_cast<uint32_t>(sim.Updates()) - 1);
    run.score = sim.Field().score;
    run.bonus = sim.Field().bonus;
    return run;
}

TEST(Sim, VerifiesARunFileOrSaysWhyNot)
{
    ScratchDir dir;
    dir.Write("a.txt", kLevel);
    ASSERT_EQ(
        RunTool(std::string(LEVELC_PATH) + " compile " + (dir / "a.txt") + " " + (dir / "level01.dat")).status, 0);
    // The copy under tests/ matches the run's set name "tests", so --data can find the level from
    // the set name alone.
    dir.Write("tests/level01.dat", dir.Read("level01.dat"));
    dir.Write("other.dat", dir.Read("tests/level01.dat") + "x");
    const RunFile run = RecordedRun(dir.Read("tests/level01.dat"));
    dir.Write("good.run", WriteRunFile(run));
    RunFile cheated = run;
    cheated.score += 100;
    dir.Write("cheated.run", WriteRunFile(cheated));
    // Cut off after 70 bytes, the text no longer parses as a run file.
    dir.Write("broken.run", WriteRunFile(run).substr(0, 70));
    const struct {
        const char* name;
        std::string arguments;
        int status;
        const char* says;
    } cases[] = {
        { "verified by set name", "good.run --data " + dir.Path(), 0, "outcome: completed\n" },
        { "verified on the given level", "good.run --level " + (dir / "tests/level01.dat"), 0, "verified: yes\n" },
        { "a score claimed", "cheated.run --data " + dir.Path(), 1, "reason: the score differs\n" },
        { "another level", "good.run --level " + (dir / "other.dat"), 2, "the level's hash differs" },
        { "no such level", "good.run --data " + (dir / "nowhere"), 2, "the level is unknown" },
        { "not a run file", "broken.run", 2, "is not a run file" },
        { "no run file", "", 2, "usage" },
    };
    // Each case runs inside the scratch folder, with ZONDERIK_HOME pointed at a subfolder that
    // holds nothing. Exit status 0 means verified, 1 means the replay disagrees with what the run
    // claims, and 2 means the run could not be checked at all.
    for (const auto& c : cases) {
        // The player's own folder must not lend the level.
        const Result result = RunTool(
            "cd " + dir.Path() + " && ZONDERIK_HOME=" + (dir / "home") + " " + SIM_PATH + " --verify " + c.arguments,
            true);
        EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.name << "\n" << result.output;
    }
}

} // namespace
