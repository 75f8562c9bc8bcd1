// Levels that cannot be played: their faults, and a game refusing to start or go on to them; the level-complete
// figures.
#include "game/LevelCheck.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/GameProgress.h"
#include "game/Simulation.h"
#include "tests/game/Fixtures.h"
#include "tests/support/ScratchDir.h"

namespace {

// A ball start next to one block: the smallest playable level here.
const char* const kPlayableRow = "## @@ Br .. .. .. .. .. .. .. .. .. .. .. .. ##";
const char* const kBallRow = "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##";
const char* const kOpenRow = "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##";

std::string Bytes(const LevelRecord& record)
{
    return LevelRecordBytes(record);
}

struct FaultCase {
    const char* name;
    std::string bytes;
    LevelFault fault;
};
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<FaultCase> FaultCases()
{
    // The full bytes of a playable level; the damaged cases below cut or extend it.
    const std::string whole = Bytes(MakeLevel({ kPlayableRow }));
    return {
        { "Playable", whole, LevelFault::None },
        { "SoftBlockCounts", Bytes(MakeLevel({ kBallRow, "## Sg .. .. .. .. .. .. .. .. .. .. .. .. .. ##" })),
            LevelFault::None },
        { "NoBallStart", Bytes(MakeLevel({ "## .. Br .. .. .. .. .. .. .. .. .. .. .. .. ##" })),
            LevelFault::NoBallStart },
        { "EmptyBoard", Bytes(LevelRecord()), LevelFault::NoBallStart },
        // Keys, locks, grey blocks and walls are no blocks to clear.
        { "NothingCounted", Bytes(MakeLevel({ "## @@ [] Kr Lr Pr .. .. .. .. .. .. .. .. .. ##" })),
            LevelFault::NoBlocks },
        { "Truncated", whole.substr(0, 700), LevelFault::Damaged },
        { "OneByteShort", whole.substr(0, kLevelFileSize - 1), LevelFault::Damaged },
        { "TrailingBytes", whole + "x", LevelFault::Damaged },
        { "EmptyFile", "", LevelFault::Damaged },
    };
}

// The program and user folders in a scratch folder.
class Folders : public ScratchFolders { };

// The scratch program and user folders combined with one fault case per instance.
class LevelFiles : public Folders, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(LevelFiles, FaultOfTheFileAndAGameRefusesAllButAPlayableOne)
{
    const FaultCase& c = GetParam();
    // The bytes check and the file check must report the same fault.
    dir.Write("mine/level01.dat", c.bytes);
    EXPECT_EQ(CheckLevelBytes(c.bytes), c.fault);
    EXPECT_EQ(CheckLevelFile("mine", 1), c.fault);

    GameProgress progress;
    progress.set = "mine";
    progress.level = 1;
    Playfield field;
    VariableStore variables;
    int32_t step = 0;
    // A game starts only on a level with no fault.
    EXPECT_EQ(progress.StartGame(field, variables, step), c.fault == LevelFault::None);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelFiles, ::testing::ValuesIn(FaultCases()),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(Folders, MissingFilesAndRefusedSetNames)
{
    EXPECT_EQ(CheckLevelFile("mine", 1), LevelFault::Missing);
    dir.Write("mine/level01.dat", Bytes(MakeLevel({ kPlayableRow })));
    EXPECT_EQ(CheckLevelFile("mine", 2), LevelFault::Missing);
    // A set name that climbs out of the folder is treated like a missing file.
    EXPECT_EQ(CheckLevelFile("../mine", 1), LevelFault::Missing);
}

TEST(LevelCheck, TheLastBlockStillCompletesALevelThatHadSome)
{
    // The ball falls onto the only block; its level figures are kept for the banner.
    Simulation sim(
        MakeLevel({ kBallRow, kOpenRow, "## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##" }, "colour red\n"));
    ASSERT_TRUE(sim.Start());
    int updates = 0;
    // The cap of 500 updates keeps a level that never completes from hanging the test.
    while (sim.Field().complete == 0 && updates < 500) {
        sim.Step(0);
        ++updates;
    }
    ASSERT_EQ(sim.Field().complete, 1);
    EXPECT_EQ(sim.Field().counted, 1);
    EXPECT_EQ(sim.Field().levelBonus, sim.Field().bonus);
    EXPECT_EQ(sim.Field().playUpdates, static_cast<uint32_t>(updates - 49));
    // Clearing the single block is worth 10 points over the score at the level's start.
    EXPECT_EQ(sim.Field().score - sim.Field().levelStartScore, 10);
}

TEST_F(Folders, AnUnplayableNextLevelEndsTheGameWhereItIs)
{
    // Each faulty case is put at level 2, between two playable levels, to show the game doesn't
    // skip over it.
    for (const FaultCase& c : FaultCases()) {
        if (c.fault == LevelFault::None)
            continue;
        SCOPED_TRACE(c.name);
        dir.Write("mine/level01.dat", Bytes(MakeLevel({ kPlayableRow })));
        dir.Write("mine/level02.dat", c.bytes);
        dir.Write("mine/level03.dat", Bytes(MakeLevel({ kPlayableRow })));
        GameProgress progress;
        progress.set = "mine";
        progress.level = 1;
        Playfield field;
        EXPECT_EQ(progress.AdvanceLevel(field, "kim"), LevelAdvance::Unplayable);
        EXPECT_EQ(progress.level, 1);
        // The profile file's first byte still records the completed level.
        EXPECT_EQ(dir.Read("mine/kim.profile")[0], 1); // the level played still counts
    }
}

TEST(NewPlayer, StartsOnTheEasiestDifficultyAndKeepsAChosenOne)
{
    VariableStore fresh;
    ApplyNewPlayerDefaults(fresh);
    EXPECT_EQ(fresh.GetInt("Difficulty"), kEasiestDifficulty);
    EXPECT_EQ(DifficultyFor(fresh.GetInt("Difficulty")).lives, 10);
    EXPECT_EQ(DifficultyFor(fresh.GetInt("Difficulty")).stepMs, 40);

    // Both 0 and 1 are kept as chosen rather than being reset to the default.
    for (const int32_t chosen : { 0, 1 }) {
        VariableStore variables;
        variables.SetInt("Difficulty", chosen);
        ApplyNewPlayerDefaults(variables);
        EXPECT_EQ(variables.GetInt("Difficulty"), chosen);
    }
}

} // namespace
