// Tests of InputSystem: transitions, latches, auto-repeat, mouse and joystick codes, event mode, key names.
#include "input/InputSystem.h"

#include "platform/Platform.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps a copy of every message the system sends, cast to InputRecord, so tests can count records
// by type and first value after the fact.
struct Recorder : MessageListener {
    std::vector<InputRecord> records;
    bool HandleMessage(Message* m) override
    {
        // The cast relies on every message reaching this listener being an InputRecord; the stored
        // copy outlives the message.
        records.push_back(*static_cast<InputRecord*>(m));
        return false;
    }
    // Counts records of one type; a negative value1, the default -1, matches any first value, so
    // Count(IR_POLL) counts every poll record.
    int Count(int32_t type, int32_t value1 = -1) const
    {
        int n = 0;
        for (const InputRecord& r : records)
            if (r.type == type && (value1 < 0 || r.value1 == value1))
                ++n;
        return n;
    }
};

// Each test gets a fresh system on the headless backend with the virtual clock at 1000 ms.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The null backend with injection reset means only the keys, mouse and joystick states the
        // test injects reach the system.
        PlatformSelect("null");
        PlatformInit();
        PlatformResetInjection();
        // With the virtual clock the system sees only the time PollAt sets, so the repeat timings
        // below are exact milliseconds.
        PlatformUseVirtualClock(true, 1000);
        system.AddListener(&recorder);
    }
    // Undoes SetUp in reverse: the listener goes before input is released, the real clock returns,
    // and leftover platform events are drained so the next test starts with an empty queue.
    void TearDown() override
    {
        system.RemoveListener(&recorder);
        system.ReleaseInput();
        PlatformUseVirtualClock(false);
        while (PlatformNextEvent()) { }
    }
    // Start() is the polling mode the Poll-based tests use; Start(false) is the event mode in
    // which key events passed to OnPlatformEvent set the codes.
    void Start(bool deviceMode = true)
    {
        ASSERT_TRUE(system.InitInput(deviceMode));
        while (PlatformNextEvent()) { // the key events of injection are not wanted here
        }
    }
    // Moving the clock before Poll makes this poll's time the one auto-repeat is measured against.
    void PollAt(uint32_t ms)
    {
        PlatformSetClock(ms);
        system.Poll();
    }
    InputSystem system;
    Recorder recorder;
};

// InitInput is never called here, so Poll ignores the injected press and sends no record at all.
TEST_F(InputTest, NothingIsDownBeforeInitialisation)
{
    PlatformInjectKey(KEY_SPACE, true);
    system.Poll();
    EXPECT_FALSE(system.IsDown(KEY_SPACE));
    EXPECT_EQ(recorder.records.size(), 0u);
}

TEST_F(InputTest, WasPressedReportsEachPressOnce)
{
    Start();
    PlatformInjectKey(KEY_SPACE, true);
    PollAt(1000);
    EXPECT_TRUE(system.IsDown(KEY_SPACE));
    EXPECT_TRUE(system.WasPressed(KEY_SPACE));
    // Reading the latch consumes it, so the second call is false.
    EXPECT_FALSE(system.WasPressed(KEY_SPACE));
    PollAt(1020); // still held: the latch stays consumed
    EXPECT_FALSE(system.WasPressed(KEY_SPACE));
    // Releasing clears IsDown but sets no latch; only the fresh press at 1060 sets it again.
    PlatformInjectKey(KEY_SPACE, false);
    PollAt(1040);
    EXPECT_FALSE(system.WasPressed(KEY_SPACE));
    PlatformInjectKey(KEY_SPACE, true);
    PollAt(1060);
    EXPECT_TRUE(system.WasPressed(KEY_SPACE));
    // Two presses give two down records and the single release one up record; IR_POLL comes once
    // per PollAt call, four here.
    EXPECT_EQ(recorder.Count(IR_KEY_DOWN, KEY_SPACE), 2);
    EXPECT_EQ(recorder.Count(IR_KEY_UP, KEY_SPACE), 1);
    EXPECT_EQ(recorder.Count(IR_POLL), 4);
}

TEST_F(InputTest, HeldKeyRepeatsAfterDelayThenPerInterval)
{
    Start();
    PlatformInjectKey(KEY_LEFT, true);
    // Polls every 10 ms for one second: down at 1000, first repeat at 1500, then every 33 ms.
    std::vector<uint32_t> repeats;
    // Polls once a millisecond, 1000 through 2000, so each down record is caught at the
    // millisecond it falls due; a poll's records are found by comparing the record count before
    // and after it.
    for (uint32_t t = 1000; t <= 2000; t += 1) {
        const size_t before = recorder.records.size();
        PollAt(t);
        for (size_t i = before; i < recorder.records.size(); ++i)
            if (recorder.records[i].type == IR_KEY_DOWN && recorder.records[i].value1 == KEY_LEFT)
                repeats.push_back(t);
    }
    ASSERT_GE(repeats.size(), 4u);
    EXPECT_EQ(repeats[0], 1000u);
    // The first repeat comes 500 ms after the press and each later one 33 ms after the one before:
    // 1533, then 1566.
    EXPECT_EQ(repeats[1], 1499u + 1u);
    EXPECT_EQ(repeats[2], 1533u);
    EXPECT_EQ(repeats[3], 1566u);
    // Seventeen in all: the press, the first repeat at 1500, and repeats up to 1995; the next,
    // 2028, lies past the loop.
    EXPECT_EQ(repeats.size(), 1u + 1u + 15u); // 1500 + 33k <= 2000 for k = 1..15
}

TEST_F(InputTest, WheelGivesOneRecordPerNotch)
{
    Start();
    // 240 is two notches of 120, giving two wheel-up records from one poll; -120 gives one
    // wheel-down.
    PlatformInjectWheel(240);
    PollAt(1000);
    EXPECT_EQ(recorder.Count(IR_WHEEL_UP), 2);
    PlatformInjectWheel(-120);
    PollAt(1010);
    EXPECT_EQ(recorder.Count(IR_WHEEL_DOWN), 1);
    // 100 alone gives no record, so the wheel-up count, which covers the whole test, stays at two.
    PlatformInjectWheel(100); // less than a notch
    PollAt(1020);
    EXPECT_EQ(recorder.Count(IR_WHEEL_UP), 2);
}

TEST_F(InputTest, MotionCodesNeedMoreThanThresholdInOnePoll)
{
    Start();
    PlatformInjectMouseMove(100, 100);
    PollAt(1000);
    PlatformInjectMouseMove(105, 94); // +5 right (not more than 5), -6 up
    PollAt(1010);
    // A move counts only if it exceeds 5 pixels in one poll: +5 right leaves 213 up, while 6
    // pixels up sets 214.
    EXPECT_FALSE(system.IsDown(213));
    EXPECT_TRUE(system.IsDown(214));
    EXPECT_EQ(system.MouseX(), 105);
    EXPECT_EQ(system.MouseY(), 94);
    PollAt(1020); // no motion: released
    EXPECT_FALSE(system.IsDown(214));
    // From 105 to 90 is 15 pixels left, enough for 212; the press of button 1 sets 217 and bit 1
    // of MouseButtons, giving 2.
    PlatformInjectMouseMove(90, 94);
    PlatformInjectMouseButton(1, true);
    PollAt(1030);
    EXPECT_TRUE(system.IsDown(212));
    EXPECT_TRUE(system.IsDown(217));
    EXPECT_EQ(system.MouseButtons(), 2u);
}

TEST_F(InputTest, JoystickSlotsFillTheirCodesAndReleaseWhenUnplugged)
{
    Start();
    PlatformJoystick pad;
    pad.x = 0x8000 - 16001; // beyond the dead zone: left
    pad.y = 0x8000 + 16000; // exactly at the dead zone: not down
    pad.buttons[0] = 1;
    pad.buttons[31] = 1;
    PlatformInjectJoystick(2, &pad);
    PollAt(1000);
    // Each joystick slot owns 36 consecutive codes, so slot 2 starts 72 codes past
    // KEY_JOYSTICK_BASE.
    const int base = KEY_JOYSTICK_BASE + 36 * 2;
    EXPECT_TRUE(system.IsDown(base + 0));
    // Offset 3, which KeyName calls Down for slot 0, stays up because y only reaches the dead
    // zone, which a value must pass to count.
    EXPECT_FALSE(system.IsDown(base + 1));
    EXPECT_FALSE(system.IsDown(base + 3));
    // Buttons map from offset 4 on: buttons[0] to base + 4 and buttons[31] to base + 35, the
    // slot's last code.
    EXPECT_TRUE(system.IsDown(base + 4));
    EXPECT_TRUE(system.IsDown(base + 35));
    // FirstKeyDown returns base, the lowest of the three held codes.
    EXPECT_EQ(system.FirstKeyDown(), base);
    // A null state unplugs slot 2: its codes release and FirstKeyDown falls to 0 with nothing
    // held.
    PlatformInjectJoystick(2, nullptr);
    PollAt(1010);
    EXPECT_FALSE(system.IsDown(base + 4));
    EXPECT_EQ(system.FirstKeyDown(), 0);
}

TEST_F(InputTest, RefreshKeysChangesStateWithoutRecords)
{
    Start();
    PlatformInjectKey(KEY_F11, true);
    // RefreshKeys reads the keyboard and sets the press latch as a poll would, but sends no
    // record, not even IR_POLL.
    system.RefreshKeys();
    EXPECT_TRUE(system.WasPressed(KEY_F11));
    EXPECT_EQ(recorder.records.size(), 0u);
    PlatformInjectKey(KEY_F11, false);
    // Release and press again through RefreshKeys alone: the latch is set anew for the second
    // press.
    system.RefreshKeys();
    PlatformInjectKey(KEY_F11, true);
    system.RefreshKeys();
    EXPECT_TRUE(system.WasPressed(KEY_F11));
}

TEST_F(InputTest, TextEventBecomesCharacterRecord)
{
    Start();
    system.OnPlatformEvent(event::Text { 0xE4 }); // a-umlaut in Windows-1252
    system.OnPlatformEvent(event::Text { 'A' });
    ASSERT_EQ(recorder.Count(IR_CHAR), 2);
    // value2 carries the character; value1 is the key code of that character, 0 when, as for 0xE4,
    // it has none.
    EXPECT_EQ(recorder.records[0].value2, 0xE4);
    EXPECT_EQ(recorder.records[0].value1, 0);
    EXPECT_EQ(recorder.records[1].value1, 30); // the virtual-key table read with the character
}

TEST_F(InputTest, MouseEventsSetButtonsAndPosition)
{
    Start();
    const event::MouseButtons held { .left = true, .right = false, .middle = true };
    // One button event carries the whole held set: left and middle are held, so both their codes
    // go down while the right button's stays up.
    system.OnPlatformEvent(event::MouseButton { { 20, 30, held }, event::Button::Left, true });
    EXPECT_TRUE(system.IsDown(216));
    EXPECT_TRUE(system.IsDown(218));
    EXPECT_FALSE(system.IsDown(217));
    EXPECT_EQ(system.MouseX(), 20);
    EXPECT_EQ(system.MouseY(), 30);
    // The single event yields exactly one IR_POLL record.
    EXPECT_EQ(recorder.Count(IR_POLL), 1);
}

// One key event in event mode: the platform's virtual key, its scan code, the extended flag and
// the code the system must hold down.
struct KeyEventCase {
    uint32_t virtualKey;
    uint8_t scan;
    bool extended;
    int code;
};

void PrintTo(const KeyEventCase& c, std::ostream* os)
{
    *os << "virtual key " << testname::Hex(c.virtualKey, 2) << ", scan " << int { c.scan }
        << (c.extended ? " extended" : "") << " -> code " << c.code;
}

// Built on the InputTest fixture, so each case gets a fresh system and recorder.
class EventModeTest : public InputTest, public ::testing::WithParamInterface<KeyEventCase> { };

TEST_P(EventModeTest, KeyEventsTranslateToCodes)
{
    // Event mode: the key state comes from OnPlatformEvent rather than from polling.
    Start(false);
    const KeyEventCase c = GetParam();
    const event::KeyFields key { .virtualKey = c.virtualKey, .scanCode = c.scan, .extended = c.extended };
    system.OnPlatformEvent(event::KeyDown { key });
    EXPECT_TRUE(system.IsDown(c.code)) << c.code;
    // Each key down is also sent as an IR_WINDOW_KEY_DOWN record whose first value is the virtual
    // key.
    EXPECT_EQ(recorder.Count(IR_WINDOW_KEY_DOWN, static_cast<int32_t>(c.virtualKey)), 1);
    system.OnPlatformEvent(event::KeyUp { key });
    EXPECT_FALSE(system.IsDown(c.code));
}

// An extended key takes its scan code plus 128: keypad Enter 28 gives 156, right Control 29 gives
// 157, right Alt 56 gives 184, Left arrow 75 gives 203; without the flag the scan code is the
// code, so keypad 4 stays 75.
INSTANTIATE_TEST_SUITE_P(Table, EventModeTest,
    ::testing::Values(KeyEventCase { 0x41, 30, false, 30 }, // A
        KeyEventCase { 0x0D, 28, false, 28 }, // Enter
        KeyEventCase { 0x0D, 28, true, 156 }, // keypad Enter
        KeyEventCase { 0x11, 29, true, 157 }, // right Control
        KeyEventCase { 0x12, 56, true, 184 }, // right Alt
        KeyEventCase { 0x10, 54, false, 54 }, // right Shift
        KeyEventCase { 0x10, 42, false, 42 }, // left Shift
        KeyEventCase { 0x25, 75, true, 203 }, // Left arrow
        KeyEventCase { 0x25, 75, false, 75 }, // keypad 4 as Left
        KeyEventCase { 0x2E, 83, false, 83 }, // keypad Delete
        KeyEventCase { 0x7A, 87, false, 87 }, // F11
        KeyEventCase { 0xE2, 86, false, 86 }), // the extra ISO key
    [](const testing::TestParamInfo<KeyEventCase>& info) {
        // Builds the name from every field, so rows that differ only in the extended flag, like
        // the two Enter rows, stay distinct.
        const KeyEventCase& c = info.param;
        return "Vk" + testname::Hex(c.virtualKey, 2) + "_Scan" + std::to_string(c.scan)
            + (c.extended ? "_Extended" : "") + "_Code" + std::to_string(c.code);
    });

TEST_F(InputTest, AltGrReleasesTheLeftControlItBroughtAlong)
{
    Start(false);
    // Left Control goes down first without the Alt flag, then right Alt arrives extended with Alt
    // held; after that code 29 is up and 184 down.
    system.OnPlatformEvent(event::KeyDown { { .virtualKey = 0x11, .scanCode = 29 } });
    system.OnPlatformEvent(
        event::KeyDown { { .virtualKey = 0x12, .scanCode = 56, .extended = true, .altHeld = true } });
    EXPECT_FALSE(system.IsDown(29));
    EXPECT_TRUE(system.IsDown(184));
}

TEST_F(InputTest, EventHandlerPassesEventsOnAndIsRemovedOnRelease)
{
    std::vector<std::string> seen;
    // The handler notes every event it is given and returns 7, which PlatformDispatchEvent hands
    // back to the caller.
    PlatformSetEventHandler([&](const PlatformEvent& e) {
        seen.emplace_back(PlatformEventName(e));
        return int64_t { 7 };
    });
    Start();
    // With input started, a dispatched text event reaches both the handler and the system, which
    // records IR_CHAR.
    EXPECT_EQ(PlatformDispatchEvent(event::Text { 'x' }), 7);
    EXPECT_EQ(recorder.Count(IR_CHAR), 1);
    // After ReleaseInput the system records nothing more from dispatched events, while the handler
    // still receives both texts, so seen holds two.
    system.ReleaseInput();
    PlatformDispatchEvent(event::Text { 'y' });
    EXPECT_EQ(recorder.Count(IR_CHAR), 1);
    EXPECT_EQ(seen.size(), 2u);
    // Clearing the handler keeps it, and its reference to seen, from reaching later tests.
    PlatformSetEventHandler(nullptr);
}

// The frame's key combinations, as the frame registers them.
const std::vector<FrameChord> kChords
    = { { KEY_F11, false }, { KEY_F3, false }, { KEY_ENTER, true }, { KEY_NUMPADENTER, true } };

// One frame chord case: keys held through a first poll, keys pressed together in the next, and the
// key whose records and state are checked.
struct ChordCase {
    const char* name;
    std::vector<int> heldBefore; // down and polled before
    std::vector<int> pressed; // go down together in the next poll
    int key; // the key looked at
    bool taken; // the frame's press, not the listeners'
};

void PrintTo(const ChordCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameChordTest : public InputTest, public ::testing::WithParamInterface<ChordCase> { };

// A press the frame takes reaches nobody else, however long it is held; a press it does not
// take is an ordinary one.
TEST_P(FrameChordTest, TakenPressesReachOnlyTheFrame)
{
    const ChordCase& c = GetParam();
    Start();
    system.SetFrameChords(kChords);
    for (const int code : c.heldBefore)
        PlatformInjectKey(code, true);
    PollAt(1000);
    // Clearing here drops the held keys' records, so the counts below cover only the second press
    // and what follows.
    recorder.records.clear();
    for (const int code : c.pressed)
        PlatformInjectKey(code, true);
    PollAt(1020);
    PollAt(3000); // long enough for auto-repeat
    const int downs = recorder.Count(IR_KEY_DOWN, c.key);
    if (!c.taken) {
        EXPECT_GE(downs, 1);
        EXPECT_TRUE(system.IsDown(c.key));
        // An untaken press is ordinary: it records and stays held, and the frame has nothing to
        // take.
        EXPECT_FALSE(system.TakeFramePress(c.key));
        return;
    }
    // A taken key leaves listeners nothing: no down records even after the two-second hold, and no
    // state in IsDown, WasPressed or FirstKeyDown.
    EXPECT_EQ(downs, 0);
    EXPECT_FALSE(system.IsDown(c.key));
    EXPECT_FALSE(system.WasPressed(c.key));
    EXPECT_NE(system.FirstKeyDown(), c.key);
    EXPECT_TRUE(system.TakeFramePress(c.key));
    EXPECT_FALSE(system.TakeFramePress(c.key)); // once per press
    PlatformInjectKey(c.key, false);
    PollAt(3020);
    // The release of a taken press makes no up record either.
    EXPECT_EQ(recorder.Count(IR_KEY_UP, c.key), 0);
    PlatformInjectKey(c.key, true);
    PollAt(3040);
    EXPECT_TRUE(system.TakeFramePress(c.key)); // the next press is the frame's again
    EXPECT_EQ(recorder.Count(IR_KEY_DOWN, c.key), 0);
}

// Enter and keypad Enter are taken only with Alt held first or pressed in the same read; alone, or
// with Alt arriving after Enter, they stay ordinary, as does the Alt of a chord.
INSTANTIATE_TEST_SUITE_P(Table, FrameChordTest,
    ::testing::Values(ChordCase { "F11", {}, { KEY_F11 }, KEY_F11, true },
        ChordCase { "F3", {}, { KEY_F3 }, KEY_F3, true },
        ChordCase { "LAltHeldThenEnter", { KEY_LALT }, { KEY_ENTER }, KEY_ENTER, true },
        ChordCase { "RAltHeldThenKeypadEnter", { KEY_RALT }, { KEY_NUMPADENTER }, KEY_NUMPADENTER, true },
        // Enter comes before Alt in the code order: the chord holds all the same.
        ChordCase { "AltAndEnterInOneRead", {}, { KEY_LALT, KEY_ENTER }, KEY_ENTER, true },
        ChordCase { "EnterAlone", {}, { KEY_ENTER }, KEY_ENTER, false },
        ChordCase { "KeypadEnterAlone", {}, { KEY_NUMPADENTER }, KEY_NUMPADENTER, false },
        ChordCase { "EnterHeldThenAlt", { KEY_ENTER }, { KEY_LALT }, KEY_ENTER, false },
        ChordCase { "TheAltItself", {}, { KEY_LALT, KEY_ENTER }, KEY_LALT, false }),
    [](const testing::TestParamInfo<ChordCase>& info) { return std::string(info.param.name); });

// With SetFrameChords never called, F11 goes to the listeners and TakeFramePress has nothing.
TEST_F(InputTest, WithoutChordsTheFrameKeysAreOrdinary)
{
    Start();
    PlatformInjectKey(KEY_F11, true);
    PollAt(1000);
    EXPECT_EQ(recorder.Count(IR_KEY_DOWN, KEY_F11), 1);
    EXPECT_FALSE(system.TakeFramePress(KEY_F11));
}

// In event mode the chord comes from the key events; while the frame is paused, from
// the keyboard read without records.
TEST_F(InputTest, ChordsFromKeyEventsAndFromRefreshedKeys)
{
    Start(false);
    system.SetFrameChords(kChords);
    system.OnPlatformEvent(event::KeyDown { { .virtualKey = 0x12, .scanCode = 56, .altHeld = true } });
    // An Enter key down carrying altHeld completes the chord from its own flag; neither its down
    // nor its up makes a record.
    system.OnPlatformEvent(event::KeyDown { { .virtualKey = 0x0D, .scanCode = 28, .altHeld = true } });
    EXPECT_EQ(recorder.Count(IR_KEY_DOWN, KEY_ENTER), 0);
    EXPECT_TRUE(system.TakeFramePress(KEY_ENTER));
    system.OnPlatformEvent(event::KeyUp { { .virtualKey = 0x0D, .scanCode = 28, .altHeld = true } });
    EXPECT_EQ(recorder.Count(IR_KEY_UP, KEY_ENTER), 0);
    system.ReleaseInput();

    // The chords set before the restart still hold in polling mode: F11 read by RefreshKeys is
    // taken by the frame and sets no latch.
    Start(true);
    PlatformInjectKey(KEY_F11, true);
    system.RefreshKeys();
    EXPECT_FALSE(system.WasPressed(KEY_F11));
    EXPECT_TRUE(system.TakeFramePress(KEY_F11));
}

struct NameCase {
    int code;
    const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << "code " << c.code << " -> " << testname::Quoted(c.name);
}

class KeyNameTest : public ::testing::TestWithParam<NameCase> { };

// A fresh system without InitInput is enough for names.
TEST_P(KeyNameTest, NameOfCode)
{
    InputSystem system;
    EXPECT_EQ(system.KeyName(GetParam().code), GetParam().name);
}

// Most codes with no name give na followed by the number, as 0, 84, 159 and 202 show; 794 and -1
// give plain na. Slot k's joystick codes start at 219 + 36k, so 255 is slot 1.
INSTANTIATE_TEST_SUITE_P(Table, KeyNameTest,
    ::testing::Values(NameCase { 0, "na0" }, NameCase { 1, "Escape" }, NameCase { 12, "Minus" },
        NameCase { 14, "Back-Space" }, NameCase { 26, "\xDC" }, NameCase { 39, "\xD6" }, NameCase { 40, "\xC4" },
        NameCase { 41, "^" }, NameCase { 51, "Komma" }, NameCase { 55, "Numpad Multiply" }, NameCase { 69, "Num-Lock" },
        NameCase { 83, "Numpad Komma" }, NameCase { 84, "na84" }, NameCase { 86, "Greater" }, NameCase { 87, "F11" },
        NameCase { 88, "F12" }, NameCase { 156, "Numpad Enter" }, NameCase { 157, "RControl" }, NameCase { 158, "nax" },
        NameCase { 159, "na159" }, NameCase { 160, "naz" }, NameCase { 181, "Numpad Divide" }, NameCase { 184, "RAlt" },
        NameCase { 199, "Home" }, NameCase { 202, "na202" }, NameCase { 211, "Delete" }, NameCase { 212, "Mouse Left" },
        NameCase { 218, "Mouse Middle Button" }, NameCase { 219, "Joystick 0 Left" },
        NameCase { 222, "Joystick 0 Down" }, NameCase { 223, "Joystick 0 Button 1" },
        NameCase { 255, "Joystick 1 Left" }, NameCase { 793, "Joystick 15 Button 31" }, NameCase { 794, "na" },
        NameCase { -1, "na" }),
    [](const testing::TestParamInfo<NameCase>& info) { return "Code" + testname::Number(info.param.code); });

TEST(KeyNameLookup, NamesFindTheirCodes)
{
    InputSystem system;
    // Lookup ignores case here: left finds the code KeyName calls Left.
    EXPECT_EQ(system.KeyCodeOfName("left"), 203);
    EXPECT_EQ(system.KeyCodeOfName("F11"), 87);
    // The reverse of KeyName: slot 3 starts at 219 + 108, and Button 2 sits at offset 5, Button 1
    // being offset 4.
    EXPECT_EQ(system.KeyCodeOfName("Joystick 3 Button 2"), 219 + 36 * 3 + 5);
    // An unknown name gives 0.
    EXPECT_EQ(system.KeyCodeOfName("nothing"), 0);
}

} // namespace
