// The editor's undo history: steps walked back and forth, redo dropped by a new change, the depth kept.
#include "game/LevelHistory.h"
#include "game/LevelRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a default record that differs only in one cell. Two such records compare equal exactly
// when index and code match, which makes distinct states cheap to build.
LevelRecord WithCell(int index, uint16_t code)
{
    LevelRecord record;
    record.cells[index] = code;
    return record;
}

TEST(LevelHistory, UndoAndRedoWalkBackAndForthExactly)
{
    LevelHistory history;
    LevelRecord current;
    // states[k] is the record after k changes. states[0] is the untouched default, the state
    // before the first Push.
    std::vector<LevelRecord> states { current };
    for (int i = 1; i <= 5; ++i) {
        // Push is given the state before each change, so after five rounds the history holds
        // states[0..4] and current is states[5].
        history.Push(current);
        current.cells[i] = static_cast<uint16_t>(i);
        current.startColour = i % 6;
        states.push_back(current);
    }
    // Undo gives back the pushed states newest first, states[4] down to states[0], and the loop
    // index names the expected one.
    for (int i = 4; i >= 0; --i) {
        ASSERT_TRUE(history.Undo(current));
        EXPECT_EQ(current, states[static_cast<size_t>(i)]) << i;
    }
    // With nothing left to undo, Undo returns false and must leave current as it was.
    EXPECT_FALSE(history.Undo(current));
    EXPECT_EQ(current, states[0]);
    // Redo walks forward again up to states[5]. That state was never pushed, so the first Undo
    // must have kept it for redo.
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(history.Redo(current));
        EXPECT_EQ(current, states[static_cast<size_t>(i)]) << i;
    }
    EXPECT_FALSE(history.Redo(current));
}

TEST(LevelHistory, ANewChangeDropsTheRedoSteps)
{
    LevelHistory history;
    LevelRecord current = WithCell(0, 1);
    history.Push(current);
    current = WithCell(0, 2);
    // After this Undo, current holds code 1 and code 2 waits as a redo step. The following Push
    // must throw that step away.
    ASSERT_TRUE(history.Undo(current));
    history.Push(current);
    current = WithCell(0, 3);
    EXPECT_EQ(history.RedoCount(), 0u);
    EXPECT_FALSE(history.Redo(current));
    EXPECT_EQ(current, WithCell(0, 3));
}

TEST(LevelHistory, KeepsTheNewestStepsUpToItsDepth)
{
    LevelHistory history;
    // The test needs a depth of at least 100, so that 20 extra changes push the oldest states out.
    ASSERT_GE(history.Depth(), 100u);
    LevelRecord current;
    // With a depth of 100 this makes 120 changes, so the first 20 pushed states are dropped.
    const int steps = static_cast<int>(history.Depth()) + 20;
    for (int i = 1; i <= steps; ++i) {
        history.Push(current);
        // The code i % 70 + 1 lies in 1..70, so the cell never falls back to the default.
        // startColour records the change number, which lets the last state show which push was the
        // oldest kept.
        current = WithCell(i % kCellCount, static_cast<uint16_t>(i % 70 + 1));
        current.startColour = i;
    }
    int undone = 0;
    while (history.Undo(current))
        ++undone;
    // Undo succeeds exactly depth times before it runs out.
    EXPECT_EQ(undone, static_cast<int>(history.Depth()));
    // The oldest state kept is the one before change 21.
    EXPECT_EQ(current.startColour, 20);
}

} // namespace
