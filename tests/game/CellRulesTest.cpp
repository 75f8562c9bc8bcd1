// The hit test: every cell family touched by the ball and probed, the mode switch, pushing and BallFits.
#include "tests/game/Fixtures.h"
#include "tests/support/ParamName.h"

namespace {

// A direction as a word for case names and printouts.
std::string DirName(int dir)
{
    // The known direction constants become words; any other value falls back to "Dir" plus its
    // number, so unexpected values still give distinct case names.
    switch (dir) {
    case DIR_NONE:
        return "None";
    case DIR_LEFT:
        return "Left";
    case DIR_RIGHT:
        return "Right";
    case DIR_UP:
        return "Up";
    case DIR_DOWN:
        return "Down";
    }
    return "Dir" + testname::Number(dir);
}

// A sound as its number, or "none".
std::string SoundName(GameSound sound)
{
    // GameSound::Count stands for "no sound" in the tables below, so it prints as none rather than
    // as a number.
    return sound == GameSound::Count ? "none" : "sound " + std::to_string(static_cast<int>(sound));
}

// One row of the touch table: the cell code and ball state before a hit test in which the ball
// acts on the cell, and what the cell, score, colour, death flag, remaining count and single sound
// must be afterwards.
struct TouchCase {
    const char* what;
    uint16_t code;
    int ballColour;
    bool haveKey; // key flag of the ball's colour
    int dir;
    // Expected result of HitTest: true when the ball may enter the cell.
    bool free;
    uint16_t cellAfter;
    int score;
    int colourAfter;
    // Checked only as dying zero or nonzero.
    bool dies;
    // Change to remaining, which the test sets to 5; -1 where the cell is expected to be cleared
    // and counted.
    int remainingDelta;
    GameSound sound; // GameSound::Count: none
};

// gtest calls this to print a failing parameter; it restates every field in words, leaving out the
// key and death parts when they are false.
void PrintTo(const TouchCase& c, std::ostream* os)
{
    *os << c.what << ": code " << c.code << ", ball colour " << c.ballColour << (c.haveKey ? " with key" : "")
        << ", going " << DirName(c.dir) << " -> " << (c.free ? "free" : "blocked") << ", cell " << c.cellAfter
        << ", score " << c.score << ", colour " << c.colourAfter << (c.dies ? ", dies" : "") << ", remaining "
        << (c.remainingDelta < 0 ? "" : "+") << c.remainingDelta << ", " << SoundName(c.sound);
}

class Touch : public ::testing::TestWithParam<TouchCase> { };

TEST_P(Touch, ActsAsTheCellFamilySays)
{
    const TouchCase& c = GetParam();
    // RecordingHost counts plays per sound through the host given to the field, so the test can
    // check which sound was played and how often.
    RecordingHost host;
    Playfield field;
    field.SetHost(host.Host());
    field.SetCell(5, 5, c.code);
    field.ballColour = static_cast<uint16_t>(c.ballColour);
    // Only the slot of the ball's own colour is set; the keys of other colours keep their default.
    field.keys[c.ballColour] = c.haveKey ? 1 : 0;
    field.remaining = 5;
    field.ballX = 100;
    field.ballY = 100;

    // With 1 as the third argument the hit test acts on the cell; the Probe tests below pass 0 and
    // expect nothing to change.
    EXPECT_EQ(field.HitTest(5, 5, 1, c.dir), c.free);
    EXPECT_EQ(field.CellAt(5, 5), c.cellAfter);
    EXPECT_EQ(field.score, c.score);
    EXPECT_EQ(field.ballColour, c.colourAfter);
    EXPECT_EQ(field.dying != 0, c.dies);
    EXPECT_EQ(field.remaining, 5 + c.remainingDelta);
    int sounds = 0;
    // All recorded plays are summed, so a case that expects one sound also fails when any other
    // sound plays as well.
    for (const auto& [sound, count] : host.plays)
        sounds += count;
    if (c.sound == GameSound::Count) {
        EXPECT_EQ(sounds, 0);
    } else {
        EXPECT_EQ(sounds, 1);
        EXPECT_EQ(host.plays[c.sound], 1);
    }
}

// Short names for the table below; kNone means that no sound is expected.
constexpr GameSound kNone = GameSound::Count;
constexpr GameSound kBlock = GameSound::Block;

// Example: "red block, red ball" expects a blocked ball, the cell cleared to 0, score 10,
// remaining 5 - 1 = 4 and the Block sound, while a green ball leaves code 1, score 0 and no sound;
// each description also becomes the case name, so each has to be distinct.
INSTANTIATE_TEST_SUITE_P(Families, Touch,
    ::testing::Values(TouchCase { "empty", 0, 0, false, DIR_LEFT, true, 0, 0, 0, false, 0, kNone },
        TouchCase { "red block, red ball", 1, 0, false, DIR_UP, false, 0, 10, 0, false, -1, kBlock },
        TouchCase { "red block, green ball", 1, 1, false, DIR_UP, false, 1, 0, 1, false, 0, kNone },
        TouchCase { "lilac block, lilac ball", 8, 5, false, DIR_DOWN, false, 0, 10, 5, false, -1, kBlock },
        TouchCase { "wall", 3, 0, false, DIR_RIGHT, false, 3, 0, 0, false, 0, kNone },
        TouchCase { "ball start left on the board", 2, 0, false, DIR_RIGHT, false, 2, 0, 0, false, 0, kNone },
        TouchCase { "changer to cream", 12, 0, false, DIR_LEFT, false, 12, 0, 3, false, 0, GameSound::Color },
        TouchCase { "deadly cell", 15, 4, false, DIR_DOWN, false, 15, 0, 4, true, 0, kBlock },
        TouchCase { "blue deadly, blue ball", 24, 2, false, DIR_UP, false, 24, 0, 2, true, 0, kBlock },
        TouchCase { "blue deadly, red ball", 24, 0, false, DIR_UP, false, 24, 0, 0, false, 0, kNone },
        TouchCase { "green gate, green ball", 29, 1, false, DIR_LEFT, true, 29, 0, 1, false, 0, kNone },
        TouchCase { "green gate, red ball", 29, 0, false, DIR_LEFT, false, 29, 0, 0, false, 0, kNone },
        TouchCase { "yellow key, yellow ball", 38, 4, false, DIR_UP, false, 0, 15, 4, false, 0, kBlock },
        TouchCase { "yellow key, red ball", 38, 0, false, DIR_UP, false, 38, 0, 0, false, 0, kNone },
        TouchCase { "red lock with key", 40, 0, true, DIR_RIGHT, false, 0, 5, 0, false, 0, GameSound::Unlock },
        TouchCase { "red lock without key", 40, 0, false, DIR_RIGHT, false, 40, 0, 0, false, 0, kNone },
        TouchCase { "green lock, red ball holding red key", 41, 0, true, DIR_RIGHT, false, 41, 0, 0, false, 0, kNone },
        TouchCase { "mode switch", 46, 0, false, DIR_DOWN, false, 46, 0, 0, false, 0, kNone },
        TouchCase { "grey block, any ball", 47, 3, false, DIR_UP, false, 0, 10, 3, false, 0, kBlock },
        TouchCase { "blue double, blue ball", 50, 2, false, DIR_UP, false, 5, 10, 2, false, 0, kBlock },
        TouchCase { "red double, red ball", 48, 0, false, DIR_UP, false, 1, 10, 0, false, 0, kBlock },
        TouchCase { "blue double, red ball", 50, 0, false, DIR_UP, false, 50, 0, 0, false, 0, kNone },
        TouchCase { "one-way 54 going up", 54, 0, false, DIR_UP, false, 54, 0, 0, false, 0, kNone },
        TouchCase { "one-way 54 going down", 54, 0, false, DIR_DOWN, true, 54, 0, 0, false, 0, kNone },
        TouchCase { "one-way 54 going left", 54, 0, false, DIR_LEFT, true, 54, 0, 0, false, 0, kNone },
        TouchCase { "one-way 55 going right", 55, 0, false, DIR_RIGHT, false, 55, 0, 0, false, 0, kNone },
        TouchCase { "one-way 55 going left", 55, 0, false, DIR_LEFT, true, 55, 0, 0, false, 0, kNone },
        TouchCase { "one-way 56 going down", 56, 0, false, DIR_DOWN, false, 56, 0, 0, false, 0, kNone },
        TouchCase { "one-way 56 going up", 56, 0, false, DIR_UP, true, 56, 0, 0, false, 0, kNone },
        TouchCase { "one-way 57 going left", 57, 0, false, DIR_LEFT, false, 57, 0, 0, false, 0, kNone },
        TouchCase { "one-way 57 going right", 57, 0, false, DIR_RIGHT, true, 57, 0, 0, false, 0, kNone },
        TouchCase { "lilac soft, lilac ball", 63, 5, false, DIR_LEFT, true, 0, 10, 5, false, -1, kBlock },
        TouchCase { "lilac soft, red ball", 63, 0, false, DIR_LEFT, false, 63, 0, 0, false, 0, kNone },
        TouchCase { "enemy start left on the board", 64, 0, false, DIR_LEFT, false, 64, 0, 0, false, 0, kNone },
        TouchCase { "code 72", 72, 0, false, DIR_LEFT, false, 72, 0, 0, false, 0, kNone },
        TouchCase { "code 78 acts as a wall", 78, 0, false, DIR_LEFT, false, 78, 0, 0, false, 0, kNone },
        TouchCase { "code 65535 acts as a wall", 65535, 5, false, DIR_UP, false, 65535, 0, 5, false, 0, kNone }),
    [](const auto& info) { return testname::Words(info.param.what); });

// A real hit on a lock that the ball holds the key for adds a burst and then eight debris pieces
// to effects, in that order.
TEST(Touch, DestroyedBlockLeavesABurstAndAnOpenedLockDebris)
{
    Playfield field;
    field.ballColour = 2;
    field.keys[2] = 1;
    field.SetCell(3, 4, CELL_LOCK + 2);
    field.HitTest(3, 4, 1, DIR_LEFT);
    ASSERT_EQ(field.effects.size(), 9u);
    EXPECT_EQ(field.effects[0].kind, EFFECT_BURST);
    // 140 and 180 are 3 * 40 + 20 and 4 * 40 + 20, the middle of cell (3, 4) with the 40-pixel
    // cells that the push and BallFits tests also rely on.
    EXPECT_EQ(field.effects[0].x, 140);
    EXPECT_EQ(field.effects[0].y, 180);
    EXPECT_EQ(field.effects[0].colour, 2);
    // Debris velocities in the order they are added: four diagonal pieces at speed 4, then four at
    // (2, 3), with the kind alternating between the two debris kinds.
    const int32_t expected[8][2]
        = { { -4, -4 }, { 4, -4 }, { -4, 4 }, { 4, 4 }, { -2, -3 }, { 2, -3 }, { -2, 3 }, { 2, 3 } };
    for (int n = 0; n < 8; ++n) {
        const Effect& piece = field.effects[1 + n];
        EXPECT_EQ(piece.kind, n % 2 == 0 ? EFFECT_DEBRIS1 : EFFECT_DEBRIS2);
        EXPECT_EQ(piece.x, 140);
        EXPECT_EQ(piece.dx, expected[n][0]);
        EXPECT_EQ(piece.dy, expected[n][1]);
        EXPECT_EQ(piece.flags, 2);
    }

    // A grey block gives the burst alone, with no debris, and the burst takes kGreyEffectColour
    // instead of the ball's colour.
    Playfield grey;
    grey.SetCell(0, 0, CELL_GREY);
    grey.HitTest(0, 0, 1, DIR_UP);
    ASSERT_EQ(grey.effects.size(), 1u);
    EXPECT_EQ(grey.effects[0].colour, kGreyEffectColour);
}

// One probe: a cell code and ball colour, the direction, and whether the probe must find the cell
// free.
struct ProbeCase {
    uint16_t code;
    int ballColour;
    int dir;
    bool free;
};

void PrintTo(const ProbeCase& c, std::ostream* os)
{
    *os << "code " << c.code << ", ball colour " << c.ballColour << ", going " << DirName(c.dir) << " -> "
        << (c.free ? "free" : "blocked");
}

class Probe : public ::testing::TestWithParam<ProbeCase> { };

// With 0 as the third argument HitTest only reports whether the cell is free; the rule state, the
// mode and the effects must be exactly as before.
TEST_P(Probe, ChangesNothing)
{
    const ProbeCase& c = GetParam();
    Playfield field;
    field.SetCell(4, 4, c.code);
    field.ballColour = static_cast<uint16_t>(c.ballColour);
    // The copy is taken after the setup, so SameRulesState compares only what HitTest itself might
    // change.
    const Playfield before = field;
    EXPECT_EQ(field.HitTest(4, 4, 0, c.dir), c.free);
    EXPECT_TRUE(field.SameRulesState(before));
    EXPECT_EQ(field.mode, before.mode);
    EXPECT_TRUE(field.effects.empty());
}

// Code 54 is free with no direction but blocked going up, as in the touch table; the names are
// built from code and direction, so each pair may appear only once.
INSTANTIATE_TEST_SUITE_P(Cells, Probe,
    ::testing::Values(ProbeCase { 0, 0, DIR_NONE, true }, ProbeCase { 1, 0, DIR_NONE, false },
        ProbeCase { 28, 0, DIR_NONE, false }, // own-colour gate blocks probes
        ProbeCase { 46, 0, DIR_LEFT, false }, ProbeCase { 15, 0, DIR_NONE, false }, ProbeCase { 54, 0, DIR_NONE, true },
        ProbeCase { 54, 0, DIR_UP, false }, ProbeCase { 55, 0, DIR_RIGHT, false }, ProbeCase { 56, 0, DIR_DOWN, false },
        ProbeCase { 57, 0, DIR_LEFT, false }, ProbeCase { 57, 0, DIR_RIGHT, true },
        ProbeCase { 34, 0, DIR_NONE, false }, ProbeCase { 58, 0, DIR_NONE, false },
        ProbeCase { 100, 0, DIR_NONE, false }),
    [](const testing::TestParamInfo<ProbeCase>& info) {
        return "Code" + std::to_string(info.param.code) + "_" + DirName(info.param.dir);
    });

// Cells off the 16 by 11 board are blocked for probes and touches alike; (15, 10) is the last cell
// inside.
TEST(Probe, OutsideTheBoardIsBlockedAndSlidingCellsAreFree)
{
    Playfield field;
    EXPECT_FALSE(field.HitTest(-1, 0, 0, DIR_NONE));
    EXPECT_FALSE(field.HitTest(16, 0, 1, DIR_RIGHT));
    EXPECT_FALSE(field.HitTest(0, 11, 1, DIR_DOWN));
    EXPECT_TRUE(field.HitTest(15, 10, 1, DIR_DOWN));
    field.SetCell(2, 2, CELL_PUSHABLE);
    // A pushable cell that still has a slide offset counts as free for both a probe and a touch,
    // and touching it does not push it.
    field.SetSlide(CellIndex(2, 2), -8, 0);
    EXPECT_TRUE(field.HitTest(2, 2, 0, DIR_NONE));
    EXPECT_TRUE(field.HitTest(2, 2, 1, DIR_LEFT));
    EXPECT_EQ(field.CellAt(2, 2), CELL_PUSHABLE);
}

// The mode before, the direction of the touch, and the mode and velocity the switch must leave.
struct SwitchCase {
    uint8_t modeBefore;
    int dir;
    uint8_t modeAfter;
    int32_t vx, vy;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << "mode " << int(c.modeBefore) << " going " << DirName(c.dir) << " -> mode " << int(c.modeAfter)
        << ", velocity (" << c.vx << ", " << c.vy << ")";
}
class ModeSwitch : public ::testing::TestWithParam<SwitchCase> { };

// Each case starts from vx 3 and vy -3. For example, in mode 0 going left the mode becomes 1 and
// the velocity (5, 1); going up it becomes (3, 1) and keeps vx; in mode 1 going left it becomes
// (1, -3) and keeps vy.
TEST_P(ModeSwitch, FlipsTheModeAndSetsTheVelocities)
{
    const SwitchCase& c = GetParam();
    Playfield field;
    field.SetCell(6, 6, CELL_MODE_SWITCH);
    field.mode = c.modeBefore;
    field.vx = 3;
    field.vy = -3;
    // The ball never enters the switch cell, even though the switch acts.
    EXPECT_FALSE(field.HitTest(6, 6, 1, c.dir));
    EXPECT_EQ(field.mode, c.modeAfter);
    EXPECT_EQ(field.vx, c.vx);
    EXPECT_EQ(field.vy, c.vy);
}

INSTANTIATE_TEST_SUITE_P(Directions, ModeSwitch,
    ::testing::Values(SwitchCase { 0, DIR_LEFT, 1, 5, 1 }, SwitchCase { 0, DIR_RIGHT, 1, -5, 1 },
        SwitchCase { 0, DIR_UP, 1, 3, 1 }, SwitchCase { 1, DIR_UP, 0, 1, 5 }, SwitchCase { 1, DIR_DOWN, 0, 1, -5 },
        SwitchCase { 1, DIR_LEFT, 0, 1, -3 }),
    [](const testing::TestParamInfo<SwitchCase>& info) {
        return "Mode" + std::to_string(info.param.modeBefore) + "_" + DirName(info.param.dir);
    });

// A push: the block's cell, the direction of the touch, the code placed beside it and whether the
// block must move.
struct PushCase {
    const char* what;
    int x, y; // the pushable block
    int dir;
    uint16_t target; // code placed on the target cell
    bool moves;
};

void PrintTo(const PushCase& c, std::ostream* os)
{
    *os << c.what << ": block at (" << c.x << ", " << c.y << "), pushed " << DirName(c.dir) << " onto code " << c.target
        << " -> " << (c.moves ? "moves" : "stays");
}
class Push : public ::testing::TestWithParam<PushCase> { };

// The ball is colour 3 and the block is CELL_PUSHABLE + 3, a block of the ball's own colour.
TEST_P(Push, MovesOntoFreeCellsOnly)
{
    const PushCase& c = GetParam();
    RecordingHost host;
    Playfield field;
    field.SetHost(host.Host());
    field.ballColour = 3;
    field.SetCell(c.x, c.y, CELL_PUSHABLE + 3);
    // tx, ty is the neighbour in the push direction; with DIR_NONE it is the block's own cell,
    // which is why nothing is placed there.
    const int tx = c.x + (c.dir == DIR_LEFT ? -1 : c.dir == DIR_RIGHT ? 1 : 0);
    const int ty = c.y + (c.dir == DIR_UP ? -1 : c.dir == DIR_DOWN ? 1 : 0);
    if (c.dir != DIR_NONE)
        field.SetCell(tx, ty, c.target);

    EXPECT_FALSE(field.HitTest(c.x, c.y, 1, c.dir)); // the ball never passes
    if (c.moves) {
        EXPECT_EQ(field.CellAt(c.x, c.y), 0);
        EXPECT_EQ(field.CellAt(tx, ty), CELL_PUSHABLE + 3);
        const int j = CellIndex(tx, ty);
        // The moved block starts offset back toward its old cell by one 40-pixel cell and slides
        // from there: pushed left, it sits at +40 on x.
        const int32_t expectX = c.dir == DIR_LEFT ? 40 : c.dir == DIR_RIGHT ? -40 : 0;
        const int32_t expectY = c.dir == DIR_UP ? 40 : c.dir == DIR_DOWN ? -40 : 0;
        EXPECT_EQ(field.slideX[j], expectX);
        EXPECT_EQ(field.slideY[j], expectY);
        // A moved block plays the push sound exactly once; a block that stays plays none.
        EXPECT_EQ(host.plays[GameSound::DiskPush], 1);
    } else {
        EXPECT_EQ(field.CellAt(c.x, c.y), CELL_PUSHABLE + 3);
        EXPECT_EQ(host.plays[GameSound::DiskPush], 0);
    }
}

// The block moves onto empty cells and onto one-way cells in any direction, and stays when it
// meets a gate of its colour, another block, a wall or a key, when it is pushed off the board (x 0
// going left, y 10 going down), or when there is no direction.
INSTANTIATE_TEST_SUITE_P(Targets, Push,
    ::testing::Values(PushCase { "left onto empty", 5, 5, DIR_LEFT, 0, true },
        PushCase { "right onto empty", 5, 5, DIR_RIGHT, 0, true }, PushCase { "up onto empty", 5, 5, DIR_UP, 0, true },
        PushCase { "down onto empty", 5, 5, DIR_DOWN, 0, true },
        PushCase { "onto a one-way cell against its direction", 5, 5, DIR_RIGHT, 55, true },
        PushCase { "onto a one-way cell", 5, 5, DIR_DOWN, 54, true },
        PushCase { "into a gate of its colour", 5, 5, DIR_LEFT, CELL_GATE + 3, false },
        PushCase { "onto another block", 5, 5, DIR_UP, CELL_PUSHABLE + 3, false },
        PushCase { "onto a wall", 5, 5, DIR_DOWN, CELL_WALL, false },
        PushCase { "onto a key", 5, 5, DIR_DOWN, CELL_KEY, false },
        PushCase { "off the board", 0, 5, DIR_LEFT, 0, false },
        PushCase { "off the bottom", 5, 10, DIR_DOWN, 0, false },
        PushCase { "without a direction", 5, 5, DIR_NONE, 0, false }),
    [](const auto& info) { return testname::Words(info.param.what); });

// A block of a colour other than the ball's is not pushed: it stays, and the cell beside it stays
// empty.
TEST(Push, OtherColourDoesNotMoveTheBlock)
{
    Playfield field;
    field.ballColour = 0;
    field.SetCell(5, 5, CELL_PUSHABLE + 1);
    EXPECT_FALSE(field.HitTest(5, 5, 1, DIR_LEFT));
    EXPECT_EQ(field.CellAt(5, 5), CELL_PUSHABLE + 1);
    EXPECT_EQ(field.CellAt(4, 5), 0);
}

// BallFits takes pixel positions: any negative coordinate fails, and x 620 covers pixels 620 to
// 639, still column 15, while 624 reaches 643 in column 16.
TEST(BallFits, NegativePositionsNeverFit)
{
    Playfield field;
    EXPECT_FALSE(field.BallFits(-4, 0, DIR_LEFT));
    EXPECT_FALSE(field.BallFits(0, -1, DIR_UP));
    EXPECT_TRUE(field.BallFits(0, 0, DIR_LEFT));
    EXPECT_TRUE(field.BallFits(620, 420, DIR_RIGHT));
    EXPECT_FALSE(field.BallFits(624, 0, DIR_RIGHT)); // reaches column 16
}

// BallFits acts as a touch on each covered cell: both red blocks are cleared, giving 2 * 10 = 20
// points and taking remaining from 2 to 0, and the ball does not fit because they blocked it.
TEST(BallFits, AStraddlingBallActsOnEveryCoveredCell)
{
    Playfield field;
    field.remaining = 2;
    field.SetCell(1, 0, CELL_BLOCK_RED);
    field.SetCell(1, 1, CELL_BLOCK_RED);
    // x 24..43 covers columns 0 and 1; y 30..49 covers rows 0 and 1.
    EXPECT_FALSE(field.BallFits(24, 30, DIR_RIGHT));
    EXPECT_EQ(field.score, 20);
    EXPECT_EQ(field.remaining, 0);
    EXPECT_EQ(field.CellAt(1, 0), 0);
    EXPECT_EQ(field.CellAt(1, 1), 0);

    // A soft block and an empty cell: both free, so the ball fits.
    field.SetCell(1, 1, CELL_SOFT);
    // The soft block is cleared while the ball passes, which takes remaining from 1 to 0.
    field.remaining = 1;
    EXPECT_TRUE(field.BallFits(24, 30, DIR_RIGHT));
    EXPECT_EQ(field.remaining, 0);
}

} // namespace
