// Key scripts and the simulation driven by them.
#include "game/InputScript.h"
#include "game/Simulation.h"
#include "tests/game/Fixtures.h"
#include "tests/support/ParamName.h"

namespace {

TEST(InputScript, ParsesRunsJoinsEqualOnesAndWritesThemBack)
{
    InputScript script;
    std::string error;
    // A line is a count followed by key names, or "-" for no keys; ";" starts a comment and blank
    // lines are skipped; "3 left speed" and "2 left speed" join into one run of 5, so the total is
    // 50 + 5 + 1 = 56.
    ASSERT_TRUE(ParseInputScript(
        "; start\n50 -\n3 left speed ; go\n2 left speed\n\n1 escape space up down right\n", script, error))
        << error;
    ASSERT_EQ(script.runs.size(), 3u);
    EXPECT_EQ(script.runs[0], (InputScript::Run { 50, 0 }));
    EXPECT_EQ(script.runs[1], (InputScript::Run { 5, SIM_LEFT | SIM_SPEED }));
    EXPECT_EQ(script.runs[2].keys, SIM_ESCAPE | SIM_SPACE | SIM_UP | SIM_DOWN | SIM_RIGHT);
    EXPECT_EQ(script.TotalUpdates(), 56u);
    EXPECT_EQ(script.Expand().size(), 56u);

    InputScript back;
    // Writing the script as text and parsing it again gives the same runs.
    ASSERT_TRUE(ParseInputScript(InputScriptToText(script), back, error)) << error;
    EXPECT_EQ(back.runs, script.runs);
}

struct ScriptError {
    const char* text;
    const char* expected;
};
// Lets gtest print a case as its quoted text and expected error.
void PrintTo(const ScriptError& c, std::ostream* os)
{
    *os << testname::Quoted(c.text) << " -> error containing " << testname::Quoted(c.expected);
}
class ScriptErrors : public ::testing::TestWithParam<ScriptError> { };
TEST_P(ScriptErrors, NameTheLine)
{
    InputScript script;
    std::string error;
    EXPECT_FALSE(ParseInputScript(GetParam().text, script, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}
// Refused are a line not starting with a number, a count of zero, a negative or overflowing count,
// a missing key list, an unknown key, "-" mixed with keys, and two equal lines whose joined length
// passes the limit.
INSTANTIATE_TEST_SUITE_P(Table, ScriptErrors,
    ::testing::Values(ScriptError { "left 3\n", "line 1: a line starts with the number" },
        ScriptError { "1 -\n0 left\n", "line 2" }, ScriptError { "-5 left\n", "line 1" },
        ScriptError { "5\n", "name the keys" }, ScriptError { "5 jump\n", "unknown key \"jump\"" },
        ScriptError { "5 - left\n", "unknown key \"-\"" }, ScriptError { "99999999999999999999 left\n", "line 1" },
        ScriptError { "60000000 -\n60000000 -\n", "longer than" }),
    [](const testing::TestParamInfo<ScriptError>& info) { return testname::Spelled(info.param.text); });

TEST(Simulation, ReplaysAScriptToTheSameEnd)
{
    const LevelRecord level = MakeLevel(
        { "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##", "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##", "## .. Bg .. .. .. .. .. .. .. .. .. .. .. .. ##" },
        "colour green\nmessage \"Right twice\"\n");
    InputScript script;
    std::string error;
    // The level's message asks for right twice; the script presses space once and later presses
    // right twice.
    ASSERT_TRUE(ParseInputScript("1 -\n1 space\n48 -\n1 right\n9 -\n1 right\n", script, error));
    Simulation a(level), b(level);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    // Run is compared against stepping b by hand: the expanded keys, then idle updates until the
    // outcome changes or 5000 updates pass.
    a.Run(script, 5000);
    for (uint8_t keys : script.Expand())
        b.Step(keys);
    while (b.Outcome() == SimOutcome::Running && b.Updates() < 5000)
        b.Step(0);
    EXPECT_EQ(a.Outcome(), SimOutcome::Completed);
    EXPECT_EQ(a.Updates(), b.Updates());
    EXPECT_EQ(a.Field().score, b.Field().score);
    EXPECT_GT(a.Field().score, 10);
    EXPECT_EQ(a.Field().remaining, 0);
    // A finished simulation ignores further steps, so its update count stays the same.
    a.Step(SIM_LEFT); // finished runs stay as they are
    EXPECT_EQ(a.Updates(), b.Updates());
}

TEST(Simulation, ALevelWithoutBallStartDoesNotRun)
{
    // A default record has no ball start, so Start fails and Step counts no update.
    Simulation sim(LevelRecord {});
    EXPECT_FALSE(sim.Start());
    sim.Step(SIM_LEFT);
    EXPECT_EQ(sim.Updates(), 0u);
}

TEST(Simulation, LevelBytesInEitherForm)
{
    LevelRecord record = MakeLevel({ "## @@ Br .. .. .. .. .. .. .. .. .. .. .. .. ##" });
    LevelRecord back;
    std::string error;
    ASSERT_TRUE(LevelFromFileBytes(LevelRecordBytes(record), back, error));
    EXPECT_EQ(back, record);
    ASSERT_TRUE(LevelFromFileBytes(LevelToText(record), back, error)) << error;
    EXPECT_EQ(back, record);
    // Two zero bytes are accepted as a short binary file and load as the empty record, whereas
    // text without a grid is refused.
    ASSERT_TRUE(LevelFromFileBytes(std::string("\0\0", 2), back, error)); // a short level file
    EXPECT_EQ(back, LevelRecord {});
    EXPECT_FALSE(LevelFromFileBytes("colour red\n", back, error));
    EXPECT_NE(error.find("no grid"), std::string::npos);
}

} // namespace
