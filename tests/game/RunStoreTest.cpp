// Tests of the run store: the best and the last runs kept per profile, damaged files set aside, interrupted writes.
#include "game/RunStore.h"
#include "Fixtures.h"
#include "base/UserNotice.h"
#include "game/InputScript.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Every run goes to set easy, level 3, with the default level hash, so all of them compete in one
// folder and one best slot; it holds a single entry of SIM_LEFT for the given number of updates.
RunFile MakeRun(
    int32_t score, uint32_t updates, RunResult result = RunResult::Completed, const std::string& profile = "Kim")
{
    RunFile run;
    run.set = "easy";
    run.level = 3;
    run.profile = profile;
    run.result = result;
    run.score = score;
    run.AppendKeys(SIM_LEFT, updates);
    return run;
}

class RunStoreTest : public ScratchFolders {
protected:
    // The level number is written with two digits, so level 3 becomes level03.
    std::string Folder() const { return dir / "runs/easy/level03"; }
};

TEST_F(RunStoreTest, KeepsTheBestCompletedRunAndTheLastTwenty)
{
    // Scores rise and fall; a died run with a high score never becomes the best; a tie in
    // score goes to the run with fewer updates.
    for (int n = 1; n <= 25; ++n) {
        // Run 24 dies with 9999, runs 7 and 9 tie at 500 (run 9 with 40 updates against 100), and
        // every other run scores its own number.
        const RunResult result = n == 24 ? RunResult::Died : RunResult::Completed;
        const int32_t score = n == 24 ? 9999 : (n == 7 || n == 9 ? 500 : n);
        ASSERT_TRUE(RunStore::Save(MakeRun(score, n == 9 ? 40 : 100, result)));
    }
    ASSERT_TRUE(RunStore::Save(MakeRun(3000, 10, RunResult::Completed, "Ann"))); // another profile
    const RunStore::Listing kim = RunStore::Load("easy", 3, "Kim");
    ASSERT_TRUE(kim.best.has_value());
    EXPECT_EQ(kim.best->run.score, 500);
    EXPECT_EQ(kim.best->run.updates, 40u);
    // After 25 saves the oldest five are gone, so the first run kept is run 6.
    ASSERT_EQ(kim.recent.size(), RunStore::kKeptRuns);
    EXPECT_EQ(kim.recent.front().run.score, 6); // runs 1..5 are gone
    EXPECT_EQ(kim.recent.back().run.score, 25);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/Kim.best.run"));
    // Recent files are named by profile and a six-digit sequence number.
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/Kim.000025.run"));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/Kim.000005.run"));
    const RunStore::Listing ann = RunStore::Load("easy", 3, "Ann");
    EXPECT_EQ(ann.recent.size(), 1u);
    ASSERT_TRUE(ann.best.has_value());
    EXPECT_EQ(ann.best->run.score, 3000);
}

TEST_F(RunStoreTest, ARunOfAnEditedLevelFileBecomesTheBestWhateverItScores)
{
    // This run scores 900 for one level hash, and the next scores only 20 for another hash, yet
    // the second becomes the best, because a new hash replaces the best whatever it scores.
    RunFile before = MakeRun(900, 100);
    before.levelHash = Sha256Of("the level as it was");
    ASSERT_TRUE(RunStore::Save(before));
    RunFile after = MakeRun(20, 300);
    after.levelHash = Sha256Of("the level as edited");
    ASSERT_TRUE(RunStore::Save(after));
    RunFile worse = after;
    worse.score = 10;
    ASSERT_TRUE(RunStore::Save(worse)); // the same file again: the better run stays
    const RunStore::Listing kim = RunStore::Load("easy", 3, "Kim");
    ASSERT_TRUE(kim.best.has_value());
    // Whole-run equality shows that the lower-scoring worse run with the same hash did not replace
    // after.
    EXPECT_EQ(kim.best->run, after);
}

TEST_F(RunStoreTest, UnsafeNamesAreRefused)
{
    // A profile name with a path part is refused, as is a set named .., and nothing is created,
    // not even the runs folder.
    EXPECT_FALSE(RunStore::Save(MakeRun(1, 1, RunResult::Completed, "../x")));
    RunFile run = MakeRun(1, 1);
    run.set = "..";
    EXPECT_FALSE(RunStore::Save(run));
    EXPECT_FALSE(std::filesystem::exists(dir / "runs"));
}

TEST_F(RunStoreTest, ADamagedRunIsSetAsideWithOneNotice)
{
    ASSERT_TRUE(RunStore::Save(MakeRun(10, 50)));
    ASSERT_TRUE(RunStore::Save(MakeRun(20, 50)));
    const std::string damaged = Folder() + "/Kim.000001.run";
    const std::string bytes = dir.Read("runs/easy/level03/Kim.000001.run");
    // Dropping the last byte makes the first recent file unreadable.
    dir.Write("runs/easy/level03/Kim.000001.run", bytes.substr(0, bytes.size() - 1));
    ResetNotices();
    const RunStore::Listing first = RunStore::Load("easy", 3, "Kim");
    // The second Load must neither list the file again nor raise a second notice, because the
    // first Load moved it aside to .bad.
    const RunStore::Listing second = RunStore::Load("easy", 3, "Kim");
    EXPECT_EQ(first.recent.size(), 1u);
    EXPECT_EQ(second.recent.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(damaged + ".bad"));
    EXPECT_FALSE(std::filesystem::exists(damaged));
    const std::vector<UserNotice> notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, NoticeKind::RunKept);
    EXPECT_NE(notices[0].log.find("Kim.000001.run is damaged"), std::string::npos) << notices[0].log;
    // A damaged best run is replaced by the next completed one.
    dir.Write("runs/easy/level03/Kim.best.run", "ZKRN");
    ASSERT_TRUE(RunStore::Save(MakeRun(1, 50)));
    EXPECT_EQ(RunStore::Load("easy", 3, "Kim").best->run.score, 1);
    ResetNotices();
}

TEST_F(RunStoreTest, AWriteKilledMidwayLeavesTheOldFileOrTheNew)
{
    // This first best has score 1 and 100000 updates, so each child save (score 2 or more, far
    // fewer updates) is better and rewrites the best file.
    ASSERT_TRUE(RunStore::Save(MakeRun(1, 100000)));
    // A child saves ever better runs (each some kilobytes) until it is killed at a random moment.
    for (int round = 0; round < 5; ++round) {
        // Five rounds kill the child after 15, 22, 29, 36 and 43 ms, which lands at different
        // points of a write.
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            RunFile run = MakeRun(2, 1);
            for (uint32_t n = 0; n < 3000; ++n)
                run.AppendKeys(static_cast<uint8_t>(n % 2 == 0 ? SIM_LEFT : SIM_RIGHT), 1 + n % 100);
            for (int32_t score = 2; score < 100000; ++score) {
                run.score = score;
                (void)RunStore::Save(run);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        RunFile best;
        std::string error;
        // Whatever the timing, the best file must parse whole, holding either the first run or one
        // of the child's.
        ASSERT_TRUE(ParseRunFile(dir.Read("runs/easy/level03/Kim.best.run"), best, error)) << error;
        EXPECT_GE(best.score, 1);
    }
}

} // namespace
