// Tests of the console's session: the input line, the history, Tab completion and the scroll-back window.
#include "frame/ConsoleSession.h"

#include "ParamName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Enter(ConsoleSession& session, const std::string& line)
{
    session.SetInput(line);
    (void)session.Submit();
}

TEST(ConsoleHistory, UpAndDownWalkTheHistoryAndBringBackTheDraft)
{
    ConsoleSession session;
    for (const char* line : { "set a 1", "help", "help", "sound" })
        Enter(session, line);
    // A line run twice in a row is kept once; an empty line not at all.
    EXPECT_EQ(session.Submit(), "");
    EXPECT_EQ(session.History(), (std::vector<std::string> { "set a 1", "help", "sound" }));
    session.SetInput("pl");
    const std::vector<std::pair<bool, std::string>> walk = {
        { true, "sound" },
        { true, "help" },
        { true, "set a 1" },
        { true, "set a 1" }, // the oldest stays
        { false, "help" },
        { false, "sound" },
        { false, "pl" }, // past the newest: what was typed before
        { false, "pl" },
    };
    for (const auto& [up, expected] : walk) {
        up ? session.HistoryBack() : session.HistoryForward();
        EXPECT_EQ(session.Input(), expected);
    }
    // A recalled line runs like a typed one and becomes the newest entry.
    session.HistoryBack();
    session.HistoryBack();
    EXPECT_EQ(session.Submit(), "help");
    EXPECT_EQ(session.History().back(), "help");
    session.HistoryBack();
    EXPECT_EQ(session.Input(), "help");
}

TEST(ConsoleHistory, KeepsTheNewestEntriesAndTheLineLimit)
{
    ConsoleSession session;
    for (size_t i = 0; i < ConsoleSession::kMaxHistory + 5; ++i)
        Enter(session, "line " + std::to_string(i));
    ASSERT_EQ(session.History().size(), ConsoleSession::kMaxHistory);
    EXPECT_EQ(session.History().front(), "line 5");
    for (int i = 0; i < 300; ++i)
        session.Type('x');
    EXPECT_EQ(session.Input().size(), ConsoleSession::kMaxInput);
    session.SetInput(std::string(300, 'y'));
    EXPECT_EQ(session.Input().size(), ConsoleSession::kMaxInput);
}

struct CompletionCase {
    const char* typed;
    const char* after; // the input line after Tab
    std::vector<std::string> listed;
};

void PrintTo(const CompletionCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.typed) << " -> " << testname::Quoted(c.after);
}

class ConsoleCompletion : public ::testing::TestWithParam<CompletionCase> { };

TEST_P(ConsoleCompletion, CompletesOrLists)
{
    const std::vector<std::string> commands
        = { "set", "inc", "dec", "erase", "sound", "stop", "help", "info", "images", "clear" };
    const std::vector<std::string> valueCommands = { "set", "inc", "dec", "erase" };
    const std::vector<std::string> variables = { "ControlLeft", "ControlRight", "Volume", "LastProfile" };
    ConsoleSession session;
    session.SetInput(GetParam().typed);
    EXPECT_EQ(session.Complete(commands, valueCommands, variables), GetParam().listed);
    EXPECT_EQ(session.Input(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleCompletion,
    ::testing::Values(CompletionCase { "he", "help ", {} }, CompletionCase { "so", "sound ", {} },
        // Several share no more than is typed: listed, sorted.
        CompletionCase { "s", "s", { "set", "sound", "stop" } },
        CompletionCase { "i", "i", { "images", "inc", "info" } }, CompletionCase { "in", "in", { "inc", "info" } },
        CompletionCase { "", "", { "clear", "dec", "erase", "help", "images", "inc", "info", "set", "sound", "stop" } },
        // Variables after the commands that take one, in their own spelling.
        CompletionCase { "set vo", "set Volume ", {} }, CompletionCase { "erase  la", "erase  LastProfile ", {} },
        CompletionCase { "inc Con", "inc Control", {} },
        CompletionCase { "dec control", "dec control", { "ControlLeft", "ControlRight" } },
        CompletionCase { "set ControlR", "set ControlRight ", {} },
        // Nothing to complete: no match, a command without variables, a third word.
        CompletionCase { "xyz", "xyz", {} }, CompletionCase { "sound vo", "sound vo", {} },
        CompletionCase { "set Volume 5", "set Volume 5", {} }, CompletionCase { "set Volume v", "set Volume v", {} }),
    [](const testing::TestParamInfo<CompletionCase>& info) { return "Typed_" + testname::Spelled(info.param.typed); });

struct ScrollCase {
    const char* name;
    size_t lines;
    size_t rows;
    std::vector<int> moves; // +1 Page Up, -1 Page Down
    size_t first; // first line shown afterwards
    size_t shown;
};

void PrintTo(const ScrollCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleScrollBack : public ::testing::TestWithParam<ScrollCase> { };

TEST_P(ConsoleScrollBack, ShowsTheRightLines)
{
    const ScrollCase& c = GetParam();
    ConsoleSession session;
    for (const int move : c.moves)
        move > 0 ? session.PageUp(c.lines, c.rows) : session.PageDown(c.lines, c.rows);
    EXPECT_EQ(session.FirstShown(c.lines, c.rows), c.first);
    EXPECT_EQ(session.ShownCount(c.lines, c.rows), c.shown);
    // Every line stays reachable, and none is shown twice or beyond the end.
    EXPECT_LE(c.first + c.shown, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleScrollBack,
    ::testing::Values(
        // Unscrolled, the newest lines fill the screen.
        ScrollCase { "NewestFirst", 35, 30, {}, 5, 30 }, ScrollCase { "FewLines", 3, 30, {}, 0, 3 },
        ScrollCase { "NothingToScrollBackTo", 30, 30, { 1 }, 0, 30 },
        // Scrolled back a row tells of the newer lines: 29 rows of lines, at most to the oldest.
        ScrollCase { "BackToTheOldest", 35, 30, { 1 }, 0, 29 },
        ScrollCase { "APageLessOneLine", 200, 30, { 1 }, 143, 29 },
        ScrollCase { "TwoPages", 200, 30, { 1, 1 }, 115, 29 },
        ScrollCase { "PastTheOldestStops", 200, 30, { 1, 1, 1, 1, 1, 1, 1, 1 }, 0, 29 },
        ScrollCase { "BackAndForth", 200, 30, { 1, 1, -1 }, 143, 29 },
        ScrollCase { "DownPastTheNewest", 200, 30, { 1, -1, -1 }, 170, 30 }),
    [](const testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST(ConsoleScrollBack, RunningALineReturnsToTheNewestAndFewerLinesClampTheView)
{
    ConsoleSession session;
    session.PageUp(200, 30);
    session.PageUp(200, 30);
    ASSERT_GT(session.ScrolledBack(), 0u);
    // Typing and an empty Enter leave the view where it is.
    session.Type('x');
    session.Backspace();
    (void)session.Submit();
    EXPECT_GT(session.ScrolledBack(), 0u);
    // After the lines were cleared (or shrank), the view is never past the oldest.
    EXPECT_EQ(session.FirstShown(10, 30), 0u);
    EXPECT_EQ(session.ShownCount(10, 30), 10u);
    session.SetInput("help");
    EXPECT_EQ(session.Submit(), "help");
    EXPECT_EQ(session.ScrolledBack(), 0u);
    session.ScrollBy(5, 200, 30);
    session.ScrollBy(-2, 200, 30);
    EXPECT_EQ(session.ScrolledBack(), 3u);
}

// Lines printed while the player reads older ones keep the view where it was; at the newest
// lines the view follows them.
TEST(ConsoleScrollBack, NewLinesKeepAScrolledBackViewInPlace)
{
    ConsoleSession session;
    session.Follow(100);
    session.Follow(120); // not scrolled back: nothing to keep
    EXPECT_EQ(session.ScrolledBack(), 0u);
    session.PageUp(120, 30);
    const size_t back = session.ScrolledBack();
    ASSERT_GT(back, 0u);
    const size_t first = session.FirstShown(120, 30);
    session.Follow(125);
    EXPECT_EQ(session.ScrolledBack(), back + 5);
    EXPECT_EQ(session.FirstShown(125, 30), first);
    session.Follow(125);
    EXPECT_EQ(session.ScrolledBack(), back + 5);
}

} // namespace
