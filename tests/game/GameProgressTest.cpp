// Game progress: difficulty, settings, profiles, progress files, starting a game and advancing to the mastered case.
#include "game/GameProgress.h"
#include "base/UserNotice.h"
#include "base/VariableStore.h"
#include "files/ProgramPath.h"
#include "files/UserFolder.h"
#include "game/Simulation.h"
#include "tests/game/Fixtures.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchDir.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Adds MakeSet to the scratch-folder fixture, so tests that start a game or advance through a set
// have real level files to load from disk.
class ProgressFiles : public ScratchFolders {
protected:
    // A set with levels 1 .. count, each with a ball start.
    void MakeSet(const std::string& set, int count)
    {
        // The set folder is created before any level is saved into it; create_directories does
        // nothing if the folder already exists.
        std::filesystem::create_directories(dir / set);
        for (int n = 1; n <= count; ++n) {
            // Each level has one row holding a ball start and a single Br block; MakeLevel fills
            // the rows below it with walls.
            LevelRecord record = MakeLevel({ "## @@ Br .. .. .. .. .. .. .. .. .. .. .. .. ##" });
            // startColour follows n % 6, so level 1 gets 1, level 2 gets 2 and level 6 gets 0.
            // Tests read field.ballColour afterwards to tell which level was loaded.
            record.startColour = n % 6;
            // ASSERT inside a void helper returns only from MakeSet, not from the calling test,
            // but a failed save still marks the test failed.
            ASSERT_TRUE(Playfield::SaveLevel(set, n, record));
        }
    }
};

// One table row: the difficulty passed to DifficultyFor, and the lives and update step in
// milliseconds it should give.
struct DifficultyCase {
    int32_t difficulty, lives, stepMs;
};
// Lets gtest print a failing parameter as readable text instead of a raw byte dump.
void PrintTo(const DifficultyCase& c, std::ostream* os)
{
    *os << "difficulty " << c.difficulty << " -> " << c.lives << " lives, step " << c.stepMs << " ms";
}
class Difficulty : public ::testing::TestWithParam<DifficultyCase> { };
TEST_P(Difficulty, SetsLivesAndUpdateStep)
{
    const DifficultySettings s = DifficultyFor(GetParam().difficulty);
    EXPECT_EQ(s.lives, GetParam().lives);
    EXPECT_EQ(s.stepMs, GetParam().stepMs);
}
// The last two rows, 5 and -1, are outside 0..2 and expect the same lives and step as difficulty
// 0.
INSTANTIATE_TEST_SUITE_P(Table, Difficulty,
    ::testing::Values(DifficultyCase { 0, 3, 20 }, DifficultyCase { 1, 5, 30 }, DifficultyCase { 2, 10, 40 },
        DifficultyCase { 5, 3, 20 }, DifficultyCase { -1, 3, 20 }),
    [](const testing::TestParamInfo<DifficultyCase>& info) {
        // Each instance is named after its difficulty value through testname::Number.
        return "Difficulty" + testname::Number(info.param.difficulty);
    });

// The store starts with score 999 and the field with 50. StartGame must zero both and set lives
// from difficulty 1, in the field and under "leben" in the store.
TEST_F(ProgressFiles, StartGameResetsScoreAndLivesAndStartsTheCurrentLevel)
{
    MakeSet("easy", 2);
    VariableStore vars;
    vars.SetInt("Difficulty", 1);
    vars.SetInt("score", 999);
    GameProgress progress;
    progress.set = "easy";
    progress.level = 2;
    Playfield field;
    field.score = 50;
    int32_t step = 0;
    // StartGame reads "Difficulty" from the store and hands the update step back through the step
    // out parameter.
    EXPECT_TRUE(progress.StartGame(field, vars, step));
    EXPECT_EQ(step, 30);
    EXPECT_EQ(field.score, 0);
    EXPECT_EQ(field.lives, 5);
    EXPECT_EQ(vars.GetInt("score"), 0);
    EXPECT_EQ(vars.GetInt("leben"), 5);
    // Ball colour 2 shows that level 2, the current level, was loaded. remaining 1 counts its
    // single Br block.
    EXPECT_EQ(field.ballColour, 2);
    EXPECT_EQ(field.remaining, 1);
}

TEST_F(ProgressFiles, AdvanceLevelRecordsProgressAndMastersTheSetAfterTheLast)
{
    MakeSet("easy", 3);
    GameProgress progress;
    progress.set = "easy";
    progress.level = 1;
    Playfield field;
    // Completing level 1 returns Next, moves progress to level 2 and writes kim's profile file in
    // the set folder.
    EXPECT_EQ(progress.AdvanceLevel(field, "kim"), LevelAdvance::Next);
    EXPECT_EQ(progress.level, 2);
    EXPECT_EQ(field.ballColour, 2);
    std::string bytes = dir.Read("easy/kim.profile");
    // The profile file is always exactly 100 bytes, one per level: byte n-1 is 1 once level n is
    // done.
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0);

    EXPECT_EQ(progress.AdvanceLevel(field, "kim"), LevelAdvance::Next);
    // After level 3, the next level file is missing, so the set ends as SetDone instead of moving
    // to a level 4.
    EXPECT_EQ(progress.AdvanceLevel(field, "kim"), LevelAdvance::SetDone); // level04.dat does not exist
    EXPECT_EQ(progress.level, 3); // the status bar never shows a level the set lacks
    bytes = dir.Read("easy/kim.profile");
    // Levels 1 to 3 are now marked, and byte 3, for a level 4 that was never played, stays 0.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\1\1\1\0", 4));

    GameProgress reread;
    reread.set = "easy";
    // Loading under the upper-case "KIM" still finds the file written for "kim".
    EXPECT_TRUE(reread.LoadProgress("KIM"));
    EXPECT_EQ(reread.progress[2], 1);
    EXPECT_EQ(reread.progress[3], 0);
}

TEST_F(ProgressFiles, MasteredThroughTheRules)
{
    // The rules call the flow's NextLevel when the completed level's time is over.
    MakeSet("easy", 1);
    // A flow that routes the rules' NextLevel into AdvanceLevel, so the whole path from the rules
    // to the progress file runs without a recording host.
    class Flow : public RulesFlow {
    public:
        explicit Flow(GameProgress& p)
            : progress(p)
        {
        }
        void PushPauseMenu() override { }
        void ShowGameOver() override { }
        void ShowMastered() override { ++mastered; }
        bool NextLevel(Playfield& field) override { return progress.AdvanceLevel(field, "kim") == LevelAdvance::Next; }
        void ReloadLevel(Playfield&) override { }
        GameProgress& progress;
        int mastered = 0;
    };
    GameProgress progress;
    progress.set = "easy";
    Flow flow(progress);
    Playfield field;
    // The input and sound parts of the host are passed as null; only the flow is given.
    field.SetHost(RulesHost { nullptr, nullptr, &flow });
    VariableStore vars;
    int32_t step = 0;
    ASSERT_TRUE(progress.StartGame(field, vars, step));
    // With no blocks left, the level counts as completed, and the rules move on once its time is
    // over.
    field.remaining = 0;
    // The loop is capped at 2000 ticks, so a rules change that never reaches the mastered screen
    // fails the test instead of hanging it.
    for (int n = 0; n < 2000 && flow.mastered == 0; ++n) {
        field.UpdateRules();
        field.AdvanceTick();
    }
    // The set has one level, so AdvanceLevel returns SetDone and NextLevel returns false. The test
    // expects this to lead to exactly one ShowMastered.
    EXPECT_EQ(flow.mastered, 1);
    EXPECT_EQ(dir.Read("easy/kim.profile")[0], 1);
}

// LoadProgress replaces the whole array: byte 50, set in memory beforehand, is cleared by a file
// that marks only bytes 0 and 2.
TEST_F(ProgressFiles, MissingAndRefusedProfileFiles)
{
    std::filesystem::create_directories(dir / "easy");
    std::string whole(100, '\0');
    whole[0] = whole[2] = 1;
    dir.Write("easy/ann.profile", whole);
    GameProgress progress;
    progress.set = "easy";
    progress.progress[50] = 1;
    EXPECT_TRUE(progress.LoadProgress("ann"));
    EXPECT_EQ(progress.progress[0], 1);
    EXPECT_EQ(progress.progress[2], 1);
    EXPECT_EQ(progress.progress[50], 0);

    progress.progress[7] = 1;
    // A missing file makes LoadProgress return false, and it still clears the array, as the
    // cleared byte 7 shows.
    EXPECT_FALSE(progress.LoadProgress("nobody"));
    EXPECT_EQ(progress.progress[7], 0);

    // Profile names with a path separator or a leading dot are refused, and so is the set "..". No
    // file lands in the scratch folder root.
    EXPECT_FALSE(progress.SaveProgress("../evil"));
    EXPECT_FALSE(progress.SaveProgress(".hidden"));
    progress.set = "..";
    EXPECT_FALSE(progress.SaveProgress("ann"));
    EXPECT_FALSE(dir.Exists("evil.profile"));
}

// A progress file that does not parse whole is never trusted: kept aside as .bad, the
// progress starts afresh, one line says why, and the next save writes a whole file again.
struct DamagedProgress {
    // The instance name gtest shows for this case.
    const char* name;
    // The exact bytes written as the damaged profile file.
    std::string bytes;
    // A fragment the reported reason must contain.
    const char* why;
};

void PrintTo(const DamagedProgress& c, std::ostream* os)
{
    *os << c.name;
}

// Produces the same bytes for the same seed on every run. Each byte is taken from bits 16 and up
// of a linear congruential state.
std::string RandomBytes(size_t n, unsigned seed)
{
    std::string bytes(n, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

class DamagedProgressFile : public ProgressFiles, public ::testing::WithParamInterface<DamagedProgress> {
protected:
    void SetUp() override
    {
        ProgressFiles::SetUp();
        // Notices are reset before and after each case, so the one-notice check below counts only
        // this case's notice.
        ResetNotices();
    }
    void TearDown() override
    {
        ResetNotices();
        ProgressFiles::TearDown();
    }
};

TEST_P(DamagedProgressFile, IsKeptAsideAndTheProgressStartsAfresh)
{
    dir.Write("easy/kim.profile", GetParam().bytes);
    GameProgress progress;
    progress.set = "easy";
    progress.progress[5] = 1;
    std::string damage;
    ::testing::internal::CaptureStderr();
    // The damaged file makes LoadProgress return false and write its reason into damage.
    EXPECT_FALSE(progress.LoadProgress("kim", &damage));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // All kProgressSize bytes are zero, including byte 5, which was set before the load.
    EXPECT_EQ(std::count(progress.progress, progress.progress + kProgressSize, 0), kProgressSize);
    EXPECT_NE(damage.find(GetParam().why), std::string::npos) << damage;
    EXPECT_NE(damage.find("kim.profile.bad"), std::string::npos) << damage;
    // The same reason also goes to stderr exactly once, behind a fixed prefix and followed by a
    // newline.
    EXPECT_EQ(err, "zonderik: " + damage + "\n");
    ASSERT_EQ(PostedNotices().size(), 1u);
    EXPECT_EQ(PostedNotices()[0], damage);
    // The damaged bytes are kept unchanged under .bad, and the original name is gone, so the next
    // load no longer sees that file.
    EXPECT_EQ(dir.Read("easy/kim.profile.bad"), GetParam().bytes);
    EXPECT_FALSE(dir.Exists("easy/kim.profile"));

    progress.progress[0] = 1;
    // A save after the damage writes a whole file again, and that file loads back.
    EXPECT_TRUE(progress.SaveProgress("kim"));
    GameProgress back;
    back.set = "easy";
    EXPECT_TRUE(back.LoadProgress("kim"));
    EXPECT_EQ(back.progress[0], 1);
}

// In OneStrayByte the 2 sits at index 60 and is reported as "byte 61", so byte positions are
// counted from 1. AbsurdLength is a file of one mebibyte.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedProgressFile,
    ::testing::Values(DamagedProgress { "Empty", "", "empty" },
        DamagedProgress { "CutShort", std::string("\1\0\1", 3), "cut short at 3 of 100" },
        DamagedProgress { "OneByteShort", std::string(99, '\1'), "cut short at 99 of 100" },
        DamagedProgress { "TrailingBytes", std::string(100, '\1') + "xy", "longer than 100 bytes" },
        DamagedProgress { "AbsurdLength", std::string(1 << 20, '\1'), "longer than 100 bytes" },
        DamagedProgress { "RandomBytes", RandomBytes(100, 7), "neither 0 nor 1" },
        DamagedProgress { "OneStrayByte", std::string(60, '\1') + '\2' + std::string(39, '\0'), "byte 61 is neither" }),
    [](const ::testing::TestParamInfo<DamagedProgress>& info) { return std::string(info.param.name); });

// Level 101 lies beyond the 100 bytes, so no byte is set. The empty set still ends as SetDone, the
// level stays at 101, and the profile is written as all zeros.
TEST_F(ProgressFiles, LevelsPast100AdvanceWithoutAProgressByte)
{
    MakeSet("big", 0);
    GameProgress progress;
    progress.set = "big";
    progress.level = 101;
    Playfield field;
    EXPECT_EQ(progress.AdvanceLevel(field, "kim"), LevelAdvance::SetDone);
    EXPECT_EQ(progress.level, 101);
    EXPECT_EQ(dir.Read("big/kim.profile"), std::string(100, '\0'));
}

// An empty store gets one profile named after the login, and that profile becomes current. An
// empty login gives "Player". A store that already has a count is left unchanged.
TEST(Profiles, EnsureProfileCreatesOneFromTheLoginName)
{
    VariableStore vars;
    EnsureProfile(vars, "kim");
    EXPECT_EQ(vars.GetInt("ProfileCount"), 1);
    EXPECT_FALSE(vars.GetString("ProfileName0").empty());
    EXPECT_EQ(vars.GetString("LastProfile"), vars.GetString("ProfileName0"));
    EXPECT_EQ(vars.GetString("LastProfile"), "kim");

    VariableStore nameless;
    EnsureProfile(nameless, "");
    EXPECT_EQ(nameless.GetString("LastProfile"), "Player");

    VariableStore existing;
    existing.SetInt("ProfileCount", 2);
    existing.SetString("LastProfile", "zed");
    EnsureProfile(existing, "kim");
    EXPECT_EQ(existing.GetInt("ProfileCount"), 2);
    EXPECT_EQ(existing.GetString("LastProfile"), "zed");
}

TEST(Profiles, EnsureProfileMovesACurrentNameThatIsNoLongerListed)
{
    struct Case {
        const char* current;
        const char* after;
    };
    // "gone" and "" are not listed, so the current profile moves to the first name, "ann". "BOB"
    // matches bob regardless of case and is kept exactly as written. The login kim is never added.
    for (const Case c : { Case { "gone", "ann" }, Case { "", "ann" }, Case { "BOB", "BOB" }, Case { "bob", "bob" } }) {
        VariableStore vars;
        AddProfile(vars, "ann");
        AddProfile(vars, "bob");
        vars.SetString("LastProfile", c.current);
        EnsureProfile(vars, "kim");
        EXPECT_EQ(vars.GetString("LastProfile"), c.after) << c.current;
        EXPECT_EQ(ProfileNames(vars), (std::vector<std::string> { "ann", "bob" }));
    }
}

TEST(Counters, MirrorScoreAndLives)
{
    VariableStore vars;
    vars.SetInt("score", 120);
    vars.SetInt("leben", 2);
    Playfield field;
    // PullCounters copies "score" and "leben" into the field. PushCounters writes the field's
    // score back into the store.
    PullCounters(field, vars);
    EXPECT_EQ(field.score, 120);
    EXPECT_EQ(field.lives, 2);
    field.score += 15;
    PushCounters(field, vars);
    EXPECT_EQ(vars.GetInt("score"), 135);
}

// ProgramPath("config.dat") resolves into the scratch folder, so each test reads and writes its
// own settings file.
class Settings : public ProgressFiles { };

TEST_F(Settings, MissingFileKeepsTheBuiltInKeys)
{
    VariableStore vars;
    GameSettings settings;
    settings.volume = 5;
    // With no file, Load returns false, resets the controls to ControlKeys() and the volume to 100
    // (it was 5 before), and leaves the store empty.
    EXPECT_FALSE(settings.Load(vars, ProgramPath("config.dat")));
    EXPECT_EQ(settings.controls, ControlKeys());
    EXPECT_EQ(settings.volume, 100);
    EXPECT_EQ(vars.Size(), 0u);
}

TEST_F(Settings, SavedValuesComeBackAndMissingKeysKeepTheirDefaults)
{
    VariableStore vars;
    vars.SetInt("Difficulty", 2);
    GameSettings settings;
    settings.controls.left = KEY_A;
    settings.controls.speed = KEY_LSHIFT;
    settings.volume = 60;
    // Save writes the controls and volume together with what the store already holds, here
    // Difficulty.
    ASSERT_TRUE(settings.Save(vars, ProgramPath("config.dat")));

    VariableStore loaded;
    GameSettings back;
    ASSERT_TRUE(back.Load(loaded, ProgramPath("config.dat")));
    EXPECT_EQ(back.controls.left, KEY_A);
    EXPECT_EQ(back.controls.speed, KEY_LSHIFT);
    EXPECT_EQ(back.controls.right, KEY_RIGHT);
    EXPECT_EQ(back.volume, 60);
    EXPECT_EQ(loaded.GetInt("Difficulty"), 2);

    // A file with only ControlUp in it: on the next Load, the other keys and the volume go back to
    // their defaults, not to the values loaded earlier (A and 60).
    VariableStore partial;
    partial.SetInt("ControlUp", KEY_W);
    ASSERT_TRUE(partial.Save(ProgramPath("config.dat")));
    ASSERT_TRUE(back.Load(loaded, ProgramPath("config.dat")));
    EXPECT_EQ(back.controls.up, KEY_W);
    EXPECT_EQ(back.controls.left, KEY_LEFT);
    EXPECT_EQ(back.volume, 100);
}

TEST_F(Settings, ADamagedFileLeavesTheDefaultsForWhatItLacks)
{
    // One entry "ControlLeft" = "30", then a second entry cut short.
    dir.Write("config.dat", LE32(5) + LenStr("ControlLeft") + LenStr("30") + LE32(900) + "Vol");
    VariableStore vars;
    GameSettings settings;
    // A file cut short still loads: the entry read whole before the cut is applied, and everything
    // after it keeps its default.
    EXPECT_TRUE(settings.Load(vars, ProgramPath("config.dat")));
    EXPECT_EQ(settings.controls.left, KEY_A);
    EXPECT_EQ(settings.controls.right, KEY_RIGHT);
    EXPECT_EQ(settings.volume, 100);
}

TEST_F(Settings, SavingKeepsWhatTheStoreHoldsAndFillsWhatItLacks)
{
    VariableStore vars;
    vars.SetInt("ControlLeft", KEY_A); // as the console's set leaves it
    vars.SetInt("Volume", 40);
    // SaveSettings keeps the values the store already has and adds defaults for missing keys, such
    // as ControlSpeed.
    ASSERT_TRUE(SaveSettings(vars, ProgramPath("config.dat")));
    VariableStore saved;
    ASSERT_TRUE(saved.Load(ProgramPath("config.dat")));
    EXPECT_EQ(saved.GetInt("ControlLeft"), KEY_A);
    EXPECT_EQ(saved.GetInt("Volume"), 40);
    EXPECT_EQ(saved.GetInt("ControlSpeed"), KEY_SPACE);
    EXPECT_EQ(GameSettings::Read(saved).controls.left, KEY_A);
    // The write goes through a temporary file: no second file is left beside it.
    size_t files = 0;
    // Counts only regular files; config.dat must be the single one.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

class ProfileList : public ProgressFiles {
protected:
    // Names reads the list back through ProfileNames on this fixture's store.
    std::vector<std::string> Names() const { return ProfileNames(vars); }
    VariableStore vars;
};

struct AddCase {
    const char* name;
    const char* added;
    NameCheck check;
    // listed: whether the add put a new name on the list.
    bool listed; // the list grew
};

class AddProfileCase : public ProfileList, public ::testing::WithParamInterface<AddCase> { };

TEST_P(AddProfileCase, AddsSafeNewNamesOnly)
{
    EnsureProfile(vars, "kim");
    // added starts as true, so the test sees AddProfile set it to false when nothing is listed.
    bool added = true;
    // "KIM" returns Ok but is not listed again, because it differs from kim only in case. The
    // other rejected names each report their own NameCheck.
    EXPECT_EQ(AddProfile(vars, GetParam().added, &added), GetParam().check);
    EXPECT_EQ(added, GetParam().listed);
    EXPECT_EQ(vars.GetInt("ProfileCount"), GetParam().listed ? 2 : 1);
    if (GetParam().listed) {
        EXPECT_EQ(Names(), (std::vector<std::string> { "kim", GetParam().added }));
    }
    // Adding a profile never changes the current one.
    EXPECT_EQ(vars.GetString("LastProfile"), "kim");
}

INSTANTIATE_TEST_SUITE_P(Table, AddProfileCase,
    ::testing::Values(AddCase { "New", "Ada", NameCheck::Ok, true },
        AddCase { "SameButForCase", "KIM", NameCheck::Ok, false }, AddCase { "Empty", "", NameCheck::Empty, false },
        AddCase { "Slash", "a/b", NameCheck::Separator, false },
        AddCase { "Backslash", "a\\b", NameCheck::Separator, false },
        AddCase { "LeadingDot", ".kim", NameCheck::LeadingDot, false },
        AddCase { "DotDot", "a..b", NameCheck::DotDot, false },
        AddCase { "Control", "a\tb", NameCheck::Control, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileList, RemovingMovesTheLaterNamesDownAndLeavesTheCurrentOne)
{
    for (const char* name : { "a", "b", "c" })
        AddProfile(vars, name);
    vars.SetString("LastProfile", "b");
    EXPECT_FALSE(RemoveProfile(vars, "zz"));
    // Removal matches regardless of case. "c" shifts down to index 1, and ProfileName2 is deleted.
    EXPECT_TRUE(RemoveProfile(vars, "B"));
    EXPECT_EQ(Names(), (std::vector<std::string> { "a", "c" }));
    EXPECT_FALSE(vars.Has("ProfileName2"));
    // RemoveProfile leaves "LastProfile" naming "b" even though b is gone.
    EXPECT_EQ(vars.GetString("LastProfile"), "b");
    EXPECT_TRUE(RemoveProfile(vars, "c"));
    EXPECT_TRUE(RemoveProfile(vars, "a"));
    EXPECT_EQ(vars.GetInt("ProfileCount"), 0);
    // Once every name is removed, only the count and "LastProfile" remain.
    EXPECT_EQ(vars.Size(), 2u); // ProfileCount and LastProfile
}

// The list stops at the first missing index, ProfileName1, so a huge count cannot make an endless
// list. AddProfile fills index 1 and sets the count to 2, and the stray ProfileName2 stays
// unlisted.
TEST_F(ProfileList, ACountBeyondTheStoredNamesEndsAtTheFirstGap)
{
    vars.SetInt("ProfileCount", 2000000000); // a hand-edited config.dat: no endless list
    vars.SetString("ProfileName0", "a");
    vars.SetString("ProfileName2", "c");
    EXPECT_EQ(Names(), (std::vector<std::string> { "a" }));
    AddProfile(vars, "b");
    EXPECT_EQ(vars.GetInt("ProfileCount"), 2);
    EXPECT_EQ(Names(), (std::vector<std::string> { "a", "b" }));
}

TEST_F(ProfileList, DeletingProgressReachesEverySetFolderAndOnlyThatProfile)
{
    MakeSet("easy", 1);
    GameProgress progress;
    progress.set = "easy";
    ASSERT_TRUE(progress.SaveProgress("kim"));
    ASSERT_TRUE(progress.SaveProgress("ada"));
    dir.Write("mine/kim.profile", std::string(100, '\1')); // a set without its setinfo.dat
    dir.Write("kim.profile", "not in a set folder");
    // kim.profile is deleted in every subfolder, even one without setinfo.dat, and the call
    // returns 2. Other profiles and a kim.profile in the root are left alone.
    EXPECT_EQ(DeleteProfileProgress("kim"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "easy/kim.profile"));
    EXPECT_FALSE(std::filesystem::exists(dir / "mine/kim.profile"));
    EXPECT_TRUE(std::filesystem::exists(dir / "easy/ada.profile"));
    EXPECT_TRUE(std::filesystem::exists(dir / "kim.profile"));
    // A second call finds nothing to delete and returns 0.
    EXPECT_EQ(DeleteProfileProgress("kim"), 0);
    // An unsafe name is never made into a path.
    dir.Write("outside.profile", "x");
    EXPECT_EQ(DeleteProfileProgress("../outside"), 0);
    EXPECT_EQ(DeleteProfileProgress(".."), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "outside.profile"));
}

// Removing a profile never leaves "LastProfile" naming one that is gone.
struct RemoveCase {
    // The instance name gtest shows.
    const char* name;
    // Names added in order before the removal.
    std::vector<std::string> profiles;
    // Current profile before the removal.
    const char* current;
    // Name passed for removal; it may differ from the listed name in case.
    const char* removed;
    // Names expected after the removal.
    std::vector<std::string> left;
    // Current profile expected afterwards.
    const char* currentAfter;
};

void PrintTo(const RemoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class RemoveKeepingACurrent : public ProfileList, public ::testing::WithParamInterface<RemoveCase> { };

TEST_P(RemoveKeepingACurrent, MovesTheCurrentPlayerOnlyWhenTheirProfileGoes)
{
    const RemoveCase& c = GetParam();
    for (const std::string& name : c.profiles)
        AddProfile(vars, name);
    vars.SetString("LastProfile", c.current);
    // The result is true only when the name was listed; in this table only "zz" is not.
    EXPECT_EQ(RemoveProfileKeepingACurrent(vars, c.removed, "login"), std::string(c.removed) != "zz");
    EXPECT_EQ(Names(), c.left);
    EXPECT_EQ(vars.GetInt("ProfileCount"), static_cast<int32_t>(c.left.size()));
    EXPECT_EQ(vars.GetString("LastProfile"), c.currentAfter);
}

// The table shows a removed current profile giving way to the first name left. Removing the last
// name leaves a profile named after the login, which becomes current.
INSTANTIATE_TEST_SUITE_P(Table, RemoveKeepingACurrent,
    ::testing::Values(RemoveCase { "AnotherOne", { "a", "b", "c" }, "b", "c", { "a", "b" }, "b" },
        RemoveCase { "TheCurrentFirst", { "a", "b", "c" }, "a", "a", { "b", "c" }, "b" },
        RemoveCase { "TheCurrentLast", { "a", "b", "c" }, "c", "C", { "a", "b" }, "a" },
        RemoveCase { "TheOnlyOne", { "a" }, "a", "a", { "login" }, "login" },
        RemoveCase { "TheOnlyOneNamedAfterTheLogin", { "login" }, "login", "login", { "login" }, "login" },
        RemoveCase { "NoSuchName", { "a", "b" }, "b", "zz", { "a", "b" }, "b" }),
    [](const auto& info) { return std::string(info.param.name); });

// Profile names are Windows-1252 in the game and UTF-8 on disk; files written under the
// name's own bytes by earlier versions still count and move over on the next save.
struct FileNameCase {
    // The instance name gtest shows.
    const char* name;
    // The profile name as the game holds it.
    std::string profile; // Windows-1252
    // The expected file name on disk, without the .profile suffix.
    std::string onDisk; // UTF-8
};

void PrintTo(const FileNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileFileName : public ProgressFiles, public ::testing::WithParamInterface<FileNameCase> {
protected:
    // A kProgressSize-byte file whose first done bytes are 1.
    static std::string Progress(int done)
    {
        std::string bytes(kProgressSize, '\0');
        for (int i = 0; i < done; ++i)
            bytes[static_cast<size_t>(i)] = 1;
        return bytes;
    }
    // Counts regular files only, so a stray copy left beside a profile file shows up in the count.
    static size_t FilesIn(const std::string& folder)
    {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            n += entry.is_regular_file();
        return n;
    }
};

TEST_P(ProfileFileName, IsWrittenAndReadInUtf8)
{
    const FileNameCase& c = GetParam();
    std::filesystem::create_directories(dir / "easy");
    GameProgress progress;
    progress.set = "easy";
    progress.progress[0] = progress.progress[4] = 1;
    // Saving under the game-side name creates exactly one file, named with the disk-side bytes.
    ASSERT_TRUE(progress.SaveProgress(c.profile));
    EXPECT_EQ(dir.Read("easy/" + c.onDisk + ".profile").size(), static_cast<size_t>(kProgressSize));
    EXPECT_EQ(FilesIn(dir / "easy"), 1u);
    GameProgress again;
    again.set = "easy";
    ASSERT_TRUE(again.LoadProgress(c.profile));
    EXPECT_EQ(again.progress[4], 1);
    // Delete removes that one file and returns 1.
    EXPECT_EQ(DeleteProfileProgress(c.profile), 1);
    EXPECT_EQ(FilesIn(dir / "easy"), 0u);
}

TEST_P(ProfileFileName, AFileUnderTheOldNameIsReadThenMovedOverOnSave)
{
    const FileNameCase& c = GetParam();
    // The file is written under the raw game-side bytes. For Ascii and SpacesAndPunctuation these
    // are the same as the disk-side name.
    dir.Write("easy/" + c.profile + ".profile", Progress(3));
    GameProgress progress;
    progress.set = "easy";
    ASSERT_TRUE(progress.LoadProgress(c.profile));
    EXPECT_EQ(progress.progress[2], 1);
    progress.progress[3] = 1;
    ASSERT_TRUE(progress.SaveProgress(c.profile));
    // The save writes the disk-side file with 4 bytes set and removes the file under the old name.
    EXPECT_EQ(dir.Read("easy/" + c.onDisk + ".profile"), Progress(4));
    EXPECT_EQ(FilesIn(dir / "easy"), 1u); // the old file is gone, nothing is left twice
}

TEST_P(ProfileFileName, TheUtf8FileWinsOverAnOldOneAndDeletingTakesBoth)
{
    const FileNameCase& c = GetParam();
    // The disk-side file marks 5 levels, the old one only 1. Reading index 4 as 1 shows that the
    // disk-side file was chosen.
    dir.Write("easy/" + c.onDisk + ".profile", Progress(5));
    if (c.onDisk != c.profile)
        dir.Write("easy/" + c.profile + ".profile", Progress(1));
    GameProgress progress;
    progress.set = "easy";
    ASSERT_TRUE(progress.LoadProgress(c.profile));
    EXPECT_EQ(progress.progress[4], 1);
    // Delete removes both files and returns 2, or 1 when both names are the same.
    EXPECT_EQ(DeleteProfileProgress(c.profile), c.onDisk != c.profile ? 2 : 1);
    EXPECT_EQ(FilesIn(dir / "easy"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ProfileFileName,
    ::testing::Values(FileNameCase { "Ascii", "kim", "kim" }, FileNameCase { "Accented", "Zo\xEB", "Zo\xC3\xAB" },
        FileNameCase { "EuroAndQuotes", "\x80uro \x93x\x94", "\xE2\x82\xACuro \xE2\x80\x9Cx\xE2\x80\x9D" },
        FileNameCase { "UpperHalf", "\xC5sa \xFF", "\xC3\x85sa \xC3\xBF" },
        FileNameCase { "SpacesAndPunctuation", "a b-c_d (e)", "a b-c_d (e)" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressFiles, NamesThatAreUnsafeInFileNamesNeverReachTheDisk)
{
    std::filesystem::create_directories(dir / "easy");
    GameProgress progress;
    progress.set = "easy";
    for (const std::string& name :
        std::vector<std::string> { "a/b", "a\\b", "..", "x..y", ".hidden", "k\x01m", std::string("k\0m", 3) }) {
        EXPECT_FALSE(progress.SaveProgress(name)) << name;
        EXPECT_FALSE(progress.LoadProgress(name)) << name;
        EXPECT_EQ(DeleteProfileProgress(name), 0) << name;
    }
    // Every name was refused by Save, Load and Delete alike, so nothing was ever written to the
    // set folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "easy"));
}

} // namespace
