// Tests of Edit: typing filters, caret keys and selection, scrolling, mouse selection and the clipboard.
#include "gui/Edit.h"
#include "tests/gui/GuiTestSupport.h"

// Every test starts with one empty, focused edit at (100, 100), 100 by 20, with style 0 and the
// 10-pixel test font. The log is cleared after the focusing click.
class EditTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        font = MakeTestFont(); // every character advances 10 pixels
        edit = Add<GfxEdit>(100, 100, 100, 20, 4, 0);
        edit->SetFont(font.get());
        // Clicking inside the field is what gives it focus. Everything after this assumes keys and
        // characters reach the edit.
        Click(150, 110);
        ASSERT_TRUE(edit->HasFocus());
        log.Clear();
    }
    // Counts the change messages recorded since the last Clear.
    int Changes() const { return log.Count(MsgEditChanged); }
    std::unique_ptr<CBitmapFont> font;
    GfxEdit* edit = nullptr;
};

TEST_F(EditTest, ConstructionDefaults)
{
    EXPECT_EQ(edit->ClassName(), "Edit");
    EXPECT_EQ(edit->GetBackColorIndex(), COLOR_WINDOW);
    EXPECT_EQ(edit->GetTextAlignment(), 13);
    EXPECT_EQ(edit->GetEdge() & EdgeSunken, EdgeSunken);
    EXPECT_TRUE(edit->GetFlags() & FlagFocusable);
}

TEST_F(EditTest, TypingInsertsAtCaretAndReportsEachChange)
{
    Type("abc");
    EXPECT_EQ(edit->GetCaption(), "abc");
    EXPECT_EQ(edit->GetCaret(), 3);
    // Each accepted character sends one change message.
    EXPECT_EQ(Changes(), 3);
    EXPECT_EQ(log.Count(MsgChar), 0); // characters are consumed
    Press(KEY_LEFT);
    Type("X");
    EXPECT_EQ(edit->GetCaption(), "abXc");
    log.Clear();
    // A tab is not inserted. It goes on as MsgChar, which the recorder sees.
    Type(std::string(1, '\t')); // control characters go on as generic messages
    EXPECT_EQ(log.Count(MsgChar), 1);
    EXPECT_EQ(edit->GetCaption(), "abXc");
}

struct FilterCase {
    int32_t style;
    // A maxLength of -1 means no limit here, and the test-name code only adds a "Max" part when it
    // is 0 or more.
    int32_t maxLength;
    const char* typed;
    const char* result;
};

// GoogleTest uses this overload to print a failing case's parameter.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << "style " << c.style << ", max length " << c.maxLength << ", typed " << testname::Quoted(c.typed) << " -> "
        << testname::Quoted(c.result);
}

class EditFilterTest : public EditTest, public ::testing::WithParamInterface<FilterCase> { };

TEST_P(EditFilterTest, FiltersAndLimits)
{
    const FilterCase c = GetParam();
    edit->SetStyle(c.style, -1);
    edit->SetMaxLength(c.maxLength);
    Type(c.typed);
    EXPECT_EQ(edit->GetCaption(), c.result);
    // Only accepted characters change the text, so the change count equals the length of the
    // result.
    EXPECT_EQ(Changes(), static_cast<int>(std::string(c.result).size()));
}

// With EditDigits, the first minus is kept but the later "-" and "a" are dropped. When both
// EditLower and EditUpper are set, upper case wins. A limit of 3 keeps only "abc".
INSTANTIATE_TEST_SUITE_P(Cases, EditFilterTest,
    ::testing::Values(FilterCase { EditDigits, -1, "-12a-3", "-123" },
        FilterCase { EditDigits | EditNoMinus, -1, "-12a", "12" }, FilterCase { EditUpper, -1, "aB1", "AB1" },
        FilterCase { EditLower, -1, "aB1", "ab1" }, FilterCase { EditLower | EditUpper, -1, "aB", "AB" },
        FilterCase { 0, 3, "abcdef", "abc" }),
    [](const testing::TestParamInfo<FilterCase>& info) {
        // The case name joins the set style bits, then a Max part, then the typed text, using
        // "Plain" when no style or limit was set.
        const FilterCase& c = info.param;
        std::string name;
        for (const auto& [bit, word] : { std::pair { EditDigits, "Digits" }, std::pair { EditNoMinus, "NoMinus" },
                 std::pair { EditUpper, "Upper" }, std::pair { EditLower, "Lower" } })
            if (c.style & bit)
                name += word;
        if (c.maxLength >= 0)
            name += "Max" + std::to_string(c.maxLength);
        return (name.empty() ? "Plain" : name) + "_" + testname::Words(c.typed);
    });

TEST_F(EditTest, TypingOverASelectionIsAllowedAtMaxLengthAndCut)
{
    edit->SetMaxLength(4);
    Type("abcd");
    // With the field full at 4 characters, selecting 1..3 ("bc") lets "Z" replace it, giving "aZd"
    // of length 3 with the caret after Z.
    edit->SetSelection(1, 3);
    Type("Z");
    EXPECT_EQ(edit->GetCaption(), "aZd");
    EXPECT_EQ(edit->GetCaret(), 2);
    // Only "1" fits under the limit, and "2" is dropped.
    Type("12");
    EXPECT_EQ(edit->GetCaption(), "aZ1d");
}

TEST_F(EditTest, CaretScrollsInStepsOfThree)
{
    edit->SetCaption("abcdefghijkl");
    for (int i = 0; i < 8; ++i)
        Press(KEY_RIGHT);
    EXPECT_EQ(edit->GetCaret(), 8);
    // At caret 8, the first 3 characters are scrolled off, so the caret is drawn at (8 - 3) * 10 =
    // 50.
    EXPECT_EQ(edit->GetScroll(), 3);
    EXPECT_EQ(edit->GetCaretX(), 50);
    EXPECT_LT(edit->GetCaretX(), 75);
    // Home brings both scroll and caret back to the start.
    Press(KEY_HOME);
    EXPECT_EQ(edit->GetScroll(), 0);
    EXPECT_EQ(edit->GetCaretX(), 0);
}

TEST_F(EditTest, ShiftSelectsAndPlainArrowOnlyClearsTheSelection)
{
    edit->SetCaption("abcdefg");
    for (int i = 0; i < 5; ++i)
        Press(KEY_RIGHT);
    host.shift = true;
    // Shift+Left from caret 5 selects "e" (index 4) and moves the caret to 4.
    Press(KEY_LEFT);
    host.shift = false;
    EXPECT_TRUE(edit->HasSelection());
    EXPECT_EQ(edit->GetSelectedText(), "e");
    EXPECT_EQ(edit->GetCaret(), 4);
    // A plain Left with a selection only removes the selection. The caret stays at 4.
    Press(KEY_LEFT);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(edit->GetCaret(), 4);
    host.shift = true;
    // Shift+End extends from the anchor at 4 to the end, giving "efg".
    Press(KEY_END); // Shift+End
    EXPECT_EQ(edit->GetSelectedText(), "efg");
}

TEST_F(EditTest, DeleteAtEndGoesOnAndBackspaceAtStartIsSwallowed)
{
    edit->SetCaption("ab");
    Press(KEY_END);
    // Delete at the end changes nothing and goes on as one MsgKeyDown.
    Press(KEY_DELETE);
    EXPECT_EQ(log.Count(MsgKeyDown), 1);
    EXPECT_EQ(edit->GetCaption(), "ab");
    Press(KEY_HOME);
    log.Clear();
    // Backspace at the start is swallowed: no key message reaches the log.
    Press(KEY_BACKSPACE);
    EXPECT_EQ(log.Count(MsgKeyDown), 0);
    Press(KEY_DELETE);
    EXPECT_EQ(edit->GetCaption(), "b");
    Press(KEY_END);
    Press(KEY_BACKSPACE);
    EXPECT_EQ(edit->GetCaption(), "");
    // Only the two real deletions, "a" and then "b", count as changes.
    EXPECT_EQ(Changes(), 2);
}

TEST_F(EditTest, ClipboardCutCopyPaste)
{
    Type("hello");
    // Selecting 1..3 of "hello" marks "el".
    edit->SetSelection(1, 3);
    host.ctrl = true;
    Press(KEY_C); // copy
    EXPECT_EQ(host.clipboard, "el");
    EXPECT_EQ(edit->GetCaption(), "hello");
    Press(KEY_X); // cut
    EXPECT_EQ(edit->GetCaption(), "hlo");
    // Cutting leaves the caret where the removed text started.
    EXPECT_EQ(edit->GetCaret(), 1);
    Press(KEY_END);
    Press(KEY_V); // paste at the caret
    EXPECT_EQ(edit->GetCaption(), "hloel");
    EXPECT_EQ(edit->GetCaret(), 5);
    // A selection of (-1, -1) covers the whole text here, so the paste replaces everything.
    edit->SetSelection(-1, -1);
    // Writing the clipboard directly works here because the earlier copy set hasText.
    host.clipboard = "xyz";
    Press(KEY_V); // paste over everything
    EXPECT_EQ(edit->GetCaption(), "xyz");
    host.ctrl = false;
    log.Clear();
    Press(KEY_C); // C without Ctrl: a generic key
    EXPECT_EQ(log.Count(MsgKeyDown), 1);
    EXPECT_EQ(edit->GetCaption(), "xyz");
}

TEST_F(EditTest, FailingClipboardCutStillDeletesAndPasteDoesNothing)
{
    Type("hello");
    edit->SetSelection(0, 2);
    host.clipboardFails = true;
    host.ctrl = true;
    log.Clear();
    // Even though storing the text fails, the cut still deletes "he", which is the only change.
    // The paste that follows reads nothing and leaves "llo".
    Press(KEY_X);
    EXPECT_EQ(edit->GetCaption(), "llo");
    Press(KEY_V);
    EXPECT_EQ(edit->GetCaption(), "llo");
    EXPECT_EQ(Changes(), 1);
}

TEST_F(EditTest, PasteIsCutToMaxLength)
{
    edit->SetMaxLength(5);
    Type("abc");
    host.clipboard = "123456";
    host.hasText = true;
    host.ctrl = true;
    // With a limit of 5 and 3 characters already typed, only "12" of the pasted text is inserted.
    Press(KEY_V);
    EXPECT_EQ(edit->GetCaption(), "abc12");
    EXPECT_EQ(edit->GetCaret(), 5);
}

TEST_F(EditTest, EnterNeedsItsStyleBit)
{
    // Without EditEnterKey, Enter is swallowed: no enter message and no key-down.
    Press(KEY_ENTER);
    EXPECT_EQ(log.Count(MsgEditEnter), 0);
    EXPECT_EQ(log.Count(MsgKeyDown), 0);
    edit->SetStyle(EditEnterKey, 0);
    Press(KEY_NUMPADENTER);
    EXPECT_EQ(log.Count(MsgEditEnter), 1);
}

TEST_F(EditTest, ClickPlacesCaretAndDragSelects)
{
    edit->SetCaption("abcdefgh");
    // The field starts at 100 with a 2-pixel border; characters advance 10 pixels.
    Mouse(127, 110);
    // A pointer-only poll comes first so that the press is seen as a change of buttons.
    Mouse(127, 110, GuiButtonLeft);
    // The x offset is 127 - 100 - 2 = 25, halfway through the third character, which puts the
    // caret at 3. In the same way, 157 gives 55 and caret 6.
    EXPECT_EQ(edit->GetCaret(), 3);
    EXPECT_FALSE(edit->HasSelection());
    Mouse(157, 110, GuiButtonLeft);
    EXPECT_EQ(edit->GetCaret(), 6);
    Mouse(400, 110, GuiButtonLeft); // the capture keeps the caret following outside
    // Past the end of the text, the caret stops at the length, 8.
    EXPECT_EQ(edit->GetCaret(), 8);
    Mouse(400, 110, 0);
    EXPECT_EQ(edit->GetSelectedText(), "defgh");
    // Releasing the button ends the capture.
    EXPECT_EQ(manager.GetCapture(), nullptr);
    // The caret at 8 scrolled the text by three characters; the rectangle covers what shows.
    EXPECT_EQ(edit->GetScroll(), 3);
    GuiRect r;
    ASSERT_TRUE(edit->GetSelectionRect(r));
    // The selection covers 3..8. With a scroll of 3, it spans (3 - 3) * 10 = 0 to (8 - 3) * 10 =
    // 50.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 50);
}

TEST_F(EditTest, DisabledFieldSwallowsInputUntilEnabledAgain)
{
    edit->Enable(false);
    // A disabled field switches to the button-face background and ignores typing. Enabling it
    // restores both the background and typing.
    EXPECT_EQ(edit->GetBackColorIndex(), COLOR_BTNFACE);
    Type("a");
    EXPECT_EQ(edit->GetCaption(), "");
    edit->Enable(true);
    EXPECT_EQ(edit->GetBackColorIndex(), COLOR_WINDOW);
    Type("a");
    EXPECT_EQ(edit->GetCaption(), "a");
}

TEST_F(EditTest, SetCaptionResetsCaretAndSelectionWithoutMessage)
{
    Type("abc");
    edit->SetSelection(0, 2);
    log.Clear();
    edit->SetCaption("xy");
    EXPECT_EQ(Changes(), 0);
    EXPECT_FALSE(edit->HasSelection());
    EXPECT_EQ(edit->GetCaret(), 0);
    // For "xy", an anchor of 7 is beyond the length of 2 and becomes 0, while the caret of 1 is
    // kept.
    edit->SetSelection(7, 1); // out of range counts as 0
    EXPECT_EQ(edit->GetAnchor(), 0);
    EXPECT_EQ(edit->GetCaret(), 1);
}

TEST_F(EditTest, CaretRectFollowsBlinkPhase)
{
    GuiRect r;
    ASSERT_TRUE(edit->GetCaretRect(r));
    EXPECT_EQ(r.right - r.left, 2);
    // The field is 20 high with a 2-pixel border on each side, leaving 16. The 12-pixel font is
    // centred, so the top is 2.
    EXPECT_EQ(r.top, (16 - 12) / 2);
    // The blink phase cycles with period 1: at 0.6 the caret is hidden, and 1.1 wraps to 0.1,
    // where it shows again.
    edit->Update(0.6f);
    EXPECT_FALSE(edit->GetCaretRect(r));
    edit->Update(0.5f); // wraps to 0.1
    EXPECT_TRUE(edit->GetCaretRect(r));
}
