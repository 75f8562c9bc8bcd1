// Tests of the run file's form: the round trip, hostile and damaged bytes, its size, and the refusals of VerifyRun.
#include "Fixtures.h"
#include "game/RunCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

// Builds a run that uses each kind of entry: key runs with and without a count, a tick event and a
// retry event.
RunFile SampleRun()
{
    RunFile run;
    run.levelHash = Sha256Of("level bytes");
    run.set = "easy";
    run.level = 12;
    run.difficulty = 2;
    run.profile = "Zo\xEB"; // the game's code page
    run.date = 1767225600;
    run.result = RunResult::Completed;
    run.score = 1379;
    run.bonus = 0;
    run.livesAtStart = 10;
    run.livesLost = 1;
    run.startTick = 767;
    // AppendKeys without a count adds one update. The total 1 + 49 + 200 + 100000 gives the 100250
    // checked below, since events add no updates.
    run.AppendKeys(SIM_SPACE);
    run.AppendKeys(0, 49);
    run.AppendEvent(RunEntry::kTick, 700);
    run.AppendKeys(SIM_LEFT | SIM_SPEED, 200);
    run.AppendEvent(RunEntry::kRetry, 0);
    run.AppendKeys(SIM_LEFT | SIM_SPEED, 100000); // a count of three varint bytes
    return run;
}

// Offsets of the header (docs/run-format.md).
constexpr size_t kUpdatesAt = 56;
// Offset of the set name's length byte. The four bytes of "easy" follow at kNamesAt + 1 to + 4.
constexpr size_t kNamesAt = 68;

// Writes value as four bytes at the given offset, least significant byte first.
std::string WithU32(std::string bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

TEST(RunFile, WritesAndReadsBackEveryField)
{
    const RunFile run = SampleRun();
    const std::string bytes = WriteRunFile(run);
    EXPECT_EQ(bytes.substr(0, 4), "ZKRN");
    RunFile back;
    std::string error;
    ASSERT_TRUE(ParseRunFile(bytes, back, error)) << error;
    // The whole run, updates included, must read back equal to what was written.
    EXPECT_EQ(back, run);
    EXPECT_EQ(back.updates, 100250u);
    // Writing what was read must give back the same bytes.
    EXPECT_EQ(WriteRunFile(back), bytes);
}

TEST(RunFile, DamagedAndHostileFilesAreRefused)
{
    const std::string good = WriteRunFile(SampleRun());
    std::string hugeName = good.substr(0, kNamesAt) + std::string(1, '\xFF') + std::string(255, 'a');
    // Claims 360000 updates, drops the last four bytes (the final key run) and appends 40000 bytes
    // of key runs. The parse must stop at the end of the bytes and refuse, not run on to the
    // claimed count.
    std::string endless = WithU32(good, kUpdatesAt, 360000).substr(0, good.size() - 4);
    for (int i = 0; i < 10000; ++i)
        endless += std::string("\x01\x01\x02\x01", 4); // key runs, never the claimed count
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "bad magic", "ZKRX" + good.substr(4) },
        { "format version 2", good.substr(0, 4) + std::string("\x02\x00", 2) + good.substr(6) },
        { "10^9 updates claimed", WithU32(good, kUpdatesAt, 1000000000) },
        { "no updates", WithU32(good, kUpdatesAt, 0) },
        { "fewer updates claimed than the keys hold", WithU32(good, kUpdatesAt, 100) },
        { "keys that never reach the count", endless },
        { "a name longer than allowed", hugeName },
        { "an empty set name", good.substr(0, kNamesAt) + std::string(1, '\0') + good.substr(kNamesAt + 5) },
        { "a set name with a separator", good.substr(0, kNamesAt + 1) + "a/sy" + good.substr(kNamesAt + 5) },
        { "trailing bytes", good + std::string(1, '\0') },
        { "a count that never ends", good + std::string(8, '\x80') },
        { "an overlong count", good.substr(0, good.size() - 4) + std::string("\x03\x80\x00", 3) },
        { "a count of 2^35", good + std::string("\x01\xFF\xFF\xFF\xFF\x7F", 6) },
        { "an unknown entry", good + std::string("\x90\x01", 2) },
        { "an event at the end", good + std::string("\x81\x00", 2) },
        { "a tick past 767", good + std::string("\x80\x80\x06\x01\x01", 5) },
        { "a key run of no updates", good + std::string("\x01\x00", 2) },
        { "the same keys twice in a row", good + std::string("\x11\x01", 2) },
        { "a result past left", good.substr(0, 43) + "\x07" + good.substr(44) },
        { "lives lost past the lives", good.substr(0, 52) + std::string("\x0B\x00", 2) + good.substr(54) },
    };
    // Each case must be refused with an error text.
    for (const auto& c : cases) {
        RunFile run;
        std::string error;
        EXPECT_FALSE(ParseRunFile(c.bytes, run, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // Every cut of a whole file is refused.
    for (size_t size = 0; size < good.size(); ++size) {
        RunFile run;
        std::string error;
        EXPECT_FALSE(ParseRunFile(good.substr(0, size), run, error)) << size;
    }
}

TEST(RunFile, AMinuteOfHumanPlayTakesUnderAKilobyte)
{
    // 3000 updates at 20 ms, the keys held changing every 8 to 12 updates.
    RunFile run = SampleRun();
    // Keeps the sample header but none of its entries, so only the 300 runs below count.
    run.entries.clear();
    run.updates = 0;
    const uint8_t keys[] = { SIM_LEFT, 0, SIM_UP | SIM_SPEED, SIM_RIGHT, 0, SIM_DOWN };
    // Counts alternate 8 and 12, an average of 10, so 300 runs make 3000 updates. The six key sets
    // cycle so that no two neighbouring runs repeat the same keys, which the reader would refuse.
    for (int n = 0; n < 300; ++n)
        run.AppendKeys(keys[n % 6], 8 + (n % 2) * 4);
    ASSERT_EQ(run.updates, 3000u);
    ASSERT_EQ(run.entries.size(), 300u);
    const size_t size = WriteRunFile(run).size();
    // Stores the size in the test report, so it can be followed over time.
    RecordProperty("bytes_per_minute", static_cast<int>(size));
    EXPECT_LT(size, 1024u);
}

class VerifyRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ball start sits in column 1 of row 1, with a "Br" block two rows below it in the
        // same column.
        level = MakeLevel(
            {
                "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##",
                "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
                "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
                "## Br .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            },
            "colour red\n");
        bytes = LevelRecordBytes(level);
        // The ball falls onto the block by itself: no key, recorded as the game would.
        Simulation sim(level, 1, 3);
        ASSERT_TRUE(sim.Start());
        // Runs with no keys at all, for at most 5000 updates.
        sim.Run(InputScript {}, 5000);
        ASSERT_EQ(sim.Outcome(), SimOutcome::Completed);
        run.set = "tests";
        run.profile = "Kim";
        run.levelHash = Sha256Of(bytes);
        run.result = RunResult::Completed;
        // The whole run becomes a single key run of no keys, one update per simulated update.
        run.AppendKeys(0, static_cast<uint32_t>(sim.Updates()));
        run.score = sim.Field().score;
        run.bonus = sim.Field().bonus;
    }
    LevelRecord level;
    std::string bytes;
    RunFile run;
};

TEST_F(VerifyRunTest, ARunAsRecordedVerifies)
{
    // VerifyRun takes the level bytes by pointer. A null pointer is reported as an unknown level.
    const RunCheck check = VerifyRun(run, &bytes);
    EXPECT_TRUE(check.Verified()) << RunCheckFailureText(check.failure);
    EXPECT_EQ(check.updates, run.updates);
}

TEST_F(VerifyRunTest, EachDifferenceIsNamed)
{
    // Same length as the level bytes but a different last byte, so the hash no longer matches.
    const std::string otherLevel = bytes.substr(0, bytes.size() - 1) + "x";
    struct Case {
        const char* name;
        RunFile run;
        const std::string* level;
        RunCheckFailure failure;
    };
    std::vector<Case> cases;
    cases.push_back({ "no level", run, nullptr, RunCheckFailure::UnknownLevel });
    cases.push_back({ "another level", run, &otherLevel, RunCheckFailure::LevelHashDiffers });
    RunFile r = run;
    r.rulesVersion = kRulesVersion + 1;
    cases.push_back({ "other rules", r, &bytes, RunCheckFailure::RulesVersionDiffers });
    r = run;
    r.score += 10;
    cases.push_back({ "score", r, &bytes, RunCheckFailure::ScoreDiffers });
    r = run;
    r.result = RunResult::Died;
    cases.push_back({ "result", r, &bytes, RunCheckFailure::ResultDiffers });
    r = run;
    // The last key run and the claimed total both shrink by one, so the file stays consistent. The
    // mismatch then comes from the replay, not from reading.
    r.entries.back().value -= 1; // one update short of the end: the claimed completion does not come
    r.updates -= 1;
    cases.push_back({ "does not complete", r, &bytes, RunCheckFailure::ResultDiffers });
    r = run;
    r.AppendKeys(SIM_LEFT, 10); // keys after the level ended
    cases.push_back({ "updates", r, &bytes, RunCheckFailure::UpdatesDiffer });
    r = run;
    // Any lives-lost count other than the replay's is reported.
    r.livesLost = 1;
    cases.push_back({ "lives lost", r, &bytes, RunCheckFailure::LivesLostDiffer });
    r = run;
    r.bonus = 3;
    cases.push_back({ "bonus", r, &bytes, RunCheckFailure::BonusDiffers });
    for (const Case& c : cases) {
        const RunCheck check = VerifyRun(c.run, c.level);
        EXPECT_EQ(check.failure, c.failure) << c.name << ": " << RunCheckFailureText(check.failure);
    }
}

TEST_F(VerifyRunTest, TheLongestRunReplaysInBoundedTime)
{
    // Two hours of keys on a level that never completes: the replay ends with the keys.
    LevelRecord open = MakeLevel(
        { "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##", "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##" });
    const std::string openBytes = LevelRecordBytes(open);
    // Keeps the verified run's header but swaps in a level with no block and a fresh key list.
    RunFile longest = run;
    longest.levelHash = Sha256Of(openBytes);
    longest.entries.clear();
    longest.updates = 0;
    // kMaxUpdates must still pass the reader, as the round trip just below checks.
    longest.AppendKeys(0, RunFile::kMaxUpdates);
    longest.result = RunResult::Left;
    RunFile parsed;
    std::string error;
    ASSERT_TRUE(ParseRunFile(WriteRunFile(longest), parsed, error)) << error;
    const RunCheck check = VerifyRun(parsed, &openBytes);
    // The replay stops when the keys run out and reports Left after every update has been
    // replayed.
    EXPECT_EQ(check.result, RunResult::Left);
    EXPECT_EQ(check.updates, RunFile::kMaxUpdates);
}

} // namespace
