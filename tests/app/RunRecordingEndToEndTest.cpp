// End-to-end: the real game plays the first shipped level of each set with its stored solution, and the run file
// it records verifies with zonderik-sim.
#include "ChildProcess.h"
#include "EndToEnd.h"
#include "ShippedPlay.h"

#include "game/GameFiles.h"
#include "game/InputScript.h"
#include "game/RunFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The Play button of the level selection is clicked on this step (ChooseFirstLevel).
constexpr uint32_t kProbeSteps = 150;

// zonderik-sim --verify on a run file, the levels from the build's game folder.
int VerifyWithSimulator(const std::string& runPath, std::string* output)
{
    return Shell(std::string(SIM_PATH) + " --verify '" + runPath + "' --data '"
            + fs::path(ZK_GAME_EXE).parent_path().string() + "'",
        output);
}

class RecordedSolution : public testing::TestWithParam<int> { };

TEST_P(RecordedSolution, TheGameRecordsARunTheSimulatorVerifies)
{
    // A first run leaves the level early: its run (left) tells on which step the level's
    // first update came.
    GameFolder probe;
    CopyShippedSets(probe);
    ASSERT_EQ(probe.Run(ChooseFirstLevel(GetParam()), {}, kProbeSteps), 0) << probe.Log();
    const auto left = RecordedRuns(probe);
    ASSERT_EQ(left.size(), 1u) << probe.Log();
    EXPECT_EQ(left[0].second.result, RunResult::Left);
    EXPECT_EQ(VerifyWithSimulator(left[0].first, nullptr), 0);
    const uint32_t firstStep = kProbeSteps - left[0].second.updates + 1;
    const std::string set = left[0].second.set;

    const InputScript solution = ShippedSolution(set);
    ASSERT_GT(solution.TotalUpdates(), 0u);
    GameFolder folder;
    CopyShippedSets(folder);
    const uint32_t end = firstStep + static_cast<uint32_t>(solution.TotalUpdates()) + 400;
    ASSERT_EQ(folder.Run(ChooseFirstLevel(GetParam()) + KeyEvents(solution, firstStep), {}, end), 0) << folder.Log();

    bool completed = false;
    for (const auto& [path, run] : RecordedRuns(folder)) {
        SCOPED_TRACE(path);
        std::string output;
        EXPECT_EQ(VerifyWithSimulator(path, &output), 0) << output;
        if (run.result == RunResult::Completed && run.level == 1) {
            completed = true;
            EXPECT_EQ(run.livesLost, 0);
            EXPECT_NE(output.find("outcome: completed\n"), std::string::npos) << output;
            EXPECT_TRUE(fs::exists(fs::path(path).parent_path() / (run.profile + ".best.run")));
        }
    }
    EXPECT_TRUE(completed) << "level 1 of " << set << " was not completed";
}

INSTANTIATE_TEST_SUITE_P(FirstLevelOfEachSet, RecordedSolution, testing::Range(0, 5));

// The tutorial's first level played with its stored solution, then its runs opened from the
// level selection and the completed one watched: playing, paused, and at 4x.
TEST(ReplayViewer, ARunPlayedIsWatchedFromTheLevelSelection)
{
    GameFolder probe;
    CopyShippedSets(probe);
    ASSERT_EQ(probe.Run(ChooseFirstLevel(0), {}, kProbeSteps), 0) << probe.Log();
    const auto left = RecordedRuns(probe);
    ASSERT_EQ(left.size(), 1u) << probe.Log();
    const uint32_t firstStep = kProbeSteps - left[0].second.updates + 1;

    std::string text, error;
    ASSERT_TRUE(ReadFileBytes(std::string(ZK_SOURCE_DIR) + "/data/levels/tutorial/level01.solution", 1u << 24, text));
    InputScript solution;
    ASSERT_TRUE(ParseInputScript(text, solution, error)) << error;
    GameFolder folder;
    CopyShippedSets(folder);
    const uint32_t end = firstStep + static_cast<uint32_t>(solution.TotalUpdates()) + 400;
    ASSERT_EQ(folder.Run(ChooseFirstLevel(0) + KeyEvents(solution, firstStep), {}, end), 0) << folder.Log();

    // The level selection as ChooseFirstLevel reaches it, Runs instead of Play, then Watch on
    // the first row (the best run). P pauses; Up twice makes 1x 4x, P plays on.
    Script script;
    script.text = ChooseFirstLevel(0);
    script.text.replace(script.text.find("45 mouse move 90 425"), 20, "45 mouse move 200 425");
    script.Click(60, "90 435");
    script.At(90, "key press P").At(100, "key press Up").At(105, "key press Up").At(110, "key press P");
    ASSERT_EQ(folder.Run(script.text,
                  { { 58, "runs_list.png" }, { 85, "replay_playing.png" }, { 98, "replay_paused.png" },
                      { 130, "replay_4x.png" } },
                  140),
        0)
        << folder.Log();
    // The date column depends on the day the test runs.
    ExpectReference(folder, "runs_list.png", { { 100, 80, 270, 380 } });
    ExpectReference(folder, "replay_playing.png");
    ExpectReference(folder, "replay_paused.png");
    ExpectReference(folder, "replay_4x.png");
}

TEST(ReplayViewer, TheCommandLineRefusesABadRunWithTheReason)
{
    GameFolder folder;
    folder.dir.Write("bad.run", "not a run file");
    std::string output;
    const int status = Shell("cd '" + folder.dir.Path() + "' && env ZONDERIK_HOME='" + folder.dir.Path()
            + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./zonderik --replay bad.run",
        &output);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("This run cannot be played back. The run file could not be read."), std::string::npos)
        << output;
}

} // namespace
