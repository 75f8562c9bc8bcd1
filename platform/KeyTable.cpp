// KeyTable: every key of a 105-key PC keyboard plus the common media keys.
#include "platform/KeyTable.h"

namespace {

// usage, key code, virtual key, label. Usages 0x04..0xE7 follow the HID keyboard page.
constexpr KeyTableEntry kKeys[] = {
    { 0x04, 30, 0x41, "A" },
    { 0x05, 48, 0x42, "B" },
    { 0x06, 46, 0x43, "C" },
    { 0x07, 32, 0x44, "D" },
    { 0x08, 18, 0x45, "E" },
    { 0x09, 33, 0x46, "F" },
    { 0x0A, 34, 0x47, "G" },
    { 0x0B, 35, 0x48, "H" },
    { 0x0C, 23, 0x49, "I" },
    { 0x0D, 36, 0x4A, "J" },
    { 0x0E, 37, 0x4B, "K" },
    { 0x0F, 38, 0x4C, "L" },
    { 0x10, 50, 0x4D, "M" },
    { 0x11, 49, 0x4E, "N" },
    { 0x12, 24, 0x4F, "O" },
    { 0x13, 25, 0x50, "P" },
    { 0x14, 16, 0x51, "Q" },
    { 0x15, 19, 0x52, "R" },
    { 0x16, 31, 0x53, "S" },
    { 0x17, 20, 0x54, "T" },
    { 0x18, 22, 0x55, "U" },
    { 0x19, 47, 0x56, "V" },
    { 0x1A, 17, 0x57, "W" },
    { 0x1B, 45, 0x58, "X" },
    { 0x1C, 21, 0x59, "Y" },
    { 0x1D, 44, 0x5A, "Z" },
    { 0x1E, 2, 0x31, "1" },
    { 0x1F, 3, 0x32, "2" },
    { 0x20, 4, 0x33, "3" },
    { 0x21, 5, 0x34, "4" },
    { 0x22, 6, 0x35, "5" },
    { 0x23, 7, 0x36, "6" },
    { 0x24, 8, 0x37, "7" },
    { 0x25, 9, 0x38, "8" },
    { 0x26, 10, 0x39, "9" },
    { 0x27, 11, 0x30, "0" },
    { 0x28, 28, 0x0D, "Enter" },
    { 0x29, 1, 0x1B, "Escape" },
    { 0x2A, 14, 0x08, "Backspace" },
    { 0x2B, 15, 0x09, "Tab" },
    { 0x2C, 57, 0x20, "Space" },
    { 0x2D, 12, 0xBD, "-" },
    { 0x2E, 13, 0xBB, "=" },
    { 0x2F, 26, 0xDB, "[" },
    { 0x30, 27, 0xDD, "]" },
    { 0x31, 43, 0xDC, "\\" },
    { 0x32, 43, 0xDC, "Non-US #" }, // the key left of Enter on ISO keyboards sits where backslash is
    { 0x33, 39, 0xBA, ";" },
    { 0x34, 40, 0xDE, "'" },
    { 0x35, 41, 0xC0, "`" },
    { 0x36, 51, 0xBC, "," },
    { 0x37, 52, 0xBE, "." },
    { 0x38, 53, 0xBF, "/" },
    { 0x39, 58, 0x14, "Caps Lock" },
    { 0x3A, 59, 0x70, "F1" },
    { 0x3B, 60, 0x71, "F2" },
    { 0x3C, 61, 0x72, "F3" },
    { 0x3D, 62, 0x73, "F4" },
    { 0x3E, 63, 0x74, "F5" },
    { 0x3F, 64, 0x75, "F6" },
    { 0x40, 65, 0x76, "F7" },
    { 0x41, 66, 0x77, "F8" },
    { 0x42, 67, 0x78, "F9" },
    { 0x43, 68, 0x79, "F10" },
    { 0x44, 87, 0x7A, "F11" },
    { 0x45, 88, 0x7B, "F12" },
    { 0x46, 183, 0x2C, "Print Screen" },
    { 0x47, 70, 0x91, "Scroll Lock" },
    { 0x48, 197, 0x13, "Pause" },
    { 0x49, 210, 0x2D, "Insert" },
    { 0x4A, 199, 0x24, "Home" },
    { 0x4B, 201, 0x21, "Page Up" },
    { 0x4C, 211, 0x2E, "Delete" },
    { 0x4D, 207, 0x23, "End" },
    { 0x4E, 209, 0x22, "Page Down" },
    { 0x4F, 205, 0x27, "Right" },
    { 0x50, 203, 0x25, "Left" },
    { 0x51, 208, 0x28, "Down" },
    { 0x52, 200, 0x26, "Up" },
    { 0x53, 69, 0x90, "Num Lock" },
    { 0x54, 181, 0x6F, "Keypad /" },
    { 0x55, 55, 0x6A, "Keypad *" },
    { 0x56, 74, 0x6D, "Keypad -" },
    { 0x57, 78, 0x6B, "Keypad +" },
    { 0x58, 156, 0x0D, "Keypad Enter" },
    { 0x59, 79, 0x61, "Keypad 1" },
    { 0x5A, 80, 0x62, "Keypad 2" },
    { 0x5B, 81, 0x63, "Keypad 3" },
    { 0x5C, 75, 0x64, "Keypad 4" },
    { 0x5D, 76, 0x65, "Keypad 5" },
    { 0x5E, 77, 0x66, "Keypad 6" },
    { 0x5F, 71, 0x67, "Keypad 7" },
    { 0x60, 72, 0x68, "Keypad 8" },
    { 0x61, 73, 0x69, "Keypad 9" },
    { 0x62, 82, 0x60, "Keypad 0" },
    { 0x63, 83, 0x6E, "Keypad ." },
    { 0x64, 86, 0xE2, "Non-US \\" }, // the extra key beside left Shift on ISO keyboards
    { 0x67, 141, 0x92, "Keypad =" },
    { 0x68, 100, 0x7C, "F13" },
    { 0x69, 101, 0x7D, "F14" },
    { 0x6A, 102, 0x7E, "F15" },
    { 0x7F, 160, 0xAD, "Mute" },
    { 0x80, 176, 0xAF, "Volume Up" },
    { 0x81, 174, 0xAE, "Volume Down" },
    { 0x85, 179, 0xC2, "Keypad ," },
    { 0x87, 115, 0xC1, "International 1 (Ro)" },
    { 0x88, 112, 0x15, "International 2 (Kana)" },
    { 0x89, 125, 0xDC, "International 3 (Yen)" },
    { 0x8A, 121, 0x1C, "International 4 (Convert)" },
    { 0x8B, 123, 0x1D, "International 5 (No Convert)" },
    { 0xE0, 29, 0x11, "Left Control" },
    { 0xE1, 42, 0x10, "Left Shift" },
    { 0xE2, 56, 0x12, "Left Alt" },
    { 0xE4, 157, 0x11, "Right Control" },
    { 0xE5, 54, 0x10, "Right Shift" },
    { 0xE6, 184, 0x12, "Right Alt" },
};

} // namespace

// The count is the array's element count, fixed at compile time; the returned pointer refers to
// static storage and stays valid for the whole run.
const KeyTableEntry* KeyTable(int* count)
{
    *count = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    return kKeys;
}

int KeyCodeOfUsage(int usage)
{
    // Linear scan in table order, where the first match wins; a usage not listed (0x65, for
    // instance) gives 0, and no entry has code 0, so 0 is unambiguous.
    for (const KeyTableEntry& e : kKeys)
        if (e.usage == usage)
            return e.code;
    return 0;
}

int VirtualKeyOfUsage(int usage)
{
    // Virtual keys are shared as well: 0x28 and 0x58 both give 0x0D, and the left and right
    // Control entries both give 0x11; no entry has virtual key 0.
    for (const KeyTableEntry& e : kKeys)
        if (e.usage == usage)
            return e.virtualKey;
    return 0;
}

uint8_t ControlCharacterOfCode(int code)
{
    // Takes the game key code rather than the usage: usage 0x58 gives code 156 through
    // KeyCodeOfUsage, which gives 13 here.
    switch (code) {
    case 14: // Backspace
        return 8;
    case 15: // Tab
        return 9;
    case 28: // Enter
    case 156: // keypad Enter
        return 13;
    case 1: // Escape
        return 27;
    // Every other code, letters and digits included, gives 0.
    default:
        return 0;
    }
}
