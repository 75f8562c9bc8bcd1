// The editor's undo and redo: every kind of change, the keys and buttons, and the depth kept.
#include "EditorFixture.h"
#include "input/InputRecord.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST_F(EditorTest, UndoAndRedoRestoreEveryStepExactly)
{
    EditScreen* editor = OpenEditor(1);
    std::vector<LevelRecord> states { Level() };
    PickBlock(CELL_WALL);
    Stroke({ { 10, 10 }, { 10, 400 } });
    states.push_back(Level());
    Click(EditScreen::kNextColour);
    states.push_back(Level());
    Type("first words");
    // This second edit continues the same run of typing, so only one state is pushed for both
    // edits. If each edit counted as its own step, the UndoCount check below would fail.
    Type("first words and more"); // one run of typing is one step
    states.push_back(Level());
    Click(EditScreen::kClear);
    states.push_back(Level());
    PickBlock(CELL_KEY + 2);
    Stroke({ { 610, 10 } });
    states.push_back(Level());
    Click(EditScreen::kPrevColour);
    states.push_back(Level());
    Click(EditScreen::kPrevColour);
    states.push_back(Level());
    // states[0] is the level as opened and holds no change, so seven pushed changes must give
    // exactly seven undo steps.
    ASSERT_EQ(editor->History().UndoCount(), states.size() - 1);

    Component* field = GuiManager::Instance().FindById(EditScreen::kMessageField);
    // The test `i-- > 0` makes the first pass run with i = 6 (states.size() - 2) and the last with
    // i = 0, so each pass undoes exactly one step back to states[i].
    for (size_t i = states.size() - 1; i-- > 0;) {
        // Odd targets use the Undo button and even ones use Ctrl+Z, so both paths are exercised.
        // Control stays held across both of PressKey's update steps.
        if (i % 2)
            Click(EditScreen::kUndo);
        else {
            PlatformInjectKey(KEY_LCONTROL, true);
            PressKey(KEY_Z);
            PlatformInjectKey(KEY_LCONTROL, false);
        }
        ASSERT_EQ(Level(), states[i]) << "after undo to step " << i;
        EXPECT_EQ(field->GetCaption(), states[i].Message());
    }
    Click(EditScreen::kUndo); // nothing left: no change
    EXPECT_EQ(Level(), states[0]);
    // Once every step is undone, the level equals the one opened, and the editor no longer counts
    // as changed.
    EXPECT_FALSE(editor->Dirty());
    // This mirrors the undo loop: the Redo button for odd targets and Ctrl+Y for even ones,
    // walking from states[1] up to the last state.
    for (size_t i = 1; i < states.size(); ++i) {
        if (i % 2)
            Click(EditScreen::kRedo);
        else {
            PlatformInjectKey(KEY_LCONTROL, true);
            PressKey(KEY_Y);
            PlatformInjectKey(KEY_LCONTROL, false);
        }
        ASSERT_EQ(Level(), states[i]) << "after redo to step " << i;
        EXPECT_EQ(field->GetCaption(), states[i].Message());
    }
    // A new change after an undo drops what could have been redone.
    Click(EditScreen::kUndo);
    Click(EditScreen::kNextColour);
    Click(EditScreen::kRedo);
    // The Redo click must have had nothing to redo.
    EXPECT_EQ(editor->History().RedoCount(), 0u);
}

TEST_F(EditorTest, KeepsMoreThanAHundredSteps)
{
    EditScreen* editor = OpenEditor(1);
    PickBlock(CELL_WALL);
    std::vector<LevelRecord> states { Level() };
    // Each stroke lands in its own cell: i % 16 picks the column, and i / 16 stays at 9 or below,
    // so the % 11 never wraps a row back for these 150 steps.
    for (int i = 0; i < 150; ++i) {
        PickBlock(static_cast<uint16_t>(i % 2 ? CELL_WALL : CELL_GREY));
        Stroke({ { 40 * (i % 16) + 5, 40 * ((i / 16) % 11) + 5 } });
        states.push_back(Level());
    }
    for (int i = 0; i < 120; ++i)
        Click(EditScreen::kUndo);
    // 120 undos from state 150 reach state 30. Thirty or more steps must still remain, which shows
    // that all 150 were kept rather than the oldest being dropped at some lower cap.
    EXPECT_EQ(Level(), states[30]);
    EXPECT_GE(editor->History().UndoCount(), 30u);
}

} // namespace
