// End-to-end: a level played with its solution, then its records and par in the level selection and a second
// play racing the first as a ghost.
#include "EndToEnd.h"
#include "ShippedPlay.h"

#include "base/VariableStore.h"
#include "game/GhostChoice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// ChooseFirstLevel selects the level on step 30 and clicks Play on step 50.
constexpr uint32_t kPlayClicked = 50;

TEST(GhostEndToEnd, ASecondPlayRacesTheBestRunAndTheSelectionShowsTheRecords)
{
    GameFolder folder;
    CopyShippedSets(folder);
    // A first run that leaves at once tells on which step the level's first update comes.
    ASSERT_EQ(folder.Run(ChooseFirstLevel(0), {}, kPlayClicked + 60), 0) << folder.Log();
    const auto probe = RecordedRuns(folder);
    ASSERT_EQ(probe.size(), 1u) << folder.Log();
    const uint32_t firstStep = kPlayClicked + 60 - probe[0].second.updates + 1;

    // The tutorial's first level played with its solution: the profile's best run.
    const InputScript solution = ShippedSolution("tutorial");
    const uint32_t end = firstStep + static_cast<uint32_t>(solution.TotalUpdates()) + 400;
    ASSERT_EQ(folder.Run(ChooseFirstLevel(0) + KeyEvents(solution, firstStep), {}, end), 0) << folder.Log();
    bool completed = false;
    for (const auto& [path, run] : RecordedRuns(folder))
        completed = completed || run.result == RunResult::Completed;
    ASSERT_TRUE(completed) << folder.Log();

    // Racing it: the player closes the level message and stands still while the ghost plays
    // the solution.
    VariableStore config;
    ASSERT_TRUE(config.Load(folder.dir / "config.dat"));
    config.SetString(kGhostVariable, kGhostBest);
    ASSERT_TRUE(config.Save(folder.dir / "config.dat"));
    ASSERT_EQ(folder.Run(ChooseFirstLevel(0) + std::to_string(firstStep + 1) + " key press Space\n",
                  { { 40, "level-records.png" }, { firstStep + 100, "ghost-racing.png" } }, firstStep + 120),
        0)
        << folder.Log();
    ExpectReference(folder, "level-records.png");
    ExpectReference(folder, "ghost-racing.png");
}

} // namespace
