// Tests of the replay viewer in the real game object: its keys counted in updates, its refusals, and its leaving.
#include "GameAppFixture.h"

#include "files/TextTable.h"
#include "game/GameFiles.h"
#include "game/RunFile.h"
#include "screens/ReplayScreen.h"

#include <gtest/gtest.h>

namespace {

// Left alone the ball bounces in its corridor for ever: a run that never ends early.
const char* const kBouncing = R"(colour red
grid
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## Br .. .. .. .. .. @@ .. .. .. .. .. .. .. ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##
)";

// Each test opens the viewer on a run written to a file and drives it with keys and update steps.
class ReplayScreenTest : public GameAppTest {
public:
    static void SetUpTestSuite()
    {
        GameAppTest::SetUpTestSuite();
        // The one-level set is written once for the suite and every run below refers to its level
        // 1.
        WriteSet("replays", { kBouncing });
    }

    // A run of the set's level: updates without keys, on the level's present bytes.
    static RunFile BouncingRun(uint32_t updates)
    {
        // levelHash is taken from the level file as written, so the viewer finds the run matching;
        // AppendKeys(0, updates) adds that many updates with no key held.
        RunFile run;
        run.set = "replays";
        run.level = 1;
        run.difficulty = 2;
        run.profile = "Kim";
        std::string bytes;
        // Reads at most 1 MiB (1u << 20) of the level file, far above a level's size.
        EXPECT_TRUE(ReadFileBytes(*s_dir / "replays/level01.dat", 1u << 20, bytes));
        run.levelHash = Sha256Of(bytes);
        run.AppendKeys(0, updates);
        return run;
    }
    // Writes the run and opens the viewer on it in place of the main menu: no widget under it
    // takes the keys.
    ReplayScreen* OpenViewer(const RunFile& run, const std::string& bytes = "")
    {
        const std::string path = *s_dir / "viewed.run";
        // An empty `bytes` writes the run's own file; anything else is written as given, which
        // lets a test offer a file that is not a run.
        EXPECT_TRUE(WriteFileBytes(path, bytes.empty() ? WriteRunFile(run) : bytes));
        // m_left is reset before each open so a leave seen later belongs to this viewer; the
        // callback sets it when the viewer is left.
        m_left = false;
        app().Screens().ChangeScreen(ReplayScreen::OfFile(app(), path, [this] { m_left = true; }));
        Paint();
        // Null when the top screen is not a ReplayScreen, which callers check with ASSERT_NE.
        return Top<ReplayScreen>();
    }

    bool m_left = false;
};

TEST_F(ReplayScreenTest, PauseStepSpeedAndRestartDoWhatTheySayInUpdates)
{
    ReplayScreen* viewer = OpenViewer(BouncingRun(5000));
    ASSERT_NE(viewer, nullptr);
    ASSERT_FALSE(viewer->Refused()) << viewer->Refusal();
    auto updates = [viewer] { return viewer->Player().Updates(); };
    Step(10);
    // At the starting speed each update step plays one update: 10 steps give 10.
    EXPECT_EQ(updates(), 10u) << "1x: one update per update step";

    PressKey(KEY_P);
    EXPECT_TRUE(viewer->Paused());
    Step(5);
    EXPECT_EQ(updates(), 10u);
    // Paused, each step key (period, then Right) plays exactly one update: 10 becomes 12.
    PressKey(KEY_PERIOD);
    PressKey(KEY_RIGHT);
    EXPECT_EQ(updates(), 12u) << "each step key, one update";

    PressKey(KEY_UP);
    PressKey(KEY_EQUALS);
    // Speeds are counted as indexes: the start is 2 (1x) and each of Up and = raises one, giving
    // 4, the 4x speed.
    EXPECT_EQ(viewer->Speed(), 4) << "4x";
    PressKey(KEY_SPACE);
    EXPECT_FALSE(viewer->Paused());
    Step(5);
    EXPECT_EQ(updates(), 12u + 7 * 4) << "4x: four updates per update step";

    PressKey(KEY_P);
    const uint32_t before = updates();
    // From speed 4 the five slowing keys (Down, minus, keypad minus, Down, Down) would reach -1,
    // but the speed stops at 0, the 0.25x speed.
    for (int key : { KEY_DOWN, KEY_MINUS, KEY_SUBTRACT, KEY_DOWN, KEY_DOWN })
        PressKey(key);
    EXPECT_EQ(viewer->Speed(), 0) << "0.25x, and no slower";
    PressKey(KEY_P);
    Step(6);
    // At 0.25x six update steps play two updates.
    EXPECT_EQ(updates(), before + 2) << "0.25x: one update every four update steps";

    PressKey(KEY_HOME);
    // Home restarts the run; at most one update may already have been played when the count is
    // read.
    EXPECT_LE(updates(), 1u) << "restarted";
    PressKey(KEY_P);
    PressKey(KEY_R);
    EXPECT_EQ(updates(), 0u);
    // After R the viewer's field must have the same rules state as a fresh playback of a run with
    // no updates on the parsed level.
    EXPECT_TRUE(viewer->Player().Sim().Field().SameRulesState(ReplayRun(BouncingRun(0),
        [] {
            LevelRecord level;
            std::string error;
            EXPECT_TRUE(ParseLevelText(kBouncing, level, error));
            return level;
        }())
                                                                  .Field()));

    // Escape calls the leave callback and removes the viewer from the screens.
    PressKey(KEY_ESCAPE);
    EXPECT_TRUE(m_left);
    EXPECT_EQ(Top<ReplayScreen>(), nullptr);
}

TEST_F(ReplayScreenTest, StopsOnTheLastFrameUntilLeft)
{
    ReplayScreen* viewer = OpenViewer(BouncingRun(30));
    ASSERT_NE(viewer, nullptr);
    // Three Up presses from the starting speed play the 30 updates within the 20 update steps.
    for (int n = 0; n < 3; ++n)
        PressKey(KEY_UP);
    Step(20);
    EXPECT_EQ(viewer->Player().Updates(), 30u);
    EXPECT_TRUE(viewer->Player().Finished());
    // A run whose updates run out before the level ends finishes as Left; the viewer then stays on
    // top with the last frame and does not call the leave callback.
    EXPECT_EQ(viewer->Player().Result(), RunResult::Left);
    Paint();
    EXPECT_EQ(Top<ReplayScreen>(), viewer);
    EXPECT_FALSE(m_left);
}

TEST_F(ReplayScreenTest, ARunThatCannotBePlayedBackIsRefusedWithItsReason)
{
    const TextTable& texts = TextTableStore::Instance().Find("Replay");
    // Each run differs from a valid one in one field: a rules version one above the game's, a
    // flipped bit in the first byte of the level hash, or level 7, which the one-level set lacks.
    RunFile otherRules = BouncingRun(100);
    otherRules.rulesVersion = static_cast<uint16_t>(kRulesVersion + 1);
    RunFile changed = BouncingRun(100);
    changed.levelHash[0] ^= 1;
    RunFile missing = BouncingRun(100);
    missing.level = 7;
    const struct {
        const char* name;
        RunFile run;
        std::string bytes;
        int reason;
    } cases[] = {
        { "changed level", changed, "", 6 },
        { "other rules", otherRules, "", 7 },
        { "missing level", missing, "", 8 },
        { "unreadable", BouncingRun(100), "not a run file", 5 },
    };
    // For each case the refusal must contain the "Replay" table entry given as `reason`, no update
    // is played in five steps, and Enter leaves.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayScreen* viewer = OpenViewer(c.run, c.bytes);
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->Refused());
        EXPECT_NE(viewer->Refusal().find(texts.Get(c.reason)), std::string::npos) << viewer->Refusal();
        Step(5);
        EXPECT_EQ(viewer->Player().Updates(), 0u);
        PressKey(KEY_ENTER);
        EXPECT_TRUE(m_left);
        EXPECT_EQ(Top<ReplayScreen>(), nullptr);
    }
}

} // namespace
