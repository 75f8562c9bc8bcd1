// The whole PC keyboard: each key's usage gives the expected key code and that code's name.
#include "input/InputSystem.h"
#include "platform/KeyTable.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

namespace {

// One row of the keyboard table: the key's usage number, the code KeyCodeOfUsage must return and
// the name KeyName gives that code.
struct KeyCase {
    int usage;
    int code;
    const char* name;
};

// Prints the usage in hex, as the table writes it, with the code and the quoted name for failure
// messages.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << "usage " << testname::Hex(c.usage, 2) << " -> code " << c.code << " " << testname::Quoted(c.name);
}

class KeyboardTest : public ::testing::TestWithParam<KeyCase> { };

// Checks both directions for each key: usage to code through KeyCodeOfUsage, then code to name
// through a fresh InputSystem, which needs no InitInput for names.
TEST_P(KeyboardTest, UsageGivesCodeAndName)
{
    const KeyCase& c = GetParam();
    // Keys on the right side and in the navigation block take the code of their left or keypad
    // twin plus 128: Numpad 7 is 71 and Home 199, Slash 53 and Numpad Divide 181, LControl 29 and
    // RControl 157; two usages share 43, and keys with code 0 are named na0.
    EXPECT_EQ(KeyCodeOfUsage(c.usage), c.code) << c.name;
    InputSystem input;
    EXPECT_EQ(input.KeyName(c.code), c.name);
}

// A German 105-key layout is what the names describe ("Ü" on the key right of P).
INSTANTIATE_TEST_SUITE_P(Keyboard, KeyboardTest,
    ::testing::Values(KeyCase { 0x29, 1, "Escape" }, KeyCase { 0x3A, 59, "F1" }, KeyCase { 0x3B, 60, "F2" },
        KeyCase { 0x3C, 61, "F3" }, KeyCase { 0x3D, 62, "F4" }, KeyCase { 0x3E, 63, "F5" }, KeyCase { 0x3F, 64, "F6" },
        KeyCase { 0x40, 65, "F7" }, KeyCase { 0x41, 66, "F8" }, KeyCase { 0x42, 67, "F9" }, KeyCase { 0x43, 68, "F10" },
        KeyCase { 0x44, 87, "F11" }, KeyCase { 0x45, 88, "F12" }, KeyCase { 0x46, 183, "na183" },
        KeyCase { 0x47, 70, "Scroll-Lock" }, KeyCase { 0x48, 197, "na197" },
        // digit row
        KeyCase { 0x35, 41, "^" }, KeyCase { 0x1E, 2, "1" }, KeyCase { 0x1F, 3, "2" }, KeyCase { 0x20, 4, "3" },
        KeyCase { 0x21, 5, "4" }, KeyCase { 0x22, 6, "5" }, KeyCase { 0x23, 7, "6" }, KeyCase { 0x24, 8, "7" },
        KeyCase { 0x25, 9, "8" }, KeyCase { 0x26, 10, "9" }, KeyCase { 0x27, 11, "0" }, KeyCase { 0x2D, 12, "Minus" },
        KeyCase { 0x2E, 13, "=" }, KeyCase { 0x2A, 14, "Back-Space" },
        // top letter row
        KeyCase { 0x2B, 15, "Tab" }, KeyCase { 0x14, 16, "Q" }, KeyCase { 0x1A, 17, "W" }, KeyCase { 0x08, 18, "E" },
        KeyCase { 0x15, 19, "R" }, KeyCase { 0x17, 20, "T" }, KeyCase { 0x1C, 21, "Y" }, KeyCase { 0x18, 22, "U" },
        KeyCase { 0x0C, 23, "I" }, KeyCase { 0x12, 24, "O" }, KeyCase { 0x13, 25, "P" }, KeyCase { 0x2F, 26, "\xDC" },
        KeyCase { 0x30, 27, "Plus" }, KeyCase { 0x28, 28, "Enter" },
        // home row
        KeyCase { 0x39, 58, "Caps-Lock" }, KeyCase { 0x04, 30, "A" }, KeyCase { 0x16, 31, "S" },
        KeyCase { 0x07, 32, "D" }, KeyCase { 0x09, 33, "F" }, KeyCase { 0x0A, 34, "G" }, KeyCase { 0x0B, 35, "H" },
        KeyCase { 0x0D, 36, "J" }, KeyCase { 0x0E, 37, "K" }, KeyCase { 0x0F, 38, "L" }, KeyCase { 0x33, 39, "\xD6" },
        KeyCase { 0x34, 40, "\xC4" }, KeyCase { 0x32, 43, "Backslash" }, KeyCase { 0x31, 43, "Backslash" },
        // bottom row
        KeyCase { 0xE1, 42, "LShift" }, KeyCase { 0x64, 86, "Greater" }, KeyCase { 0x1D, 44, "Z" },
        KeyCase { 0x1B, 45, "X" }, KeyCase { 0x06, 46, "C" }, KeyCase { 0x19, 47, "V" }, KeyCase { 0x05, 48, "B" },
        KeyCase { 0x11, 49, "N" }, KeyCase { 0x10, 50, "M" }, KeyCase { 0x36, 51, "Komma" },
        KeyCase { 0x37, 52, "Punkt" }, KeyCase { 0x38, 53, "Slash" }, KeyCase { 0xE5, 54, "RShift" },
        // space row
        KeyCase { 0xE0, 29, "LControl" }, KeyCase { 0xE2, 56, "LAlt" }, KeyCase { 0x2C, 57, "Space" },
        KeyCase { 0xE6, 184, "RAlt" }, KeyCase { 0xE4, 157, "RControl" },
        // navigation block
        KeyCase { 0x49, 210, "Insert" }, KeyCase { 0x4A, 199, "Home" }, KeyCase { 0x4B, 201, "PageUp" },
        KeyCase { 0x4C, 211, "Delete" }, KeyCase { 0x4D, 207, "End" }, KeyCase { 0x4E, 209, "PageDown" },
        KeyCase { 0x52, 200, "Up" }, KeyCase { 0x50, 203, "Left" }, KeyCase { 0x51, 208, "Down" },
        KeyCase { 0x4F, 205, "Right" },
        // keypad
        KeyCase { 0x53, 69, "Num-Lock" }, KeyCase { 0x54, 181, "Numpad Divide" },
        KeyCase { 0x55, 55, "Numpad Multiply" }, KeyCase { 0x56, 74, "Numpad Minus" }, KeyCase { 0x5F, 71, "Numpad 7" },
        KeyCase { 0x60, 72, "Numpad 8" }, KeyCase { 0x61, 73, "Numpad 9" }, KeyCase { 0x57, 78, "Numpad Plus" },
        KeyCase { 0x5C, 75, "Numpad 4" }, KeyCase { 0x5D, 76, "Numpad 5" }, KeyCase { 0x5E, 77, "Numpad 6" },
        KeyCase { 0x59, 79, "Numpad 1" }, KeyCase { 0x5A, 80, "Numpad 2" }, KeyCase { 0x5B, 81, "Numpad 3" },
        KeyCase { 0x58, 156, "Numpad Enter" }, KeyCase { 0x62, 82, "Numpad 0" }, KeyCase { 0x63, 83, "Numpad Komma" },
        // keys without a code: the Windows keys and the menu key
        KeyCase { 0xE3, 0, "na0" }, KeyCase { 0xE7, 0, "na0" }, KeyCase { 0x65, 0, "na0" }),
    [](const testing::TestParamInfo<KeyCase>& info) {
        // Names of punctuation keys ("^", "=") and umlauts have no words: those are spelled.
        const std::string words = testname::Words(info.param.name);
        // Joins the usage in hex with the words of the key's name, or its spelled form where it
        // has none, so rows sharing a name, like the two Backslash usages or the three na0 keys,
        // still differ by usage.
        return "Usage" + testname::Hex(info.param.usage, 2) + "_"
            + (words == "Empty" ? testname::Spelled(info.param.name) : words);
    });

} // namespace
