// Tests of the console on the frame: commands, help, the input line, history, completion and scroll-back.
#include "FrameFixture.h"

#include "ParamName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Types the text into the open console as the desktop's text events.
void Type(const std::string& text)
{
    // Each byte becomes one text event; the cast keeps bytes above 0x7F from turning negative
    // where char is signed.
    for (const char c : text)
        PlatformDispatchEvent(event::Text { static_cast<uint8_t>(c) });
}

// A key press as the desktop brings it, without Alt.
void Press(uint32_t virtualKey)
{
    // The designated initializer sets only the virtual key, so every other field, the modifiers
    // included, is value-initialized.
    PlatformDispatchEvent(event::KeyDown { { .virtualKey = virtualKey } });
}

TEST_F(FrameTest, ConsoleInputLineEditing)
{
    Start();
    app->ToggleConsole();
    // Both editing keys hit an empty line before the line count is taken, so only the later Enter
    // is counted.
    PlatformDispatchEvent(event::Text { 8 }); // backspace on an empty line
    PlatformDispatchEvent(event::Text { 13 }); // Enter on an empty line
    const size_t lines = app->Lines().size();
    Type("set score 15");
    // Backspace drops the trailing '5', so with the '6' typed next the line becomes "set score
    // 16".
    PlatformDispatchEvent(event::Text { 8 });
    Type("6");
    PlatformDispatchEvent(event::Text { 13 });
    EXPECT_EQ(app->Variables.GetString("score"), "16");
    ASSERT_EQ(app->Lines().size(), lines + 1);
    // Running a line echoes it with a '>' prefix; set with a value prints nothing more, so exactly
    // one line is added.
    EXPECT_EQ(app->Lines().back(), ">set score 16");
    EXPECT_EQ(app->ConsoleInput(), "");
    // With the input empty after Enter, this key brings the last run line back into the input.
    Press(0x72); // F3
    EXPECT_EQ(app->ConsoleInput(), "set score 16");
    // The 12 recalled characters plus 300 typed ones overflow the line; the input is cut off at
    // 200 characters.
    Type(std::string(300, 'x'));
    EXPECT_EQ(app->ConsoleInput().size(), 200u);
}

TEST(ConsoleRows, ThirtyOfThirtyFiveLinesFitAt480)
{
    // The rows are 15 pixels apart: 4 + 29 * 15 = 439 for the thirtieth row, so five of the 35
    // lines do not fit.
    const std::vector<int32_t> rows = CKelvane2d::ConsoleRows(35, 480);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows.front(), 4);
    EXPECT_EQ(rows.back(), 439);
    // With fewer lines than fit, one row per line.
    EXPECT_EQ(CKelvane2d::ConsoleRows(3, 480).size(), 3u);
}

struct CommandCase {
    const char* line;
    std::vector<std::string> printed; // the lines the command adds
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << testname::Quoted(c.line) << " prints " << testing::PrintToString(c.printed);
}

class CommandTest : public FrameTest, public ::testing::WithParamInterface<CommandCase> { };

TEST_P(CommandTest, PrintsItsLines)
{
    Start();
    app->Variables.SetString("alpha", "1");
    app->Variables.SetString("beta", "two");
    const size_t before = app->Lines().size();
    app->ExecuteLine(GetParam().line);
    const std::vector<std::string> added(app->Lines().begin() + static_cast<ptrdiff_t>(before), app->Lines().end());
    EXPECT_EQ(added, GetParam().printed);
}

// set alone lists every variable with spaces around "=", set with a name prints "name=value" even
// for an unknown name, and commands missing their arguments print nothing.
INSTANTIATE_TEST_SUITE_P(Table, CommandTest,
    ::testing::Values(CommandCase { "set", { "alpha = 1", "beta = two" } }, CommandCase { "set beta", { "beta=two" } },
        CommandCase { "set missing", { "missing=" } }, CommandCase { "set 5", {} },
        CommandCase { "erase nothing", { "nothing removed." } }, CommandCase { "erase", {} },
        CommandCase { "info", { "Info available on IMAGES, SOUND." } },
        CommandCase { "info images", { "Page Depth 15" } }, CommandCase { "sound", { "0 sounds loaded" } },
        CommandCase { "images", { "0 images loaded" } }, CommandCase { "$", { "Syntax error." } },
        CommandCase { "play x", {} }, CommandCase { "stop", {} }, CommandCase { "inc", {} }),
    [](const testing::TestParamInfo<CommandCase>& info) { return testname::Spelled(info.param.line); });

TEST_F(FrameTest, SetIncDecAndEraseChangeVariables)
{
    Start();
    app->ExecuteLine("set score 15");
    EXPECT_EQ(app->Variables.GetString("score"), "15");
    // The quotes keep the space inside one value.
    app->ExecuteLine("set name \"Anna Lena\"");
    EXPECT_EQ(app->Variables.GetString("name"), "Anna Lena");
    app->ExecuteLine("inc score");
    app->ExecuteLine("inc score");
    app->ExecuteLine("dec score");
    // 15, twice up and once down, gives 16.
    EXPECT_EQ(app->Variables.GetInt("score"), 16);
    app->ExecuteLine("erase score");
    EXPECT_FALSE(app->Variables.Has("score"));
}

// Help lists every command the console knows and nothing else, in plain ASCII, and every
// command it lists is one the console runs.
TEST_F(FrameTest, HelpListsExactlyTheCommandsThatExist)
{
    Start();
    const size_t before = app->Lines().size();
    app->ExecuteLine("help");
    std::vector<std::string> listed;
    // The loop starts one line past the count so the first line help prints is skipped.
    for (size_t i = before + 1; i < app->Lines().size(); ++i) {
        const std::string& line = app->Lines()[i];
        for (const char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
        ASSERT_EQ(line.substr(0, 2), "  ") << line;
        // The name runs from column 2 to the next space; with no space, substr takes the rest of
        // the line.
        listed.push_back(line.substr(2, line.find_first_of(" ", 2) - 2));
    }
    std::vector<std::string> expected = { "set", "inc", "dec", "erase", "toggle", "quit", "help", "sound", "play",
        "stop", "loop", "info", "clear", "images" };
    EXPECT_EQ(listed, expected);
    // Both the set of names and their order must match what the interpreter reports.
    EXPECT_EQ(listed, app->CommandNames());
    for (const std::string& name : listed) {
        if (name == "quit" || name == "toggle")
            continue; // they act on the window; their own tests cover them
        app->Print("%s", "before");
        app->ExecuteLine(name.c_str());
        for (const std::string& line : app->Lines()) // clear leaves none
            EXPECT_EQ(line.find("Unknown command"), std::string::npos) << name;
    }
}

TEST_F(FrameTest, ClearEmptiesTheConsole)
{
    Start();
    // help fills the console first so clear has lines to remove.
    app->ExecuteLine("help");
    app->ExecuteLine("clear");
    EXPECT_TRUE(app->Lines().empty());
    app->Print("after");
    EXPECT_EQ(app->Lines().size(), 1u);
}

TEST_F(FrameTest, UnknownCommandGoesOutAsEvent)
{
    Start();
    // Without registering, the unknown-command event would not reach the application's event list
    // when the listeners tick.
    app->RegisterOwnEvents();
    app->ExecuteLine("warp 7");
    EXPECT_EQ(app->Lines().back(), "Unknown command: warp. Type help for the list.");
    // The event is queued and only delivered here; its sender holds the whole line, arguments
    // included.
    app->Listeners().TickAll();
    bool found = false;
    for (const FrameEvent& e : app->events)
        found |= e.type == FrameEvent::UnhandledCommand && e.sender == "warp 7";
    EXPECT_TRUE(found);
}

TEST_F(FrameTest, QuitCommandClosesTheWindow)
{
    Start();
    app->ExecuteLine("quit");
    EXPECT_TRUE(Pump());
    EXPECT_FALSE(PlatformWindowExists());
    EXPECT_EQ(app->exits, 1);
}

TEST(Console, KeepsTheNewestLines)
{
    CommandInterpreter console;
    const size_t extra = 11;
    for (size_t i = 1; i <= CommandInterpreter::kMaxLines + extra; ++i)
        console.Print("%zu", i);
    ASSERT_EQ(console.Lines().size(), CommandInterpreter::kMaxLines);
    EXPECT_EQ(console.Lines().front(), std::to_string(extra + 1));
    EXPECT_EQ(console.Lines().back(), std::to_string(CommandInterpreter::kMaxLines + extra));
}

// The open console's keys arrive as the desktop's events: Up recalls, Tab completes, Page
// Up and the wheel scroll back, Enter returns to the newest lines.
TEST_F(FrameTest, ConsoleKeysRecallCompleteAndScroll)
{
    Start();
    app->ToggleConsole();
    constexpr uint8_t kTab = 9, kEnter = 13;
    // Tab and Enter come as text characters, while these three are desktop virtual-key codes.
    constexpr uint32_t kPageUp = 0x21, kPageDown = 0x22, kUp = 0x26;
    Type("he");
    // "he" matches only help, which is completed with a trailing space.
    PlatformDispatchEvent(event::Text { kTab });
    EXPECT_EQ(app->ConsoleInput(), "help ");
    PlatformDispatchEvent(event::Text { kEnter });
    // An empty line runs nothing and adds nothing to the history.
    PlatformDispatchEvent(event::Text { kEnter }); // empty: nothing
    Type("help");
    PlatformDispatchEvent(event::Text { kEnter });
    Press(kUp);
    EXPECT_EQ(app->ConsoleInput(), "help");
    // "help " and "help" differ by the space, so both are kept and the older one comes second.
    Press(kUp);
    EXPECT_EQ(app->ConsoleInput(), "help ");
    // A hundred lines give enough to scroll back a whole page.
    for (int i = 0; i < 100; ++i)
        app->Print("output %d", i);
    EXPECT_EQ(app->Console().ScrolledBack(), 0u);
    Press(kPageUp);
    // A page moves two rows fewer than the console shows.
    EXPECT_EQ(app->Console().ScrolledBack(), app->ConsoleRowCount() - 2);
    Press(kPageDown);
    EXPECT_EQ(app->Console().ScrolledBack(), 0u);
    // One wheel notch of 120 scrolls three lines back.
    PlatformDispatchEvent(event::MouseWheel { { 0, 0, {} }, 120 });
    EXPECT_EQ(app->Console().ScrolledBack(), 3u);
    // The input still holds the recalled "help ", so this Enter runs it, and running a line
    // returns the view to the newest lines.
    PlatformDispatchEvent(event::Text { kEnter });
    EXPECT_EQ(app->Console().ScrolledBack(), 0u);
    // Several candidates are listed as a console line.
    Type("s");
    PlatformDispatchEvent(event::Text { kTab });
    // Three candidates share no more than "s", so the input stays and they are listed on one line,
    // two spaces apart.
    EXPECT_EQ(app->Lines().back(), "set  sound  stop");
}

} // namespace
