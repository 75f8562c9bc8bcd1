// The update step: message and start delay, steering and bouncing, completion, bonus, death, enemies, slides, sparkles.
#include "game/Simulation.h"
#include "tests/game/Fixtures.h"
#include "tests/support/ParamName.h"

#include <random>

namespace {

// A row of 16 wall cells; cells are 40 pixels wide, so column n starts at x = 40 * n.
constexpr const char* kWalls = "## ## ## ## ## ## ## ## ## ## ## ## ## ## ## ##";
// A row with walls in columns 0 and 15 and 14 free cells between them.
constexpr const char* kOpen = "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##";

// A playfield that runs at once: no message, no start delay.
Playfield Running(const LevelRecord& level, RecordingHost& host)
{
    // Starts the level, then clears the message and the start delay, so the first UpdateRules
    // already moves the ball. Lives are set to 3 whatever StartLevel chose. Sounds and screen
    // requests go to the recording host.
    Playfield field;
    field.level = level;
    field.SetHost(host.Host());
    EXPECT_TRUE(field.StartLevel());
    field.messageShowing = 0;
    field.startDelay = 0;
    field.lives = 3;
    return field;
}

// One update as these tests drive it: the rules first, then the tick. Bonus drops and effect
// frames depend on the tick, so leaving out AdvanceTick would freeze them.
void Advance(Playfield& field, int updates)
{
    for (int n = 0; n < updates; ++n) {
        field.UpdateRules();
        field.AdvanceTick();
    }
}

// Ball at (80, 80) in an open room with a red block far away (so the level does not complete).
LevelRecord OpenRoom(const std::string& head = "")
{
    // The ball start is in column 2 of row 2, which gives (80, 80). The block in column 14 of row
    // 9 keeps remaining above zero for as long as the ball stays away from it.
    return MakeLevel({ kWalls, kOpen, "## .. @@ .. .. .. .. .. .. .. .. .. .. .. .. ##", kOpen, kOpen, kOpen, kOpen,
                         kOpen, kOpen, "## .. .. .. .. .. .. .. .. .. .. .. .. .. Bg ##", kWalls },
        head);
}

TEST(Message, HoldsTheLevelFor100UpdatesThenTheStartDelayRuns)
{
    // Trace: on each of the first 99 updates Left is held from the start, so it is never newly
    // pressed and the message stays up while the start delay waits at 50. The 100th update takes
    // the message down. 49 more updates bring the delay down to 1. On the 50th the delay ends and
    // the ball moves 4 pixels down, from 80 to 84.
    Simulation sim(OpenRoom("message \"Hello\"\n"));
    ASSERT_TRUE(sim.Start());
    EXPECT_TRUE(sim.Field().messageShowing);
    for (int n = 0; n < 99; ++n)
        sim.Step(SIM_LEFT);
    EXPECT_TRUE(sim.Field().messageShowing);
    EXPECT_EQ(sim.Field().startDelay, 50);
    sim.Step(0);
    EXPECT_FALSE(sim.Field().messageShowing);
    for (int n = 0; n < 49; ++n)
        sim.Step(0);
    EXPECT_EQ(sim.Field().startDelay, 1);
    EXPECT_EQ(sim.Field().ballY, 80);
    // While the ball waits, the only effects that may appear are sparkles.
    EXPECT_TRUE(sim.Field().effects.empty() || sim.Field().effects[0].kind == EFFECT_SPARKLE);
    sim.Step(0); // the delay runs out and the ball moves in the same update
    EXPECT_EQ(sim.Field().startDelay, 0);
    EXPECT_EQ(sim.Field().ballY, 84);
}

class MessageKey : public ::testing::TestWithParam<uint8_t> { };
// The first update passes no key, so the key given on the second is newly pressed. It hides the
// message without asking for the pause menu, and the start delay still begins at its full 50.
TEST_P(MessageKey, NewlyPressedHidesTheMessageWithoutPausing)
{
    Simulation sim(OpenRoom("message \"Hello\"\n"));
    ASSERT_TRUE(sim.Start());
    sim.Step(0);
    sim.Step(GetParam());
    EXPECT_FALSE(sim.Field().messageShowing);
    EXPECT_EQ(sim.PauseRequests(), 0u);
    EXPECT_EQ(sim.Field().startDelay, 50);
}
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageKey, ::testing::Values(SIM_ESCAPE, SIM_SPACE), [](const testing::TestParamInfo<uint8_t>& info) {
        return info.param == SIM_ESCAPE ? std::string("Escape")
            : info.param == SIM_SPACE   ? std::string("Space")
                                        : "Key" + std::to_string(info.param);
    });

TEST(Message, AKeyHeldFromTheStartIsNotNewlyPressed)
{
    // Space pressed on the very first update counts as newly pressed. Left pressed on the second
    // update does not hide the message: only the keys of MessageKey do.
    Simulation sim(OpenRoom("message \"Hello\"\n"));
    ASSERT_TRUE(sim.Start());
    sim.Step(SIM_SPACE); // pressed on the first update: hides
    EXPECT_FALSE(sim.Field().messageShowing);

    Simulation held(OpenRoom("message \"Hello\"\n"));
    ASSERT_TRUE(held.Start());
    held.Step(0);
    held.Step(SIM_LEFT);
    EXPECT_TRUE(held.Field().messageShowing);
}

TEST(Pause, EscapeWhileRunningAsksForThePauseMenuAndDoesNothingElse)
{
    RecordingHost host;
    Playfield field = Running(OpenRoom(), host);
    field.startDelay = 3;
    host.pressed[KEY_ESCAPE] = 1;
    const Playfield before = field;
    field.UpdateRules();
    EXPECT_EQ(host.pauses, 1);
    EXPECT_TRUE(field.SameRulesState(before));
    EXPECT_EQ(field.startDelay, 3);
}

TEST(Bounce, Mode1BouncesVerticallyBetweenWalls)
{
    // Column 1: wall, free, ball start, free, wall.
    RecordingHost host;
    // The ball is in column 1, with free rows 1 to 3 and walls in rows 0 and 4. The block in
    // column 14 of the last row is walled in, so the level keeps running. The ball moves 4 pixels
    // an update: 80 + 15 * 4 = 140 on the 15th update.
    Playfield field
        = Running(MakeLevel({ kWalls, kOpen, "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##", kOpen, kWalls, kWalls,
                      kWalls, kWalls, kWalls, kWalls, "## ## ## ## ## ## ## ## ## ## ## ## ## ## Br ##" }),
            host);
    EXPECT_EQ(field.ballY, 80);
    std::vector<int32_t> ys;
    for (int n = 0; n < 30; ++n) {
        field.UpdateRules();
        field.AdvanceTick();
        ys.push_back(field.ballY);
    }
    // Down from 80 to 140 (140 + 19 = 159, the last free row 3), bounce, up to 40, bounce.
    EXPECT_EQ(ys[14], 140);
    EXPECT_EQ(ys[15], 140); // blocked at 144: back to 140
    // The move is refused at 144 (144 + 19 falls in wall row 4), so the ball reverses in place.
    // Then 14 updates upward give 140 - 56 = 84.
    EXPECT_EQ(ys[16], 136);
    EXPECT_EQ(ys[29], 84);
    EXPECT_EQ(host.plays[GameSound::Thump], 1);
    Advance(field, 11);
    // 11 more updates take it from 84 up to 40, the top of free row 1.
    EXPECT_EQ(field.ballY, 40);
    Advance(field, 1);
    EXPECT_EQ(field.ballY, 40); // blocked at 36
    EXPECT_EQ(field.vy, 1);
    EXPECT_EQ(host.plays[GameSound::Thump], 2);
}

// One steering case: the key codes held on the first update only, and the ball's x after that
// update plus 5 more.
struct SteerCase {
    const char* what;
    std::vector<int> held; // key codes held on the first update
    int32_t xAfter; // ball x after 6 updates (start 80)
};
void PrintTo(const SteerCase& c, std::ostream* os)
{
    *os << c.what << ": keys " << testing::PrintToString(c.held) << " -> x " << c.xAfter;
}
class Steering : public ::testing::TestWithParam<SteerCase> { };

TEST_P(Steering, OneKeyUpdateMovesHalfACell)
{
    RecordingHost host;
    Playfield field = Running(OpenRoom(), host);
    for (int code : GetParam().held)
        host.held[code] = 1;
    Advance(field, 1);
    host.held.clear();
    Advance(field, 5);
    EXPECT_EQ(field.ballX, GetParam().xAfter);
    EXPECT_EQ(field.vx, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, Steering,
    ::testing::Values(SteerCase { "left", { KEY_LEFT }, 60 }, SteerCase { "right", { KEY_RIGHT }, 100 },
        SteerCase { "left_and_right_go_left", { KEY_LEFT, KEY_RIGHT }, 60 },
        SteerCase { "up_does_nothing_in_mode_1", { KEY_UP }, 80 }, SteerCase { "no_key", {}, 80 }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Steering, SpeedKeyRunsTwoSubStepsAndHeldKeysRepeat)
{
    RecordingHost host;
    Playfield field = Running(OpenRoom(), host);
    host.held[KEY_LEFT] = 1;
    host.held[KEY_SPACE] = 1;
    Advance(field, 1);
    EXPECT_EQ(field.ballX, 72);
    EXPECT_EQ(field.vx, -3);
    EXPECT_EQ(field.ballY, 88);
    host.held.erase(KEY_SPACE);
    Advance(field, 3); // vx -2, -1, 0
    EXPECT_EQ(field.ballX, 60);
    EXPECT_EQ(field.vx, 0);
    Advance(field, 1); // the held key starts the next move
    EXPECT_EQ(field.ballX, 56);
    EXPECT_EQ(field.vx, -4);
}

TEST(Steering, ASideWallSendsTheBallBack20Pixels)
{
    RecordingHost host;
    Playfield field
        = Running(MakeLevel({ kWalls, kOpen, "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##", kOpen, kOpen, kOpen,
                      kOpen, kOpen, kOpen, "## .. .. .. .. .. .. .. .. .. .. .. .. .. Bg ##", kWalls }),
            host);
    host.held[KEY_LEFT] = 1;
    Advance(field, 1);
    EXPECT_EQ(field.ballX, 40);
    EXPECT_EQ(field.vx, 5);
    host.held.clear();
    Advance(field, 5);
    EXPECT_EQ(field.ballX, 60);
    EXPECT_EQ(field.vx, 0);
}

TEST(ModeSwitchInPlay, SwapsTheAxesAndTheSteeringKeys)
{
    // The ball falls onto the switch below it and then bounces sideways.
    RecordingHost host;
    // The ball starts at (280, 80), with the mode switch directly below it in row 3. Five updates
    // bring it to y = 100. The sixth tries 104, whose bottom edge 104 + 19 = 123 is in row 3, so
    // it touches the switch, changes mode from 1 to 0 and stays at 100.
    Playfield field = Running(
        MakeLevel({ kWalls, "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## .. .. .. .. .. .. @@ .. .. .. .. .. .. .. ##", "## .. .. .. .. .. .. MM .. .. .. .. .. .. .. ##",
            kWalls, kWalls, kWalls, kWalls, kWalls, kWalls, "## ## ## ## ## ## ## ## ## ## ## ## ## ## Br ##" }),
        host);
    Advance(field, 5);
    EXPECT_EQ(field.mode, 1);
    Advance(field, 1); // y 104 reaches row 3
    EXPECT_EQ(field.mode, 0);
    EXPECT_EQ(field.ballY, 100);
    // Touching while moving down: vy := -5, then the failed move sets vy := -5 in mode 0.
    EXPECT_EQ(field.vy, -5);
    EXPECT_EQ(field.vx, 1);
    EXPECT_EQ(host.plays[GameSound::Thump], 1);
    Advance(field, 5); // back up 20 pixels while bouncing right
    // In mode 0 the ball moves 4 pixels up on each of these five updates (100 to 80) while moving
    // 4 to the right (280 to 300), with vy counting up to 0.
    EXPECT_EQ(field.ballY, 80);
    EXPECT_EQ(field.vy, 0);
    EXPECT_EQ(field.ballX, 300);
    host.held[KEY_DOWN] = 1; // Down steers now
    Advance(field, 1);
    EXPECT_EQ(field.vy, 4);
    EXPECT_EQ(field.ballY, 84);
    EXPECT_EQ(field.ballX, 304);
}

TEST(Completion, BonusOf23IsPaidAs20Then1s)
{
    RecordingHost host;
    // Starts at once in the paying state, with no block left and complete at 1. No AdvanceTick
    // runs, so the tick cannot take anything off the bonus meanwhile. The bonus of 23 pays 20 on
    // the first update and then 1 per update. By the fifth update nothing is left to pay, and
    // complete has risen only once.
    Playfield field = Running(OpenRoom(), host);
    field.remaining = 0;
    field.complete = 1;
    field.bonus = 23;
    field.score = 100;
    std::vector<int32_t> scores;
    for (int n = 0; n < 5; ++n) {
        field.UpdateRules();
        scores.push_back(field.score);
    }
    EXPECT_EQ(scores, (std::vector<int32_t> { 120, 121, 122, 123, 123 }));
    EXPECT_EQ(host.stops[GameSound::BonusTick], 1);
    EXPECT_EQ(field.complete, 2);
    EXPECT_EQ(field.ballY, 80); // the ball stays while the level is complete
}

TEST(Completion, After200UpdatesTheNextLevelOrTheMasteredScreenFollows)
{
    for (const bool hasNext : { true, false }) {
        RecordingHost host;
        host.nextLevelResult = hasNext;
        Playfield field = Running(OpenRoom(), host);
        field.remaining = 0;
        field.complete = 1;
        field.bonus = 0;
        Advance(field, 198);
        EXPECT_EQ(field.complete, 199);
        EXPECT_EQ(host.nextLevels, 0);
        Advance(field, 1);
        EXPECT_EQ(host.nextLevels, 1);
        EXPECT_EQ(host.mastered, hasNext ? 0 : 1);
        EXPECT_EQ(host.stopAll, hasNext ? 0 : 1);
    }
}

TEST(Completion, DestroyingTheLastBlockCompletesAndPaysTheBonus)
{
    // The ball falls onto the only block.
    const LevelRecord level = MakeLevel(
        { kWalls, "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##", "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## Bb .. .. .. .. .. .. .. .. .. .. .. .. .. ##" },
        "colour blue\n");
    Simulation sim(level);
    ASSERT_TRUE(sim.Start());
    EXPECT_EQ(sim.Field().remaining, 1);
    int updates = 0;
    while (sim.Field().complete == 0 && updates < 200) {
        sim.Step(0);
        ++updates;
    }
    EXPECT_EQ(updates, 49 + 16); // 49 waiting updates, then 16 steps of 4 pixels to touch row 3
    // A destroyed block is worth 10 points. The rest of the run then pays the remaining bonus into
    // the score and stops the looping tick sound.
    EXPECT_EQ(sim.Field().score, 10);
    EXPECT_TRUE(sim.BonusTickLooping());
    const int bonus = sim.Field().bonus;
    EXPECT_EQ(bonus, 999 - 2); // ticks 8 and 16 .. fell in the running updates
    sim.Run(InputScript(), 100000);
    EXPECT_EQ(sim.Outcome(), SimOutcome::Completed);
    EXPECT_EQ(sim.Field().score, 10 + bonus);
    EXPECT_EQ(sim.Field().bonus, 0);
    EXPECT_FALSE(sim.BonusTickLooping());
    EXPECT_EQ(sim.LivesLost(), 0);
}

TEST(Completion, ALevelWithoutCountedBlocksNeverCompletes)
{
    // Clearing nothing must not pay the bonus or move on: the ball bounces on.
    Simulation sim(MakeLevel({ kWalls, "## @@ [] Pr Kr Lr .. .. .. .. .. .. .. .. .. ##" }, "message \"Go\"\n"));
    ASSERT_TRUE(sim.Start());
    EXPECT_EQ(sim.Field().remaining, 0);
    for (int n = 0; n < 2000; ++n)
        sim.Step(n == 0 ? SIM_SPACE : 0);
    EXPECT_EQ(sim.Field().complete, 0);
    EXPECT_EQ(sim.Outcome(), SimOutcome::Running);
    EXPECT_FALSE(sim.BonusTickLooping());
    EXPECT_EQ(sim.Field().score, 0);
}

TEST(Bonus, FallsByOneEvery8thTickWhileRunning)
{
    RecordingHost host;
    // Starting from tick 1, the 16 updates cover ticks 1 to 16, of which 8 and 16 each take 1 off
    // the 999 bonus. While the start delay runs, ticks 24 and 32 take nothing.
    Playfield field = Running(OpenRoom(), host);
    field.tick = 1;
    Advance(field, 16); // ticks 1..16: 8 and 16
    EXPECT_EQ(field.bonus, 997);
    field.startDelay = 20;
    Advance(field, 16);
    EXPECT_EQ(field.bonus, 997);
}

TEST(Death, LosesALifeAfter200UpdatesAndReloadsTheLevel)
{
    // Down onto the red block (10 points), then up into the deadly cell.
    const LevelRecord level = MakeLevel({ kWalls, "## XX .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
        "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##", "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
        "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##", "## Br .. .. .. .. .. .. .. .. .. .. .. .. Bg ##" });
    Simulation sim(level, 1, 2);
    ASSERT_TRUE(sim.Start());
    int updates = 0;
    while (sim.Field().dying == 0 && updates < 500) {
        sim.Step(0);
        ++updates;
    }
    // dying counts up from 1 at the moment of death, and the ball stays frozen while it counts.
    ASSERT_EQ(sim.Field().dying, 1);
    EXPECT_EQ(sim.Field().score, 10);
    EXPECT_EQ(sim.Field().CellAt(1, 5), 0);
    EXPECT_EQ(sim.SoundsPlayed(GameSound::Block), 2u); // the block, then the death
    const int32_t ballY = sim.Field().ballY;
    for (int n = 0; n < 198; ++n)
        sim.Step(SIM_LEFT);
    EXPECT_EQ(sim.Field().dying, 199);
    EXPECT_EQ(sim.Field().ballY, ballY); // a dying ball does not move
    EXPECT_EQ(sim.Field().lives, 2);
    // The 200th update of dying takes a life and reloads the level: the block returns, the ball is
    // back at its start, and a fresh start delay begins, but the score is kept.
    sim.Step(0);
    EXPECT_EQ(sim.Field().lives, 1);
    EXPECT_EQ(sim.LivesLost(), 1);
    EXPECT_EQ(sim.Field().dying, 0);
    EXPECT_EQ(sim.Field().CellAt(1, 5), CELL_BLOCK_RED); // reloaded
    EXPECT_EQ(sim.Field().ballY, 120);
    EXPECT_EQ(sim.Field().startDelay, 50);
    EXPECT_EQ(sim.Field().score, 10); // the score stays
    EXPECT_EQ(sim.Outcome(), SimOutcome::Running);

    // The second life goes the same way, hitting the reloaded block again for another 10. With no
    // life left, the outcome is Died.
    sim.Run(InputScript(), 100000);
    EXPECT_EQ(sim.Outcome(), SimOutcome::Died);
    EXPECT_EQ(sim.Field().lives, 0);
    EXPECT_EQ(sim.LivesLost(), 2);
    EXPECT_EQ(sim.Field().score, 20);
}

TEST(Death, GameOverComesOnlyAfterTheDeathAnimation)
{
    RecordingHost host;
    // With the ball at x 80, the one death effect is placed at 90, 10 pixels further right. A
    // second KillBall while the ball is dying adds nothing. On the last life, the end of the death
    // animation brings game over and stops all sounds, instead of reloading the level.
    Playfield field = Running(OpenRoom(), host);
    field.lives = 1;
    field.KillBall();
    EXPECT_EQ(host.plays[GameSound::Block], 1);
    ASSERT_EQ(field.effects.size(), 1u);
    EXPECT_EQ(field.effects[0].x, 90);
    field.KillBall(); // no second death
    EXPECT_EQ(field.effects.size(), 1u);
    Advance(field, 198);
    EXPECT_EQ(host.gameOvers, 0);
    Advance(field, 1);
    EXPECT_EQ(host.gameOvers, 1);
    EXPECT_EQ(host.stopAll, 1);
    EXPECT_EQ(host.reloads, 0);
    EXPECT_EQ(field.lives, 0);
}

TEST(Enemies, StartWithTheirDirectionsAndTurnAtWallsWithoutMoving)
{
    RecordingHost host;
    // Each enemy code becomes an enemy effect carrying its start direction flags, and its cell is
    // cleared. The codes E7 and e7 both give 5.
    Playfield field = Running(
        MakeLevel({ kWalls, "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## ## ## ## ## .. .. .. .. .. .. .. .. .. .. ##", "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
            "## .. E< E> Ev E^ E9 E3 E7 e7 .. .. .. .. .. ##", kOpen, kOpen, kOpen, kOpen,
            "## .. .. .. .. .. .. .. .. .. .. .. .. .. Bg ##" }),
        host);
    std::vector<int32_t> flags;
    for (const Effect& e : field.effects) {
        EXPECT_EQ(e.kind, EFFECT_ENEMY);
        flags.push_back(e.flags);
    }
    EXPECT_EQ(flags, (std::vector<int32_t> { 1, 2, 8, 4, 6, 10, 5, 5 }));
    EXPECT_EQ(field.CellAt(2, 4), 0);

    // A single enemy moving left from (40, 120) next to the wall column 0.
    Playfield one = Running(MakeLevel({ kWalls, "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##", kWalls,
                                "## E< .. .. .. .. .. .. .. .. .. .. .. .. Bg ##" }),
        host);
    // The enemy starts in column 1 (x 40), moving left toward the wall in column 0. Its first
    // update only turns it right, without moving it. The next 41 updates move it 1 pixel each,
    // from 40 to 81, with y unchanged.
    ASSERT_EQ(one.effects.size(), 1u);
    Advance(one, 1);
    EXPECT_EQ(one.effects[0].x, 40);
    EXPECT_EQ(one.effects[0].flags, DIR_RIGHT);
    Advance(one, 41);
    EXPECT_EQ(one.effects[0].x, 81);
    EXPECT_EQ(one.effects[0].y, 120);
}

TEST(Enemies, ADiagonalEnemyTestsTheNextColumnAtTheRowOfItsTopEdge)
{
    for (const bool wallBelow : { true, false }) {
        // The ball is moved far away so it cannot touch the enemy. The enemy's x of 120 lies in
        // column 3; the wall goes into column 4, either in row 4 (where the bottom edge is) or in
        // row 3 (where the top edge is).
        RecordingHost host;
        Playfield field = Running(OpenRoom(), host);
        field.ballX = 500;
        field.ballY = 300;
        // Right and down at (120, 130): the top edge is in row 3, the bottom edge in row 4.
        Effect& enemy = field.AddEffect(120, 130, EFFECT_ENEMY);
        enemy.flags = DIR_RIGHT | DIR_DOWN;
        field.SetCell(4, wallBelow ? 4 : 3, CELL_WALL);
        field.UpdateRules();
        const Effect& moved = field.effects.back();
        if (wallBelow) {
            EXPECT_EQ(moved.x, 121); // only row 3 is tested: the enemy moves into the wall's column
            EXPECT_EQ(moved.flags, DIR_RIGHT | DIR_DOWN);
        } else {
            EXPECT_EQ(moved.x, 120);
            EXPECT_EQ(moved.flags, DIR_LEFT | DIR_DOWN);
        }
        EXPECT_EQ(moved.y, 131); // not on a row boundary: moves on without a test
    }
}

TEST(Enemies, KillTheBallWithinReachAndStopWhenTheLevelIsComplete)
{
    RecordingHost host;
    Playfield field = Running(OpenRoom(), host);
    field.AddEffect(200, 200, EFFECT_ENEMY).flags = DIR_RIGHT;
    field.ballX = 229; // |201 + 10 - 229| = 18 < 20
    field.ballY = 200;
    field.vx = field.vy = 0;
    field.UpdateRules();
    EXPECT_EQ(field.dying, 1);

    Playfield done = Running(OpenRoom(), host);
    done.AddEffect(200, 200, EFFECT_ENEMY).flags = DIR_RIGHT;
    done.complete = 5;
    done.ballX = 210;
    done.ballY = 210;
    done.UpdateRules();
    EXPECT_EQ(done.effects.back().x, 200);
    EXPECT_EQ(done.dying, 0);
}

TEST(Effects, BurstsSparklesAndDebrisEndOnTime)
{
    RecordingHost host;
    // The random generator is seeded, so the run repeats exactly. Sparkles take a frame every 2
    // ticks and are removed at the 8th; bursts take one every 4 ticks and are removed at the 6th.
    // Debris with a speed falls until it leaves the bottom of the board.
    Playfield field = Running(OpenRoom(), host);
    field.random.Seed(3);
    field.tick = 0;
    field.AddEffect(100, 100, EFFECT_BURST);
    field.AddEffect(100, 100, EFFECT_SPARKLE);
    Effect& piece = field.AddEffect(300, 300, EFFECT_DEBRIS1);
    piece.dx = 4;
    piece.dy = -4;
    auto count = [&field](int kind) {
        int n = 0;
        for (const Effect& e : field.effects)
            n += e.kind == kind;
        return n;
    };
    Advance(field, 15);
    EXPECT_EQ(count(EFFECT_SPARKLE), 0); // frames at ticks 0, 2, .., 14: the 8th removes it
    EXPECT_EQ(count(EFFECT_BURST), 1);
    Advance(field, 6);
    EXPECT_EQ(count(EFFECT_BURST), 0); // ticks 0, 4, .., 20: the 6th frame removes it
    EXPECT_EQ(count(EFFECT_DEBRIS1), 1);
    Advance(field, 200);
    EXPECT_EQ(count(EFFECT_DEBRIS1), 0); // fell off the bottom
}

TEST(Sparkles, ReplayFromTheSeedAndSitOnlyOnSparkleCells)
{
    const LevelRecord level = OpenRoom();
    // Two simulations with the same seed must produce identical effects after every update. Seed
    // 43 must differ at least once, yet the rules hash stays the same. A new sparkle (frame 0) has
    // to sit on a cell whose code is a sparkle code. Left every 40 updates keeps the ball moving
    // around.
    Simulation a(level, 42), b(level, 42), c(level, 43);
    for (Simulation* sim : { &a, &b, &c })
        ASSERT_TRUE(sim->Start());
    int sparkles = 0;
    bool differs = false;
    for (int n = 0; n < 3000; ++n) {
        a.Step(n % 40 == 0 ? SIM_LEFT : 0);
        b.Step(n % 40 == 0 ? SIM_LEFT : 0);
        c.Step(n % 40 == 0 ? SIM_LEFT : 0);
        ASSERT_EQ(a.Field().effects, b.Field().effects);
        differs |= a.Field().effects != c.Field().effects;
        for (const Effect& e : a.Field().effects) {
            if (e.kind == EFFECT_SPARKLE && e.frame == 0) {
                ++sparkles;
                EXPECT_TRUE(IsSparkleCode(a.Field().CellAt(e.x / 40, e.y / 40)));
            }
        }
    }
    EXPECT_GT(sparkles, 5);
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Hash(), c.Hash()); // sparkles change no rule
}

TEST(Slides, APushedBlockSlidesInTenUpdatesAndShadowsFollow)
{
    // The ball (blue) falls on the blue pushable block below it.
    RecordingHost host;
    // The ball starts in column 1 of row 1 (y 40), with the blue pushable block in row 2. On the
    // 6th step, y 64 (64 + 19 = 83) touches row 2. The block moves into row 3 at once but is drawn
    // 40 pixels higher, and that offset shrinks by 4 each update: -40 + 9 * 4 = -4, then 0.
    Playfield field = Running(MakeLevel({ kWalls, "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
                                            "## Pb .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
                                            "## .. .. .. .. .. .. .. .. .. .. .. .. .. .. ##", kOpen,
                                            "## .. .. .. .. .. .. .. .. .. .. .. .. .. Bg ##" },
                                  "colour blue\n"),
        host);
    Advance(field, 6); // y 64 reaches row 2 at the 6th step
    ASSERT_EQ(field.CellAt(1, 3), CELL_PUSHABLE + 2);
    EXPECT_EQ(field.CellAt(1, 2), 0);
    const int j = CellIndex(1, 3);
    EXPECT_EQ(field.slideY[j], -40);
    EXPECT_EQ(host.plays[GameSound::DiskPush], 1);
    EXPECT_EQ(field.shadow[CellIndex(2, 3)], 0); // left neighbour free while it slides
    Advance(field, 9);
    EXPECT_EQ(field.slideY[j], -4);
    Advance(field, 1);
    EXPECT_EQ(field.slideY[j], 0);
    // Once the block is at rest, the cell to its right has the block as its left neighbour, which
    // gives shadow 5 in the neighbour table.
    EXPECT_EQ(field.shadow[CellIndex(2, 3)], 5); // up-left and up free, left blocked
}

TEST(Slides, SkippingUnchangedShadowPassesGivesTheSameShadows)
{
    // One field runs as is; the other is forced through the full pass every update.
    const LevelRecord level = MakeLevel({ kWalls, "## @@ .. .. .. .. .. .. .. .. .. .. .. .. .. ##",
        "## Pr Pr .. Pr .. vv .. .. .. .. .. .. .. .. ##", "## .. .. .. .. Pr .. .. .. .. .. .. .. .. .. ##",
        "## .. Pr .. .. .. .. .. .. .. .. .. .. .. .. ##", "## .. .. .. E> .. .. .. .. .. .. .. .. .. .. ##", kOpen,
        kOpen, kOpen, "## .. .. .. .. .. .. .. .. .. .. .. .. .. Bg ##" });
    // Setting cell (0, 0) to its own value marks the cells as changed, which forces full's shadow
    // pass on every update. The fast field may skip that pass, yet it must match full's shadows
    // and rules state after each of 1500 updates, with a move every 23 updates.
    Simulation fast(level), full(level);
    ASSERT_TRUE(fast.Start());
    ASSERT_TRUE(full.Start());
    const uint8_t moves[] = { SIM_RIGHT, SIM_RIGHT, SIM_LEFT, SIM_RIGHT | SIM_SPEED, 0, SIM_LEFT };
    for (int n = 0; n < 1500; ++n) {
        const uint8_t keys = n % 23 == 0 ? moves[(n / 23) % 6] : 0;
        full.Field().SetCell(0, 0, full.Field().CellAt(0, 0));
        fast.Step(keys);
        full.Step(keys);
        ASSERT_TRUE(
            std::equal(std::begin(fast.Field().shadow), std::end(fast.Field().shadow), std::begin(full.Field().shadow)))
            << "update " << n;
        ASSERT_TRUE(fast.Field().SameRulesState(full.Field()));
    }
}

TEST(Slides, TheShadowPassEqualsRecomputingTheSquareOfEveryCellAtRest)
{
    // For 300 random boards, the expected field is computed the slow way. Each slide offset moves
    // 4 toward zero, and offsets within 4 become 0 (for example -8 becomes -4, 4 becomes 0, 40
    // becomes 36). Then every cell no longer sliding gets its square recomputed. One UpdateRules
    // must match that in shadows and slides.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        Playfield field;
        field.SetCell(0, 0, CELL_BALL_START);
        ASSERT_TRUE(field.StartLevel());
        field.messageShowing = 0;
        field.startDelay = 0;
        field.ballX = field.ballY = -1; // the ball touches no cell
        for (int i = 0; i < kCellCount; ++i) {
            // Random cell codes below 78 on about a third of the cells, with random shadows, so
            // stale shadows are overwritten only where the pass reaches.
            field.level.cells[i] = random() % 3 == 0 ? static_cast<uint16_t>(random() % 78) : 0;
            field.shadow[i] = static_cast<uint16_t>(random() % 8);
            if (random() % 6 == 0) {
                const int32_t offsets[] = { -40, -8, -4, 4, 8, 40 };
                field.SetSlide(i, offsets[random() % 6], random() % 2 ? offsets[random() % 6] : 0);
            }
        }
        field.SetCell(0, 0, field.CellAt(0, 0)); // cells changed: the pass runs

        Playfield expected = field;
        for (int i = 0; i < kCellCount; ++i) {
            for (int32_t* offset : { &expected.slideX[i], &expected.slideY[i] })
                *offset = *offset > 4 ? *offset - 4 : (*offset < -4 ? *offset + 4 : 0);
        }
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y)
                if (expected.slideX[CellIndex(x, y)] == 0 && expected.slideY[CellIndex(x, y)] == 0)
                    expected.UpdateSquare(x, y);

        field.UpdateRules();
        ASSERT_TRUE(std::equal(std::begin(field.shadow), std::end(field.shadow), std::begin(expected.shadow)))
            << "round " << round;
        ASSERT_TRUE(std::equal(std::begin(field.slideX), std::end(field.slideX), std::begin(expected.slideX)));
    }
}

// Whether the up-left, left and up neighbours of cell (5, 5) are free, and the shadow type
// expected for that mix.
struct ShadowCase {
    bool diagonal, left, up;
    uint16_t type;
};
void PrintTo(const ShadowCase& c, std::ostream* os)
{
    *os << "diagonal " << (c.diagonal ? "free" : "wall") << ", left " << (c.left ? "free" : "wall") << ", up "
        << (c.up ? "free" : "wall") << " -> shadow " << c.type;
}
class Shadows : public ::testing::TestWithParam<ShadowCase> { };
TEST_P(Shadows, FollowTheNeighbourTable)
{
    const ShadowCase& c = GetParam();
    Playfield field;
    // (4, 4) is the up-left neighbour, (4, 5) the left one and (5, 4) the one above.
    field.SetCell(4, 4, c.diagonal ? 0 : CELL_WALL);
    field.SetCell(4, 5, c.left ? 0 : CELL_WALL);
    field.SetCell(5, 4, c.up ? 0 : CELL_WALL);
    field.UpdateShadow(5, 5);
    EXPECT_EQ(field.shadow[CellIndex(5, 5)], c.type);
    // A blocked cell keeps its shadow.
    field.SetCell(5, 5, CELL_WALL);
    field.SetCell(4, 4, CELL_WALL);
    field.UpdateShadow(5, 5);
    EXPECT_EQ(field.shadow[CellIndex(5, 5)], c.type);
}
INSTANTIATE_TEST_SUITE_P(Table, Shadows,
    ::testing::Values(ShadowCase { true, true, true, 0 }, ShadowCase { true, true, false, 1 },
        ShadowCase { true, false, true, 5 }, ShadowCase { true, false, false, 6 }, ShadowCase { false, true, true, 3 },
        ShadowCase { false, true, false, 2 }, ShadowCase { false, false, true, 4 },
        ShadowCase { false, false, false, 7 }),
    [](const testing::TestParamInfo<ShadowCase>& info) {
        auto side = [](const char* name, bool free) { return std::string(name) + (free ? "Free" : "Wall"); };
        return side("Diagonal", info.param.diagonal) + "_" + side("Left", info.param.left) + "_"
            + side("Up", info.param.up);
    });

TEST(Shadows, TheBoardEdgeCastsShadows)
{
    // Cells outside the board count as walls. (0, 0) has all three neighbours outside, which gives
    // 7. (3, 0) has only the row above outside, which gives 2. (0, 3) has only the column to its
    // left outside, which gives 4.
    Playfield field;
    field.UpdateAllShadows();
    EXPECT_EQ(field.shadow[CellIndex(0, 0)], 7);
    EXPECT_EQ(field.shadow[CellIndex(3, 0)], 2);
    EXPECT_EQ(field.shadow[CellIndex(0, 3)], 4);
    EXPECT_EQ(field.shadow[CellIndex(3, 3)], 0);
}

TEST(StartLevel, CountsBlocksAndTakesTheLastBallStart)
{
    // Br, Bg, Dr and Sl are counted as blocks, [], Kr and Cr are not, which gives 4. Of the two
    // ball starts, the one in column 14 is taken, and both start cells are cleared. Keys are reset
    // and the score is carried over. With no message in the level, the start delay runs at once.
    Playfield field;
    field.level = MakeLevel({ kWalls, "## @@ Br Bg Dr Sl [] Kr Cr .. .. .. .. .. @@ ##" }, "colour yellow\n");
    field.keys[2] = 1;
    field.score = 77;
    ASSERT_TRUE(field.StartLevel());
    EXPECT_EQ(field.remaining, 4);
    EXPECT_EQ(field.ballX, 14 * 40);
    EXPECT_EQ(field.ballY, 40);
    EXPECT_EQ(field.CellAt(1, 1), 0);
    EXPECT_EQ(field.CellAt(14, 1), 0);
    EXPECT_EQ(field.ballColour, COL_YELLOW);
    EXPECT_EQ(field.keys[2], 0);
    EXPECT_EQ(field.score, 77);
    EXPECT_EQ(field.mode, 1);
    EXPECT_EQ(field.vx, 0);
    EXPECT_EQ(field.vy, 1);
    EXPECT_EQ(field.bonus, 999);
    EXPECT_EQ(field.startDelay, 50);
    EXPECT_FALSE(field.messageShowing);

    // A start colour outside the known colours falls back to red.
    field.level.startColour = 9; // damaged file: the ball starts red
    field.SetCell(1, 1, CELL_BALL_START);
    ASSERT_TRUE(field.StartLevel());
    EXPECT_EQ(field.ballColour, COL_RED);
}

TEST(Hash, SeparatesDifferentRuleStatesAndIgnoresPictures)
{
    // The hash leaves out effects and shadows but includes the ball position. Copies of a
    // Simulation run independently, and assignment carries over the update count.
    Simulation a(OpenRoom());
    ASSERT_TRUE(a.Start());
    Simulation b = a;
    EXPECT_EQ(a.Hash(), b.Hash());
    b.Field().AddEffect(10, 10, EFFECT_BURST);
    b.Field().shadow[5] = 3;
    EXPECT_EQ(a.Hash(), b.Hash());
    b.Field().ballX += 4;
    EXPECT_NE(a.Hash(), b.Hash());
    EXPECT_FALSE(a.Field().SameRulesState(b.Field()));

    // Copies run on their own.
    Simulation c = a;
    for (int n = 0; n < 60; ++n)
        c.Step(SIM_RIGHT);
    EXPECT_EQ(a.Updates(), 0u);
    EXPECT_NE(c.Field().ballX, a.Field().ballX);
    a = c;
    a.Step(SIM_LEFT);
    EXPECT_EQ(c.Updates(), 60u);
    EXPECT_EQ(a.Updates(), 61u);
}

} // namespace
