// KeyTable: the PC keyboard as USB HID usages, mapped to the game's key codes and to virtual keys.
#pragma once

#include <cstdint>

// One key of a standard PC keyboard. The usage is the USB HID keyboard usage id, which is
// also the desktop layer's scancode number; code is the game's keyboard key code (0..211,
// scan-code order: 1 Escape, 2..11 the digit row, 28 Enter, 156 keypad Enter, 157 right
// Control, 184 right Alt, 199..211 the navigation block); virtualKey is the key's virtual
// key number as key events carry it.
struct KeyTableEntry {
    uint16_t usage;
    uint8_t code;
    uint8_t virtualKey;
    const char* label; // the key as printed on a US keyboard (documentation and tests)
};

// The whole table, in usage order; *count receives its length.
const KeyTableEntry* KeyTable(int* count);
// The key code of a usage, 0 for keys outside the table (the Windows and menu keys
// have no code: 219.. belongs to the joysticks).
int KeyCodeOfUsage(int usage);
// The virtual key of a usage, 0 when none.
int VirtualKeyOfUsage(int usage);
// Codes 128 and up are the extended keys: key events carry code & 0x7F with the extended flag.
inline bool IsExtendedKeyCode(int code)
{
    return code >= 128;
}
// The two Alt keys: an event of either, or of any key while one is held, tells altHeld.
constexpr int kLeftAltCode = 56;
constexpr int kRightAltCode = 184;
inline bool IsAltKeyCode(int code)
{
    return code == kLeftAltCode || code == kRightAltCode;
}
// The control character the desktop types with a key: Backspace 8, Tab 9, Enter and keypad
// Enter 13, Escape 27; 0 for every other key (text input brings the rest).
uint8_t ControlCharacterOfCode(int code);
