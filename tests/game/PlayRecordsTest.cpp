// Tests of the records per level: counting runs, the file's strict form, damaged files set aside.
#include "game/PlayRecords.h"
#include "Fixtures.h"
#include "base/UserNotice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

Sha256Digest HashOf(const std::string& text)
{
    return Sha256Of(text);
}

// Every run made here is for set "easy", level 2, profile "Kim". Only the text behind the level
// hash varies, so a different text gives the same level with another hash.
RunFile MakeRun(RunResult result, int32_t score, uint32_t updates, uint16_t livesLost, const std::string& level = "A")
{
    RunFile run;
    run.set = "easy";
    run.level = 2;
    run.profile = "Kim";
    run.levelHash = HashOf(level);
    run.result = result;
    run.score = score;
    run.updates = updates;
    run.livesLost = livesLost;
    return run;
}

TEST(PlayRecords, CountsAttemptsCompletionsLivesTheBestScoreAndTheFewestUpdates)
{
    PlayRecords records;
    // attempts counts all five runs, completions only the three Completed ones, and livesLost is
    // summed: 3+1+0+0+2 = 6.
    records.Count(MakeRun(RunResult::Died, 900, 50, 3)); // a high score that did not complete is no best
    // Best score (500) and fewest updates (700) come only from completed runs and are kept
    // independently, so they can come from different runs.
    records.Count(MakeRun(RunResult::Completed, 300, 800, 1));
    records.Count(MakeRun(RunResult::Left, 0, 10, 0));
    records.Count(MakeRun(RunResult::Completed, 500, 900, 0)); // more score, more updates
    records.Count(MakeRun(RunResult::Completed, 200, 700, 2)); // fewer updates, less score
    // "Easy" finds the record counted under "easy", so set names are matched without regard to
    // case.
    const PlayRecord* record = records.Find("Easy", 2, HashOf("A"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->attempts, 5u);
    EXPECT_EQ(record->completions, 3u);
    EXPECT_EQ(record->livesLost, 6u);
    EXPECT_EQ(record->bestScore, 500);
    EXPECT_EQ(record->fewestUpdates, 700u);
    EXPECT_EQ(records.Find("easy", 2, HashOf("B")), nullptr); // other content: no record
    EXPECT_EQ(records.Find("easy", 3, HashOf("A")), nullptr);
}

// A new hash for the same set and level replaces the record instead of adding one. The old hash
// then finds nothing, and the counts start again from the new run alone.
TEST(PlayRecords, AnEditedLevelStartsAfresh)
{
    PlayRecords records;
    records.Count(MakeRun(RunResult::Completed, 300, 800, 1));
    records.Count(MakeRun(RunResult::Died, 10, 80, 3, "edited"));
    ASSERT_EQ(records.levels.size(), 1u);
    EXPECT_EQ(records.Find("easy", 2, HashOf("A")), nullptr);
    const PlayRecord* record = records.Find("easy", 2, HashOf("edited"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->attempts, 1u);
    EXPECT_EQ(record->completions, 0u);
    EXPECT_EQ(record->livesLost, 3u);
    // A run that did not complete leaves fewestUpdates at 0.
    EXPECT_EQ(record->fewestUpdates, 0u);
}

TEST(PlayRecords, CountersStopAtTheirLargestValue)
{
    PlayRecords records;
    records.Count(MakeRun(RunResult::Completed, 1, 5, 0));
    // The counters are set just below their top. One more run adds 1 attempt and 7 lives lost, and
    // both must stop at UINT32_MAX instead of wrapping.
    records.levels[0].attempts = UINT32_MAX;
    records.levels[0].livesLost = UINT32_MAX - 1;
    records.Count(MakeRun(RunResult::Died, 1, 5, 7));
    EXPECT_EQ(records.levels[0].attempts, UINT32_MAX);
    EXPECT_EQ(records.levels[0].livesLost, UINT32_MAX);
}

// Two levels, one with a negative best score and one numbered 999. The hostile cases below edit
// the first at fixed offsets.
std::string ValidFile()
{
    PlayRecords records;
    records.Count(MakeRun(RunResult::Completed, -40, 800, 1));
    RunFile other = MakeRun(RunResult::Died, 5, 9, 1);
    other.set = "mine";
    other.level = 999;
    records.Count(other);
    return WritePlayRecords(records);
}

TEST(PlayRecords, WritesAndReadsBackEveryField)
{
    const std::string bytes = ValidFile();
    PlayRecords back;
    std::string error;
    ASSERT_TRUE(ParsePlayRecords(bytes, back, error)) << error;
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.levels[0].bestScore, -40);
    EXPECT_EQ(back.levels[1].set, "mine");
    // Writing what was read must give back the same bytes.
    EXPECT_EQ(WritePlayRecords(back), bytes);
    EXPECT_EQ(bytes.substr(0, 4), "ZKPR");
}

// Offsets into ValidFile: header 10 bytes, then the first level: name length at 10, "easy"
// at 11, level at 15, hash at 17, attempts 49, completions 53, lives 57, best score 61,
// fewest updates 65; the second level starts at 69.
TEST(PlayRecords, HostileBytesAreRefused)
{
    const std::string valid = ValidFile();
    // Returns a copy of the valid file with bytes overwritten from the given offset.
    auto with = [&valid](size_t at, const std::string& bytes) {
        std::string changed = valid;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    // The header followed by the first level's 59 bytes (offsets 10 to 68) twice, with the count
    // still 2, so the same level is listed twice.
    const std::string secondAsFirst = valid.substr(0, 10) + valid.substr(10, 59) + valid.substr(10, 59);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "wrong magic", with(0, "ZKRN") },
        { "format version 2", with(4, std::string("\x02\x00", 2)) },
        { "cut in the header", valid.substr(0, 8) },
        { "cut in a level", valid.substr(0, valid.size() - 1) },
        { "a byte more", valid + "x" },
        { "more levels than listed", with(6, std::string("\x01\x00\x00\x00", 4)) },
        { "count far beyond the bytes", with(6, std::string("\xFF\xFF\x00\x00", 4)) },
        { "count huge", with(6, std::string("\xFF\xFF\xFF\xFF", 4)) },
        { "empty set name", with(10, std::string("\x00", 1)) },
        { "set name with a slash", with(11, "ea/y") },
        { "set name of dots", with(11, "....") },
        { "level 0", with(15, std::string("\x00\x00", 2)) },
        { "level 1000", with(15, std::string("\xE8\x03", 2)) },
        { "more completions than attempts", with(53, std::string("\x05\x00\x00\x00", 4)) },
        { "a best time with no completion", with(53, std::string("\x00\x00\x00\x00", 4)) },
        { "a completion in no updates", with(65, std::string("\x00\x00\x00\x00", 4)) },
        { "fewest updates beyond two hours", with(65, std::string("\xFF\xFF\xFF\x7F", 4)) },
        { "a level listed twice", secondAsFirst },
    };
    // Every case must be refused with an error text. SCOPED_TRACE names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRecords records;
        std::string error;
        EXPECT_FALSE(ParsePlayRecords(c.bytes, records, error));
        EXPECT_FALSE(error.empty());
    }
}

class PlayRecordsFiles : public ScratchFolders { };

TEST_F(PlayRecordsFiles, ARunIsCountedIntoTheProfilesFile)
{
    // Before any run is recorded, loading gives empty records.
    EXPECT_TRUE(LoadPlayRecords("Kim").levels.empty());
    ASSERT_TRUE(RecordRun(MakeRun(RunResult::Completed, 300, 800, 1)));
    ASSERT_TRUE(RecordRun(MakeRun(RunResult::Died, 30, 80, 3)));
    // RecordRun stores a profile's records as records/<profile>.dat in the scratch folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "records/Kim.dat"));
    const PlayRecord* record = nullptr;
    const PlayRecords records = LoadPlayRecords("Kim");
    record = records.Find("easy", 2, HashOf("A"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->attempts, 2u);
    EXPECT_EQ(record->livesLost, 4u);
    // Records are kept per profile, so Ann sees none of Kim's runs.
    EXPECT_TRUE(LoadPlayRecords("Ann").levels.empty());
    // A profile name that climbs out of the records folder must be refused.
    EXPECT_FALSE(RecordRun([] {
        RunFile run = MakeRun(RunResult::Died, 0, 1, 0);
        run.profile = "../up";
        return run;
    }()));
}

TEST_F(PlayRecordsFiles, ADamagedFileIsSetAsideOnceAndTheRecordsStartAfresh)
{
    // Clears earlier notices, so only those raised here are counted.
    ResetNotices();
    // The file is cut at 30 bytes, inside the first level's fields.
    dir.Write("records/Kim.dat", ValidFile().substr(0, 30));
    EXPECT_TRUE(LoadPlayRecords("Kim").levels.empty());
    // Loading moves the damaged file to Kim.dat.bad with its bytes unchanged and raises exactly
    // one RecordsKept notice.
    EXPECT_FALSE(std::filesystem::exists(dir / "records/Kim.dat"));
    EXPECT_EQ(dir.Read("records/Kim.dat.bad"), ValidFile().substr(0, 30));
    const std::vector<UserNotice> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, NoticeKind::RecordsKept);
    // The next run starts a good file again.
    ASSERT_TRUE(RecordRun(MakeRun(RunResult::Completed, 300, 800, 1)));
    // The new file holds only the run recorded after the damage.
    EXPECT_EQ(LoadPlayRecords("Kim").levels.size(), 1u);
    // Once the file is good, loading raises no further notice.
    EXPECT_TRUE(TakeNotices().empty());
}

} // namespace
